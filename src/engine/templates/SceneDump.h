#pragma once
#include <filesystem>

#include "engine/json/Json.h"

namespace engine {

// A readable picture of what a run has loaded, for scripted runs to check without pixels: every loaded
// scene (the kept scene last) with its objects that are active in the hierarchy, each with its name,
// tag, layer name, world position and components, and each component with its type name, whether it
// is enabled and its plain field values (links to other objects are left out). Long lists are
// summarised by their length so a room full of meshes stays readable.
//
//     {"activeScene": "Main", "scenes": [{"name": "Main", "objects": [
//         {"name": "World", "tag": "Untagged", "layer": "Default", "position": [0, 0, 0],
//          "components": [{"type": "World", "enabled": true, "fields": {...}}], "children": [...]}]}]}
Json DumpScenes();

// Writes DumpScenes() as indented JSON through a temporary file; false (logged) when it cannot.
bool WriteSceneDump(const std::filesystem::path& file);

} // namespace engine
