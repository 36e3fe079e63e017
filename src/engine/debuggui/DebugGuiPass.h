#pragma once
// Private to the debug GUI module: the state of the GUI pass that is running. Only the module's
// sources include this (it brings in Dear ImGui).
#include <imgui.h>
#include <imgui_internal.h>

#include <unordered_map>
#include <vector>

#include "engine/debuggui/DebugGui.h"

namespace engine::debuggui {

struct Pass {
    ImGuiContext* context = nullptr;
    float screenWidth = 0, screenHeight = 0;
    int areaCount = 0; // names areas by their order, so the same layout finds the same window
    int controlCount = 0; // the same for controls
    enum class Open {
        Area,
        Horizontal,
        Scroll
    };
    std::vector<Open> open; // what Begin* opened and End* must close, innermost last
    std::vector<int> rowItems; // elements so far in each open horizontal row
    bool disabled = false;
    DebugGuiEvent event;
    Rect lastRect;
    // Scroll views by id, so a position given this frame is applied before the view is laid out.
    std::unordered_map<ImGuiID, ImGuiWindow*>* scrollWindows = nullptr;
};

// The pass running now, or null outside one.
Pass* CurrentPass();
void SetCurrentPass(Pass* pass);
// Closes what a drawer left open (logged), so one faulty drawer cannot break the frame.
void CloseOpenElements(Pass& pass);

} // namespace engine::debuggui
