#pragma once
#include <memory>
#include <type_traits>

#include "engine/json/FieldReflection.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/Resources.h"

// Field codecs for links: references to objects and components inside a template, and to assets by
// path. Include this where a component declares such fields. Links are read in the templates' second
// pass, once every object of the copy exists, and are left out of plain JSON records.
//
// In a template document:
//     object     {"ref": "Body/Head"} (a name path below the template's root; "" is the root itself),
//                {"at": [0, 2]} (child indices, as copies of live objects write them),
//                {"id": 12884901890} (an object outside the copied tree, kept as it is), or null
//     component  the same plus "type": "Spinner" (a registered name, or "Transform") and "nth": 0
//     asset      "UI/Cloth/none" or {"asset": "UI/Cloth/none"}, or null
//     sprite     an asset path, or a rectangle of a picture:
//                {"texture": "Textures/bg", "rect": {...}, "pivot": {...}, "pixelsPerUnit": 100,
//                 "border": {...}} (how sprites cut from a picture at run time are written)
//     font       a font name as Font::Load takes it ("Font/simhei"); null is the default font
//     shader     a shader name ("QVShader/DrawLine"); null, or a name no shader has (logged), is none
//     material   a shader name ("Sprites/Default") for a fresh material, a material asset by path
//                ({"asset": "Materials/glow"}, or a plain path that names no shader), or
//                {"shader": "...", "name": "...", "renderQueue": 3000, "keywords": [...],
//                 "properties": {"_Color": {"r": 1, ...}, "_Cutoff": 0.5, "_MainTex": "Textures/x"}}
namespace engine {

class Font;
class Material;
class Shader;
class Sprite;

namespace detail {
using ComponentMatch = bool (*)(const Component&);
Json WriteObjectLink(const GameObject* target);
bool ReadObjectLink(const Json& in, GameObject*& out);
Json WriteComponentLink(const Component* target);
bool ReadComponentLink(const Json& in, ComponentMatch matches, Component*& out);
template <class T>
bool IsComponentOf(const Component& c) {
    // Every component is a Component (and the compiler warns about a cast that cannot fail).
    if constexpr (std::is_base_of_v<T, Component>) {
        return true;
    } else {
        return dynamic_cast<const T*>(&c) != nullptr;
    }
}
} // namespace detail

template <>
struct FieldCodec<ObjectHandle> {
    static constexpr bool kIsLink = true;
    static void Write(const ObjectHandle& v, Json& out) { out = detail::WriteObjectLink(v.Get()); }
    static bool Read(const Json& in, ObjectHandle& v) {
        GameObject* target = nullptr;
        if (!detail::ReadObjectLink(in, target)) return false;
        v = ObjectHandle(target);
        return true;
    }
};

template <class T>
struct FieldCodec<ComponentHandle<T>> {
    static constexpr bool kIsLink = true;
    static void Write(const ComponentHandle<T>& v, Json& out) { out = detail::WriteComponentLink(v.Get()); }
    static bool Read(const Json& in, ComponentHandle<T>& v) {
        Component* target = nullptr;
        if (!detail::ReadComponentLink(in, &detail::IsComponentOf<T>, target)) return false;
        v = ComponentHandle<T>(dynamic_cast<T*>(target));
        return true;
    }
};

// Shared assets by path: from the content's own source first (a package), then the built-in resources
// (Resources::LoadLink).
template <class T>
struct FieldCodec<std::shared_ptr<T>> {
    static constexpr bool kIsLink = true;
    static void Write(const std::shared_ptr<T>& v, Json& out) {
        const std::string path = v ? Resources::PathOf(v.get()) : std::string();
        out = path.empty() ? Json(nullptr) : Json(path);
    }
    static bool Read(const Json& in, std::shared_ptr<T>& v) {
        if (in.is_null()) {
            v.reset();
            return true;
        }
        const Json* path = &in;
        if (in.is_object()) {
            auto it = in.find("asset");
            if (it == in.end()) return false;
            path = &*it;
        }
        if (!path->is_string()) return false;
        v = Resources::LoadLink<T>(path->get<std::string>());
        return true;
    }
};

// Sprites, fonts and materials are not all files: they have their own forms (see the top).
template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
    static constexpr bool kIsLink = true;
    static void Write(const std::shared_ptr<Sprite>& v, Json& out);
    static bool Read(const Json& in, std::shared_ptr<Sprite>& v);
};
template <>
struct FieldCodec<std::shared_ptr<Font>> {
    static constexpr bool kIsLink = true;
    static void Write(const std::shared_ptr<Font>& v, Json& out);
    static bool Read(const Json& in, std::shared_ptr<Font>& v);
};
template <>
struct FieldCodec<std::shared_ptr<Shader>> {
    static constexpr bool kIsLink = true;
    static void Write(const std::shared_ptr<Shader>& v, Json& out);
    static bool Read(const Json& in, std::shared_ptr<Shader>& v);
};
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static constexpr bool kIsLink = true;
    static void Write(const std::shared_ptr<Material>& v, Json& out);
    static bool Read(const Json& in, std::shared_ptr<Material>& v);
};

} // namespace engine
