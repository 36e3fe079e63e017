#pragma once
#include <charconv>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/json/Json.h"

// One field reflection for records and components: a type lists its serialisable fields once (name and
// member pointer) and the JSON mapper and the object templates both read that list.
//
//     struct keyValuePair {
//         std::string key;
//         std::string value;
//         static const engine::FieldTable& Fields() {
//             static const engine::FieldTable table = engine::FieldTable::Of<keyValuePair>()
//                 .Add("key", &keyValuePair::key)
//                 .Add("value", &keyValuePair::value);
//             return table;
//         }
//     };
//
// A derived type starts its table with `.Inherit<Base>()` so the base's fields come first.
namespace engine {

// How one field type goes to and from JSON. `Read` leaves the value untouched and answers false when
// the JSON has the wrong kind or range, so a mistyped member skips only itself.
// Specialise it for new value types; set `kIsLink` for references to live objects, which plain JSON
// records leave out and object templates resolve.
template <class T>
struct FieldCodec;

class FieldTable;

template <class T>
concept Reflected = requires {
    { T::Fields() } -> std::same_as<const FieldTable&>;
};

template <class T>
concept HasFieldCodec = requires(const T& c, T& m, Json& out, const Json& in) {
    FieldCodec<T>::Write(c, out);
    { FieldCodec<T>::Read(in, m) } -> std::same_as<bool>;
};

template <class T>
inline constexpr bool kFieldIsLink = requires { requires FieldCodec<T>::kIsLink; };

// One field, type-erased: the object pointer is the record the table was built for.
struct FieldInfo {
    std::string name;
    bool isLink = false;
    std::function<void(const void* object, Json& out)> write;
    std::function<bool(void* object, const Json& in)> read;
};

// Which fields a pass touches: plain values, links to live objects and assets, or both.
enum class FieldPass {
    Values,
    Links,
    All
};

class FieldTable {
public:
    template <class T>
    class Builder;

    template <class T>
    static Builder<T> Of() {
        return Builder<T>();
    }

    const std::vector<FieldInfo>& Fields() const { return m_fields; }
    // The field with exactly this name, or none. The pointer lives as long as the table.
    const FieldInfo* Find(std::string_view name) const {
        for (const auto& f : m_fields)
            if (f.name == name) return &f;
        return nullptr;
    }

    // Writes the fields of the pass, in declaration order, as members of a JSON object. Plain records
    // write values only; object templates write links too, inside their link context.
    Json Write(const void* object, FieldPass pass = FieldPass::Values) const;
    // Overlays the members of a JSON object by exact field name. Missing members keep their values,
    // unknown members are ignored, a mistyped member is logged and skipped (the others still apply).
    // Link fields are read only by the object templates' link pass. False when `in` is not an object.
    bool Overlay(void* object, const Json& in, std::string_view context = {},
                 FieldPass pass = FieldPass::Values) const;
    // Sets one field by name from a JSON value (object templates); false when unknown or mistyped.
    bool SetField(void* object, std::string_view name, const Json& value) const;

private:
    std::vector<FieldInfo> m_fields;
};

template <class T>
class FieldTable::Builder {
public:
    // A member of T or of one of its bases. Names must be unique in the table.
    template <class M, class B>
    requires std::derived_from<T, B> && HasFieldCodec<M>
        Builder& Add(std::string name, M B::*member) {
        FieldInfo info;
        info.name = std::move(name);
        info.isLink = kFieldIsLink<M>;
        info.write = [member](const void* object, Json& out) {
            FieldCodec<M>::Write(static_cast<const T*>(object)->*member, out);
        };
        info.read = [member](void* object, const Json& in) {
            return FieldCodec<M>::Read(in, static_cast<T*>(object)->*member);
        };
        m_table.m_fields.push_back(std::move(info));
        return *this;
    }

    // A value kept behind accessors (a component that must rebuild when it changes): `getter` reads it
    // from a const T (a const member function or a callable taking const T&), `setter` stores it (a
    // member function or a callable taking T& and the value). Reading starts from the current value,
    // so a record or vector given in part keeps its other members; the setter runs only when the
    // JSON fits.
    template <class G, class S>
    requires std::invocable<const G&, const T&>
        Builder& AddProperty(std::string name, G getter, S setter) {
        using V = std::remove_cvref_t<std::invoke_result_t<const G&, const T&>>;
        static_assert(HasFieldCodec<V>, "a property's value type needs a FieldCodec");
        static_assert(std::is_invocable_v<const S&, T&, V>, "the setter must take the getter's value");
        FieldInfo info;
        info.name = std::move(name);
        info.isLink = kFieldIsLink<V>;
        info.write = [getter](const void* object, Json& out) {
            FieldCodec<V>::Write(std::invoke(getter, *static_cast<const T*>(object)), out);
        };
        info.read = [getter, setter](void* object, const Json& in) {
            T& target = *static_cast<T*>(object);
            V value = std::invoke(getter, std::as_const(target));
            if (!FieldCodec<V>::Read(in, value)) return false;
            std::invoke(setter, target, std::move(value));
            return true;
        };
        m_table.m_fields.push_back(std::move(info));
        return *this;
    }

