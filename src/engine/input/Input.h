#pragma once
#include <string>
#include <vector>

#include "engine/input/InputTypes.h"

namespace engine {

// The game's view of input for the current frame (the engine's Input stage fills it). Static like
// the engine the game was written against; answers are empty when no engine runs. Main thread only.
//
// Mouse and touch meet halfway: the left mouse button also appears as finger 0, and the first
// finger also drives mouse button 0 - each physical input is seen once in each form.
class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index); // a default Touch for an index out of range
    static const std::vector<Touch>& touches();
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
    static bool touchSupported();

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // The characters typed this frame (UTF-8; empty when none). Valid until the next frame.
    static const std::string& inputString();
    // Asks the platform for typed text (and the on-screen keyboard where there is one) while an
    // input field edits; off again when no field wants it.
    static void SetTextInputWanted(bool wanted);
    static bool anyKey();
    static bool anyKeyDown();
};

} // namespace engine
