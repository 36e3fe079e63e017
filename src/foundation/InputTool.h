#pragma once
// Whether the pointer is over a UI element, so world input leaves alone the touches meant for the
// interface. The UI event system answers through PointerOverUi once it runs; without one nothing is
// over the UI. Main thread.
#include <functional>

class InputTool {
public:
    // Makes every test answer yes (nothing in the game sets it).
    static inline bool isOnUI = false;
    // The event system's "is the primary pointer (first touch, else the mouse) over a UI object".
    static inline std::function<bool()> PointerOverUi;

    static bool CheckMouseOnUI() { return isOnUI || CheckMouseOnWgui(); }
    static bool CheckMouseOnWgui() { return PointerOverUi ? PointerOverUi() : false; }
};
