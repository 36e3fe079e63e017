#pragma once
#include <string>

#include "engine/json/Json.h"

namespace engine {

// The project's object layers and sorting layers, kept in one content file among the built-in
// resources, "ProjectSettings/Layers.json":
//
//     {"layers": {"0": "Default", "1": "TransparentFX", "2": "Ignore Raycast", "4": "Water", "5": "UI",
//                 "8": "Ground", "9": "Drawing", "10": "Background"},
//      "sortingLayers": ["Default", "commonui", "pop", "pop02", "loading"]}
//
// Layers 0 to 7 are the engine's own and must keep their names; 8 to 31 are named here. Sorting
// layers are listed bottom to top, "Default" first. Templates and masks then name layers by these
// names. Process-wide; main thread, once at start before content loads.
struct ProjectLayers {
    static constexpr const char* kResourcePath = "ProjectSettings/Layers";

    // Applies a document of the form above; a bad part is logged (with `source`) and left out, the
    // rest applies. False when the document is not such an object.
    static bool Apply(const Json& document, const std::string& source = "project layers");
    // The file from the built-in resources; false (logged) when it is missing or unreadable, and the
    // engine's built-in names stay.
    static bool LoadFromResources();
};

} // namespace engine