    // The fields of a reflected base, first, read through the base part of T.
    template <Reflected Base>
    requires std::derived_from<T, Base>
        Builder& Inherit() {
        for (const FieldInfo& f : Base::Fields().Fields()) {
            FieldInfo info;
            info.name = f.name;
            info.isLink = f.isLink;
            info.write = [w = f.write](const void* object, Json& out) {
                w(static_cast<const Base*>(static_cast<const T*>(object)), out);
            };
            info.read = [r = f.read](void* object, const Json& in) {
                return r(static_cast<Base*>(static_cast<T*>(object)), in);
            };
            m_table.m_fields.push_back(std::move(info));
        }
        return *this;
    }

    operator FieldTable() const { return m_table; }

private:
    FieldTable m_table;
};

// ---- codecs for the value kinds records use ----

template <>
struct FieldCodec<bool> {
    static void Write(bool v, Json& out) { out = v; }
    static bool Read(const Json& in, bool& v) {
        if (!in.is_boolean()) return false;
        v = in.get<bool>();
        return true;
    }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct FieldCodec<T> {
    static void Write(T v, Json& out) {
        if constexpr (std::is_signed_v<T>) out = std::int64_t(v);
        else out = std::uint64_t(v);
    }
    static bool Read(const Json& in, T& v) {
        using L = std::numeric_limits<T>;
        if (in.is_number_unsigned()) {
            const auto u = in.get<std::uint64_t>();
            if (u > std::uint64_t(L::max())) return false;
            v = T(u);
            return true;
        }
        if (in.is_number_integer()) {
            const auto s = in.get<std::int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (s < 0 || std::uint64_t(s) > std::uint64_t(L::max())) return false;
            } else {
                if (s < std::int64_t(L::min()) || s > std::int64_t(L::max())) return false;
            }
            v = T(s);
            return true;
        }
        if (in.is_number_float()) { // "3.0" is still a whole number
            const double d = in.get<double>();
            if (std::trunc(d) != d) return false;
            const auto whole = JsonInteger<T>(in); // range-checked: 2^63 as a float does not fit an int64
            if (!whole) return false;
            v = *whole;
            return true;
        }
        return false;
    }
};

template <>
struct FieldCodec<double> {
    static void Write(double v, Json& out) { out = v; }
    static bool Read(const Json& in, double& v) {
        if (!in.is_number()) return false;
        v = in.get<double>();
        return true;
    }
};

template <>
struct FieldCodec<float> {
    // Written through the float's shortest text, so 0.1f goes out as 0.1, not 0.10000000149011612.
    static void Write(float v, Json& out) {
        char buf[32];
        auto res = std::to_chars(buf, buf + sizeof buf, v);
        double d = v;
        std::from_chars(buf, res.ptr, d);
        out = d;
    }
    static bool Read(const Json& in, float& v) {
        if (!in.is_number()) return false;
        v = float(in.get<double>());
        return true;
    }
};

template <>
struct FieldCodec<std::string> {
    static void Write(const std::string& v, Json& out) { out = v; }
    // A null text reads as the empty text.
    static bool Read(const Json& in, std::string& v) {
        if (in.is_null()) {
            v.clear();
            return true;
        }
        if (!in.is_string()) return false;
        v = in.get<std::string>();
        return true;
    }
};

// Enumerations travel as their numbers.
template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    using U = std::underlying_type_t<E>;
    static void Write(E v, Json& out) { FieldCodec<U>::Write(U(v), out); }
    static bool Read(const Json& in, E& v) {
        U u{};
        if (!FieldCodec<U>::Read(in, u)) return false;
        v = E(u);
        return true;
    }
};

// Lists: every element must read, else the whole list is kept as it was. Record elements start from a
// fresh record each.
template <class V>
requires HasFieldCodec<V>
struct FieldCodec<std::vector<V>> {
    static constexpr bool kIsLink = kFieldIsLink<V>;
    static void Write(const std::vector<V>& list, Json& out) {
        out = Json::array();
        for (const auto& item : list) {
            Json element;
            FieldCodec<V>::Write(item, element);
            out.push_back(std::move(element));
        }
    }
    static bool Read(const Json& in, std::vector<V>& list) {
        if (!in.is_array()) return false;
        std::vector<V> fresh;
        fresh.reserve(in.size());
        for (const auto& element : in) {
            V item{};
            if (!FieldCodec<V>::Read(element, item)) return false;
            fresh.push_back(std::move(item));
        }
        list = std::move(fresh);
        return true;
    }
};

