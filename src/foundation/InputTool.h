#pragma once
// Whether the pointer is over a UI element, so world input leaves alone the touches meant for the
// interface. Main thread.

class InputTool {
public:
    // Makes every test answer yes (nothing in the game sets it).
    static inline bool isOnUI = false;

    static bool CheckMouseOnUI() { return isOnUI || CheckMouseOnWgui(); }
    // False without a current event system; with a finger down, whether the first finger is over a UI
    // object of it; otherwise whether the mouse pointer is.
    static bool CheckMouseOnWgui();
};
