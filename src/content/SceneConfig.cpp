/*
 * Reads scene records from JSON, out of a file or a text, and writes them back in the same layout.
 * Both readers pass their parsed document to FromJson, which builds a local record and replaces
 * Data only once everything has been read. A wrong kind anywhere throws inside FromJson, which
 * turns it into a log line and false.
 */
#include "content/SceneConfig.h"

#include "content/ContentJson.h"
#include "engine/core/Log.h"

namespace {

// An absent or null member leaves the value at its defaults, so an object without "Rotation" keeps
// 0, 0, 0, 1. A member of another kind throws, and FromJson catches it.
template <class V>
void ReadVector(const engine::Json& object, const char* name, V& value) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return;
    if (!it->is_object()) throw std::runtime_error(std::string("member \"") + name + "\" has the wrong kind");
    contentjson::Read(*it, "x", value.x);
    contentjson::Read(*it, "y", value.y);
    contentjson::Read(*it, "z", value.z);
    // Decided at compile time: only a type that has a w member gets this read, so one template
    // serves vectors and quaternions.
    if constexpr (requires { value.w; }) contentjson::Read(*it, "w", value.w);
}

engine::Json ToJson(const SceneConfigData::Vector3& v) { return {{"x", v.x}, {"y", v.y}, {"z", v.z}}; }
engine::Json ToJson(const SceneConfigData::Quaternion& q) { return {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}}; }

} // namespace

bool SceneConfig::FromJson(const engine::Json& json, const std::string& source) {
    try {
        if (!json.is_object()) throw std::runtime_error("the document is not a JSON object");
        SceneConfigData data;
        contentjson::Read(json, "LevelName", data.LevelName);
        if (auto it = json.find("SceneObjects"); it != json.end() && !it->is_null()) {
            if (!it->is_array()) throw std::runtime_error("member \"SceneObjects\" has the wrong kind");
            for (const auto& item : *it) {
                SceneConfigData::SceneObject object;
                contentjson::Read(item, "AssetName", object.AssetName);
                ReadVector(item, "Position", object.Position);
                ReadVector(item, "Scale", object.Scale);
                ReadVector(item, "Rotation", object.Rotation);
                contentjson::Read(item, "ParentName", object.ParentName);
                data.SceneObjects.push_back(std::move(object));
            }
        }
        // Kept as the last step, so one bad object rejects the whole document and not just itself.
        Data = std::move(data);
        return true;
    } catch (const std::exception& e) {
        engine::LogError("SceneConfig " + source + ": " + e.what());
        return false;
    }
}

bool SceneConfig::Load(const std::string& file_name) {
    auto json = contentjson::ReadFile(file_name);
    // The source name passed on serves only to mark FromJson's log line.
    return json && FromJson(*json, file_name);
}

bool SceneConfig::LoadFromString(const std::string& str) {
    auto json = contentjson::ParseText(str);
    return json && FromJson(*json, "text");
}

bool SceneConfig::Save(const std::string& file_name) const {
    engine::Json objects = engine::Json::array();
    for (const auto& o : Data.SceneObjects)
        objects.push_back({{"AssetName", o.AssetName},
                           {"Position", ToJson(o.Position)},
                           {"Scale", ToJson(o.Scale)},
                           {"Rotation", ToJson(o.Rotation)},
                           {"ParentName", o.ParentName}});
    return contentjson::WriteFile(file_name, engine::Json{{"LevelName", Data.LevelName}, {"SceneObjects", objects}});
}
