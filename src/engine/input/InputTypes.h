#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase {
    Began,
    Moved,
    Stationary,
    Ended,
    Canceled
};

// One finger as a frame sees it. Positions are screen pixels with the origin at the bottom left.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 rawPosition;
    Vector2 deltaPosition; // since the previous frame
    float deltaTime = 0;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

// The keys the game reads (the phone's back key is Escape on the desktop).
enum class KeyCode {
    None,
    Escape,
    Menu,
    Space,
    Return,
    Backspace,
    Tab,
    F1,
    F2,
    F3,
    F12,
    Any,
    // Text editing in input fields.
    Delete,
    LeftArrow,
    RightArrow,
    Home,
    End
};
const char* KeyCodeName(KeyCode key);
KeyCode KeyCodeFromName(const std::string& name); // None for unknown names

// Raw input as the platform (or a script) reports it, before the frame turns it into state.
struct InputEvent {
    enum class Kind {
        MouseDown,
        MouseUp,
        MouseMove,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        KeyDown,
        KeyUp,
        Scroll,
        Text,
        MouseLeave
    };
    Kind kind = Kind::MouseMove;
    int button = 0; // mouse button (0 left, 1 right, 2 middle)
    int fingerId = 0; // touches
    Vector2 position; // bottom-left pixels; for Scroll the wheel delta
    KeyCode key = KeyCode::None;
    std::string text = {}; // Text: typed characters, UTF-8 (the keyboard's or the IME's committed text)
};

} // namespace engine