// String-keyed maps as JSON objects (replaced whole on read).
template <class V>
requires HasFieldCodec<V>
struct FieldCodec<std::map<std::string, V>> {
    static constexpr bool kIsLink = kFieldIsLink<V>;
    static void Write(const std::map<std::string, V>& map, Json& out) {
        out = Json::object();
        for (const auto& [key, value] : map) FieldCodec<V>::Write(value, out[key]);
    }
    static bool Read(const Json& in, std::map<std::string, V>& map) {
        if (!in.is_object()) return false;
        std::map<std::string, V> fresh;
        for (const auto& [key, element] : in.items()) {
            V item{};
            if (!FieldCodec<V>::Read(element, item)) return false;
            fresh.emplace(key, std::move(item));
        }
        map = std::move(fresh);
        return true;
    }
};

// Nested records overlay member by member, like the top level.
template <Reflected R>
struct FieldCodec<R> {
    static void Write(const R& v, Json& out) { out = R::Fields().Write(&v); }
    static bool Read(const Json& in, R& v) { return R::Fields().Overlay(&v, in); }
};

namespace detail {
// Overlays the named float members present in an object; false when not an object or one is mistyped
// (then nothing changes).
bool ReadFloatMembers(const Json& in, std::initializer_list<std::pair<const char*, float*>> members);
void WriteFloatMembers(Json& out, std::initializer_list<std::pair<const char*, float>> members);
} // namespace detail

template <>
struct FieldCodec<Vector2> {
    static void Write(const Vector2& v, Json& out) { detail::WriteFloatMembers(out, {{"x", v.x}, {"y", v.y}}); }
    static bool Read(const Json& in, Vector2& v) { return detail::ReadFloatMembers(in, {{"x", &v.x}, {"y", &v.y}}); }
};
template <>
struct FieldCodec<Vector3> {
    static void Write(const Vector3& v, Json& out) {
        detail::WriteFloatMembers(out, {{"x", v.x}, {"y", v.y}, {"z", v.z}});
    }
    static bool Read(const Json& in, Vector3& v) {
        return detail::ReadFloatMembers(in, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}});
    }
};
template <>
struct FieldCodec<Vector4> {
    static void Write(const Vector4& v, Json& out) {
        detail::WriteFloatMembers(out, {{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}});
    }
    static bool Read(const Json& in, Vector4& v) {
        return detail::ReadFloatMembers(in, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}, {"w", &v.w}});
    }
};
template <>
struct FieldCodec<Quaternion> {
    static void Write(const Quaternion& v, Json& out) {
        detail::WriteFloatMembers(out, {{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}});
    }
    static bool Read(const Json& in, Quaternion& v) {
        return detail::ReadFloatMembers(in, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}, {"w", &v.w}});
    }
};
template <>
struct FieldCodec<Color> {
    static void Write(const Color& v, Json& out) {
        detail::WriteFloatMembers(out, {{"r", v.r}, {"g", v.g}, {"b", v.b}, {"a", v.a}});
    }
    static bool Read(const Json& in, Color& v) {
        return detail::ReadFloatMembers(in, {{"r", &v.r}, {"g", &v.g}, {"b", &v.b}, {"a", &v.a}});
    }
};

template <>
struct FieldCodec<Rect> {
    static void Write(const Rect& v, Json& out) {
        detail::WriteFloatMembers(out, {{"x", v.x}, {"y", v.y}, {"width", v.width}, {"height", v.height}});
    }
    static bool Read(const Json& in, Rect& v) {
        return detail::ReadFloatMembers(in, {{"x", &v.x}, {"y", &v.y}, {"width", &v.width}, {"height", &v.height}});
    }
};
// Byte colours as integers 0..255.
template <>
struct FieldCodec<Color32> {
    static void Write(const Color32& v, Json& out) { out = {{"r", v.r}, {"g", v.g}, {"b", v.b}, {"a", v.a}}; }
    static bool Read(const Json& in, Color32& v) {
        if (!in.is_object()) return false;
        Color32 next = v;
        for (auto [name, target] : {std::pair{"r", &next.r}, {"g", &next.g}, {"b", &next.b}, {"a", &next.a}}) {
            auto it = in.find(name);
            if (it != in.end() && !FieldCodec<std::uint8_t>::Read(*it, *target)) return false;
        }
        v = next;
        return true;
    }
};

} // namespace engine
