#pragma once
#include <filesystem>
#include <optional>

#include "engine/core/Math.h"
#include "engine/json/Json.h"

namespace engine {

class GameObject;

// Where a touch takes the object on the screen, in pixels from the bottom left: through its canvas for
// UI; otherwise through the main camera, at the middle of its first enabled 2D collider (its own or a
// child's) or else at its position. None when the object is inactive or no camera shows it.
std::optional<Vector2> ScreenPointOf(const GameObject& object);

// A readable picture of what a run has loaded, for scripted runs to check without pixels: every loaded
// scene (the kept scene last) with its objects that are active in the hierarchy, each with its name,
// tag, layer name, world position, screen point (where a touch takes it, when it has one) and
// components, and each component with its type name, whether it
// is enabled and its plain field values (links to other objects are left out). Long lists are
// summarised by their length so a room full of meshes stays readable.
//
//     {"activeScene": "Main", "scenes": [{"name": "Main", "objects": [
//         {"name": "World", "tag": "Untagged", "layer": "Default", "position": [0, 0, 0],
//          "screen": [640, 360], "components": [{"type": "World", "enabled": true, "fields": {...}}], "children": [...]}]}]}
Json DumpScenes();

// Writes DumpScenes() as indented JSON through a temporary file; false (logged) when it cannot.
bool WriteSceneDump(const std::filesystem::path& file);

} // namespace engine
