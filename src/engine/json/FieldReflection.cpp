/*
 * Moves a reflected object's fields to and from JSON through the type-erased functions in its
 * FieldTable. Write and Overlay walk the table in order and skip fields outside the pass, while
 * SetField goes to one field by name, link or not. The float helpers at the end serve the codecs
 * of the float-based math types.
 */
#include "engine/json/FieldReflection.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
bool InPass(const FieldInfo& f, FieldPass pass) {
    // Links needs isLink true and Values needs it false, so one comparison covers both.
    return pass == FieldPass::All || (pass == FieldPass::Links) == f.isLink;
}
} // namespace

Json FieldTable::Write(const void* object, FieldPass pass) const {
    Json out = Json::object();
    for (const auto& f : m_fields) {
        if (!InPass(f, pass)) continue;
        f.write(object, out[f.name]);
    }
    return out;
}

bool FieldTable::Overlay(void* object, const Json& in, std::string_view context, FieldPass pass) const {
    if (!in.is_object()) return false;
    for (const auto& f : m_fields) {
        if (!InPass(f, pass)) continue;
        auto it = in.find(f.name);
        if (it == in.end()) continue;
        if (!f.read(object, *it)) {
            std::string where = context.empty() ? std::string() : std::string(context) + ": ";
            LogWarning(where + "JSON member \"" + f.name + "\" (" + std::string(it->type_name()) +
                       ") does not fit its field, kept the old value");
        }
    }
    return true;
}

bool FieldTable::SetField(void* object, std::string_view name, const Json& value) const {
    const FieldInfo* f = Find(name);
    return f && f->read(object, value);
}

namespace detail {

bool ReadFloatMembers(const Json& in, std::initializer_list<std::pair<const char*, float*>> members) {
    if (!in.is_object()) return false;
    // Checks every member before the second loop stores any, so {"x": 1, "y": "a"} leaves x
    // unchanged too.
    for (const auto& [name, target] : members) {
        auto it = in.find(name);
        if (it != in.end() && !it->is_number()) return false;
    }
    for (const auto& [name, target] : members) {
        auto it = in.find(name);
        if (it != in.end()) *target = float(it->get<double>());
    }
    return true;
}

void WriteFloatMembers(Json& out, std::initializer_list<std::pair<const char*, float>> members) {
    out = Json::object();
    for (const auto& [name, value] : members) FieldCodec<float>::Write(value, out[name]);
}

} // namespace detail

} // namespace engine
