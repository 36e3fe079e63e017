#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The sorting layers in draw order, a project setting (ProjectLayers): by default the game's
// "Default" < "commonui" < "pop" < "pop02" < "loading". A renderer stores the index; larger indices
// draw later (on top). Thread: main.
class SortingLayer {
public:
    // Exact name, else a case-insensitive match (with a warning), else "Default" (with a warning);
    // each odd name warns once.
    static int IndexOf(std::string_view name);
    // The name of an index; out of range answers "Default".
    static const std::string& NameOf(int index);
    static const std::vector<std::string>& names();
    // Replaces the list (bottom to top, "Default" first; the caller checks). Renderers keep their
    // indices, so set it at start before content loads.
    static void SetNames(std::vector<std::string> names);
    // Back to the default list (tests).
    static void ResetNames();
};

} // namespace engine
