#pragma once
// A scene's configuration record, written by the content build next to a scene ("<scene>Config.txt"):
// its level name and the objects placed in it (template name, position, scale, rotation, parent).
// The game does not read these at run time; the reader and writer keep the file format in one place.
// Main thread only; the readers never throw (a bad file is logged and answered with false).
#include <string>
#include <vector>
#include "engine/core/Math.h"
#include "engine/json/Json.h"

struct SceneConfigData {
    struct Vector3 {
        float x = 0, y = 0, z = 0;
        Vector3() = default;
        Vector3(const engine::Vector3& v) : x(v.x), y(v.y), z(v.z) {}
        operator engine::Vector3() const { return {x, y, z}; }
    };
    struct Quaternion {
        float x = 0, y = 0, z = 0, w = 1;
        Quaternion() = default;
        Quaternion(const engine::Quaternion& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
        operator engine::Quaternion() const { return {x, y, z, w}; }
    };
    struct SceneObject {
        std::string AssetName;
        Vector3 Position;
        Vector3 Scale;
        Quaternion Rotation;
        std::string ParentName;
    };

    std::string LevelName;
    std::vector<SceneObject> SceneObjects;
};

class SceneConfig {
public:
    static constexpr const char* EXTENSION_NAME = ".txt";

    SceneConfigData Data;

    // True when the file (or text) was read into Data; Data is left as it was otherwise.
    bool Load(const std::string& file_name);
    bool LoadFromString(const std::string& str);
    bool Save(const std::string& file_name) const;
    static std::string GetSceneConfigPath(const std::string& scene_path) { return scene_path + "Config.txt"; }

private:
    bool FromJson(const engine::Json& json, const std::string& source);
};

// The bundle load order of a web build. Nothing in the game makes or reads it.
struct WebGLAssetBundleOrder {
    std::vector<std::string> assetBundleArray;
};
