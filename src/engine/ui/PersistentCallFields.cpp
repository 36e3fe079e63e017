/*
 * Converts one event call to and from a JSON object. Writing leaves the argument key out when
 * there is no fixed argument, and reading picks the argument's type from the JSON value's own
 * type.
 */
#include "engine/ui/PersistentCallFields.h"

#include <type_traits>
#include <variant>

namespace engine {

void FieldCodec<PersistentCall>::Write(const PersistentCall& v, Json& out) {
    out = Json::object();
    FieldCodec<ComponentHandle<Component>>::Write(v.target, out["target"]);
    out["method"] = v.methodName;
    std::visit(
        [&](const auto& fixed) {
            using A = std::decay_t<decltype(fixed)>;
            if constexpr (std::is_same_v<A, float>) FieldCodec<float>::Write(fixed, out["argument"]);
            else if constexpr (!std::is_same_v<A, std::monostate>) out["argument"] = fixed;
        },
        v.argument);
}

bool FieldCodec<PersistentCall>::Read(const Json& in, PersistentCall& v) {
    if (!in.is_object()) return false;
    // Filled aside and moved into v only at the end, so a failed read leaves the caller's value as
    // it was.
    PersistentCall next;
    // A missing target is accepted, a malformed one fails the read.
    if (auto t = in.find("target"); t != in.end() && !FieldCodec<ComponentHandle<Component>>::Read(*t, next.target))
        return false;
    auto method = in.find("method");
    if (method == in.end() || !method->is_string()) return false;
    next.methodName = method->get<std::string>();
    if (auto a = in.find("argument"); a != in.end()) {
        // A whole number that the int codec refuses falls through to the next branch and is stored
        // as a float.
        if (a->is_boolean()) next.argument = a->get<bool>();
        else if (a->is_number_integer() && FieldCodec<int>::Read(*a, next.argument.emplace<int>())) {
        } else if (a->is_number()) next.argument = float(a->get<double>());
        else if (a->is_string()) next.argument = a->get<std::string>();
        else if (!a->is_null()) return false;
    }
    v = std::move(next);
    return true;
}

} // namespace engine
