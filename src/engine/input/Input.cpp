/*
 * Answers the game's input questions from whichever InputSystem is current at the moment of the
 * call, keeping no input state here. With no system running, questions get an empty, false or
 * default answer and the setters do nothing. The two key-name functions need no system: they turn
 * keys into text and back, which input scripts rely on.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

namespace engine {
namespace {
// One static empty list, because touches() hands out a reference that must outlive the call.
const std::vector<Touch>& NoTouches() {
    static const std::vector<Touch> none;
    return none;
}
} // namespace

const char* KeyCodeName(KeyCode key) {
    switch (key) {
    case KeyCode::None: return "None";
    case KeyCode::Escape: return "Escape";
    case KeyCode::Menu: return "Menu";
    case KeyCode::Space: return "Space";
    case KeyCode::Return: return "Return";
    case KeyCode::Backspace: return "Backspace";
    case KeyCode::Tab: return "Tab";
    case KeyCode::F1: return "F1";
    case KeyCode::F2: return "F2";
    case KeyCode::F3: return "F3";
    case KeyCode::F12: return "F12";
    case KeyCode::Any: return "Any";
    case KeyCode::Delete: return "Delete";
    case KeyCode::LeftArrow: return "LeftArrow";
    case KeyCode::RightArrow: return "RightArrow";
    case KeyCode::Home: return "Home";
    case KeyCode::End: return "End";
    }
    return "None";
}

// Compares against KeyCodeName for each listed key, so spelling lives in one place and case
// counts: "escape" gives None. Any is not in the list, so the name "Any" gives None too. A new key
// needs both a case in KeyCodeName and an entry here.
KeyCode KeyCodeFromName(const std::string& name) {
    for (KeyCode k : {KeyCode::Escape, KeyCode::Menu, KeyCode::Space, KeyCode::Return, KeyCode::Backspace, KeyCode::Tab,
                      KeyCode::F1, KeyCode::F2, KeyCode::F3, KeyCode::F12, KeyCode::Delete, KeyCode::LeftArrow,
                      KeyCode::RightArrow, KeyCode::Home, KeyCode::End})
        if (name == KeyCodeName(k)) return k;
    return KeyCode::None;
}

int Input::touchCount() { return int(touches().size()); }
Touch Input::GetTouch(int index) {
    const auto& t = touches();
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    return index >= 0 && index < int(t.size()) ? t[size_t(index)] : Touch{};
}
const std::vector<Touch>& Input::touches() {
    auto* s = InputSystem::Current();
    return s ? s->touches() : NoTouches();
}
bool Input::multiTouchEnabled() {
    auto* s = InputSystem::Current();
    return s && s->multiTouch;
}
void Input::SetMultiTouchEnabled(bool enabled) {
    // Without a system the setting is dropped, not kept for a later one.
    if (auto* s = InputSystem::Current()) s->multiTouch = enabled;
}
bool Input::touchSupported() {
    auto* s = InputSystem::Current();
    return s && s->touchSupported;
}
bool Input::GetMouseButton(int b) {
    auto* s = InputSystem::Current();
    return s && s->MouseHeld(b);
}
bool Input::GetMouseButtonDown(int b) {
    auto* s = InputSystem::Current();
    return s && s->MouseDown(b);
}
bool Input::GetMouseButtonUp(int b) {
    auto* s = InputSystem::Current();
    return s && s->MouseUp(b);
}
Vector3 Input::mousePosition() {
    auto* s = InputSystem::Current();
    return s ? Vector3(s->mousePosition()) : Vector3{};
}
Vector2 Input::mouseScrollDelta() {
    auto* s = InputSystem::Current();
    return s ? s->scrollDelta() : Vector2{};
}
bool Input::GetKey(KeyCode k) {
    auto* s = InputSystem::Current();
    // Any asks about the keys together, so it goes to the system's summary instead of a lookup by
    // key.
    return s && (k == KeyCode::Any ? s->anyKeyHeld() : s->KeyHeld(k));
}
bool Input::GetKeyDown(KeyCode k) {
    auto* s = InputSystem::Current();
    return s && (k == KeyCode::Any ? s->anyKeyDown() : s->KeyDown(k));
}
bool Input::GetKeyUp(KeyCode k) {
    auto* s = InputSystem::Current();
    return s && s->KeyUp(k);
}
const std::string& Input::inputString() {
    static const std::string none;
    auto* s = InputSystem::Current();
    return s ? s->inputString() : none;
}
void Input::SetTextInputWanted(bool wanted) {
    if (auto* s = InputSystem::Current()) s->SetTextInputWanted(wanted);
}
bool Input::anyKey() { return GetKey(KeyCode::Any); }
bool Input::anyKeyDown() { return GetKeyDown(KeyCode::Any); }

} // namespace engine
