#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/debuggui/DebugGuiStyle.h"

namespace engine {

// The pointer as the current debug GUI pass sees it (GUI pixels: origin top-left, y down).
struct DebugGuiEvent {
    enum class Type {
        None,
        MouseDown,
        MouseDrag,
        MouseUp
    };
    Type type = Type::None;
    Vector2 position;
    Vector2 delta; // movement since the last frame (drags)
    bool used = false;
};

// Immediate-mode calls for debug overlays, valid only inside a GUI pass (a drawer registered with
// DebugGuiSystem); outside one they log once and answer nothing. Coordinates are GUI pixels with
// the origin at the top left of the screen and y down, as the consoles were laid out. Elements
// stack downwards in an area, or side by side between BeginHorizontal and EndHorizontal. A width or
// height of 0 means "as the content needs" (a vertical stack gives the full width). Main thread.
class DebugGui {
public:
    static bool inPass();
    static float screenWidth();
    static float screenHeight();

    // A fixed rectangle that the following elements fill, with the style's background and padding.
    static void BeginArea(const Rect& rect, const DebugGuiStyle& style = {});
    static void EndArea();
    static void BeginHorizontal();
    static void EndHorizontal();
    // A clipped view over the elements up to EndScrollView, filling what is left of the area.
    // Answers the position clamped to the content (x, y from the top left; y = infinity: the end).
    static Vector2 BeginScrollView(Vector2 position);
    static void EndScrollView();

    static void Label(const std::string& text, const DebugGuiStyle& style = {}, float width = 0, float height = 0);
    // True on the frame the pointer is released over the button it went down on.
    static bool Button(const std::string& text, const DebugGuiStyle& style = {}, float width = 0, float height = 0);
    // A grid of labels, xCount per row, at least minHeight tall; answers the index chosen this
    // frame, else `selected`.
    static int SelectionGrid(int selected, const std::vector<std::string>& labels, int xCount,
                             const DebugGuiStyle& style = {}, float minHeight = 0);

    // While false, elements are drawn faded and do not react (like a read-only view).
    static void SetEnabled(bool enabled);
    static bool isEnabled();
    // The rectangle of the last element (or area) in GUI pixels.
    static Rect lastRect();

    // This pass's pointer event; a drawer that handles it calls UseEvent so later ones see it used.
    static const DebugGuiEvent& currentEvent();
    static void UseEvent();
};

} // namespace engine
