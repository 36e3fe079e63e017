/*
 * Empties SDL's event queue and translates it into engine terms. Poll first measures the window
 * for its two coordinate conversions and matches SDL's text input to what the input system wants,
 * then goes through the waiting events in order. Mouse, wheel, finger, key, text and window-leave
 * events are queued on the input system and become state only in its next BuildFrame, while quit,
 * visibility, resize and focus changes call their callbacks at once, from inside the loop. An
 * empty callback just drops its event.
 */
#include "engine/input/SdlEventPump.h"

#include <SDL.h>

#include "engine/input/InputSystem.h"

namespace engine {
namespace {

// None makes Poll drop the key, so letters and other unlisted keys are not reported as held; typed
// characters come by SDL_TEXTINPUT instead.
KeyCode MapKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape; // the phone's back key
    case SDLK_MENU:
    case SDLK_APPLICATION: return KeyCode::Menu;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_F1: return KeyCode::F1;
    case SDLK_F2: return KeyCode::F2;
    case SDLK_F3: return KeyCode::F3;
    case SDLK_F12: return KeyCode::F12;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    default: return KeyCode::None;
    }
}

// SDL counts left, middle and right as 1, 2, 3 while the engine uses 0, 2, 1, so subtracting one
// would swap two buttons. Side buttons give -1, which Poll drops.
int MapButton(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

} // namespace

void SdlEventPump::Poll(InputSystem& input, const Callbacks& cb) {
    auto* window = static_cast<SDL_Window*>(m_window);
    int winW = 1, winH = 1, pixW = 1, pixH = 1;
    if (window) {
        SDL_GetWindowSize(window, &winW, &winH);
        SDL_GL_GetDrawableSize(window, &pixW, &pixH);
    }
    // Mouse coordinates come in window points, top-left origin; the game wants drawable pixels from the bottom left.
    float sx = winW > 0 ? float(pixW) / float(winW) : 1.0f;
    float sy = winH > 0 ? float(pixH) / float(winH) : 1.0f;
    // With a 400x300 window drawn at 800x600 both scales are 2, so mouse (10, 20) becomes (20,
    // 560).
    auto mouseAt = [&](int x, int y) { return Vector2{float(x) * sx, float(pixH) - float(y) * sy}; };
    // SDL gives finger positions as 0 to 1 across the window, so they need only the drawable size:
    // (0.25, 0.1) becomes (200, 540) at 800x600.
    auto fingerAt = [&](float nx, float ny) { return Vector2{nx * float(pixW), (1.0f - ny) * float(pixH)}; };

    // Typed text only while a field edits, so phones show their keyboard just then.
    bool wantText = input.textInputWanted();
    // Compared with SDL's own state, so start and stop are called only on a change.
    if (wantText != bool(SDL_IsTextInputActive())) {
        if (wantText) SDL_StartTextInput();
        else SDL_StopTextInput();
    }

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        InputEvent ev;
        switch (e.type) {
        case SDL_QUIT:
            if (cb.quitRequested) cb.quitRequested();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // If kept, one tap would start two fingers in the input system, its own and the
            // mouse's.
            if (e.button.which == SDL_TOUCH_MOUSEID) break; // SDL's copy of a finger
            int b = MapButton(e.button.button);
            if (b < 0) break;
            ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp;
            ev.button = b;
            ev.position = mouseAt(e.button.x, e.button.y);
            input.Queue(ev);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            ev.kind = InputEvent::Kind::MouseMove;
            ev.position = mouseAt(e.motion.x, e.motion.y);
            input.Queue(ev);
            break;
        case SDL_MOUSEWHEEL:
            ev.kind = InputEvent::Kind::Scroll;
            // Wheel steps, not pixels, so neither scale applies.
            ev.position = {float(e.wheel.x), float(e.wheel.y)};
            input.Queue(ev);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break; // SDL's copy of the mouse
            // The id built below is the low 30 bits plus one, so it lies in 1 to 1073741824: it
            // fits an int and cannot meet the mouse's -1. SDL's id 0 becomes 1.
            ev.kind = e.type == SDL_FINGERDOWN ? InputEvent::Kind::TouchDown
                : e.type == SDL_FINGERUP       ? InputEvent::Kind::TouchUp
                                               : InputEvent::Kind::TouchMove;
            // Finger ids are large numbers on some devices; keep them positive and apart from the mouse.
            ev.fingerId = int((e.tfinger.fingerId & 0x3fffffff) + 1);
            ev.position = fingerAt(e.tfinger.x, e.tfinger.y);
            input.Queue(ev);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key thus gives one KeyDown, however long it stays down.
            if (e.key.repeat) break;
            KeyCode k = MapKey(e.key.keysym.sym);
            if (k == KeyCode::None) break;
            ev.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            ev.key = k;
            input.Queue(ev);
            break;
        }
        case SDL_TEXTINPUT:
            ev.kind = InputEvent::Kind::Text;
            ev.text = e.text.text;
            input.Queue(ev);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                if (cb.visibilityChanged) cb.visibilityChanged(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                if (cb.visibilityChanged) cb.visibilityChanged(false);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                if (cb.resized && window) {
                    // Asked anew because the event itself carries window points, which differ from
                    // drawable pixels on a high-density screen.
                    SDL_GL_GetDrawableSize(window, &pixW, &pixH);
                    cb.resized(pixW, pixH);
                }
                break;
            case SDL_WINDOWEVENT_LEAVE:
                ev.kind = InputEvent::Kind::MouseLeave;
                input.Queue(ev);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (cb.focusChanged) cb.focusChanged(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (cb.focusChanged) cb.focusChanged(false);
                break;
            default: break;
            }
            break;
        default: break;
        }
    }
}

} // namespace engine
