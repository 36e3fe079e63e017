#pragma once
#include <functional>

namespace engine {

class InputSystem;

// Reads the window's events (SDL) once a frame and hands them on: input to the input system in
// bottom-left screen pixels, window changes to the callbacks. SDL's own mouse-from-touch and
// touch-from-mouse copies are dropped, so each physical input is seen once. Main thread only.
class SdlEventPump {
public:
    struct Callbacks {
        std::function<void()> quitRequested;
        std::function<void(bool hidden)> visibilityChanged; // minimised or hidden / shown again
        std::function<void(int width, int height)> resized; // drawable pixels
        std::function<void(bool focused)> focusChanged;
    };

    // `window` is the SDL_Window of the graphics context (GraphicsContext::NativeWindow()).
    explicit SdlEventPump(void* window) : m_window(window) {}
    void Poll(InputSystem& input, const Callbacks& callbacks);

private:
    void* m_window;
};

} // namespace engine
