#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 object layers and their names. 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water"
// and 5 "UI" are built in; content names the others at start-up ("Drawing", "Background", ...).
// Process-wide; main thread only.
struct LayerMask {
    static constexpr int kLayerCount = 32;

    // -1 for an unknown (or empty) name.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The bit mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    // Names a layer 8..31 (user layers); false for built-in or out-of-range indices.
    static bool SetLayerName(int layer, std::string name);
    // Back to the built-in names only (tests).
    static void ResetNames();
};

} // namespace engine
