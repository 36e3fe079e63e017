#pragma once
#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputTypes.h"

namespace engine {

class Engine;

// Turns raw events into each frame's input state, in the engine's Input stage. One per engine
// (engine.Module<InputSystem>()). Queue is thread-safe; everything else is main-thread.
class InputSystem {
public:
    explicit InputSystem(Engine& engine);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The system of the running engine, made on first use; null when no engine runs.
    static InputSystem* Current();

    // Raw input for the next Input stage.
    void Queue(const InputEvent& event);
    // Runs before the state is built each frame; scripts use it to queue their frame's events.
    void SetFeeder(std::function<void(InputSystem&)> feeder) { m_feeder = std::move(feeder); }

    // Application pause cancels every finger (they end once as Canceled) and releases buttons.
    void CancelAll();

    // --- state, read through Input ---
    const std::vector<Touch>& touches() const { return m_touches; }
    bool multiTouch = true;
    bool touchSupported = true;
    bool MouseHeld(int b) const { return b >= 0 && b < 3 && m_mouseHeld[b]; }
    bool MouseDown(int b) const { return b >= 0 && b < 3 && m_mouseDown[b]; }
    bool MouseUp(int b) const { return b >= 0 && b < 3 && m_mouseUp[b]; }
    Vector2 mousePosition() const { return m_mousePosition; }
    Vector2 scrollDelta() const { return m_scroll; }
    // Where a real mouse points (for hover), also while no button is held; none after a finger came
    // down (a touch screen has nothing hovering) or once the mouse left the window.
    std::optional<Vector2> mouseHoverPosition() const { return m_hoverPosition; }
    bool KeyHeld(KeyCode k) const;
    bool KeyDown(KeyCode k) const;
    bool KeyUp(KeyCode k) const;
    bool anyKeyHeld() const;
    bool anyKeyDown() const;
    // Typed characters of this frame, UTF-8.
    const std::string& inputString() const { return m_inputString; }
    // Whether some input field wants typed text; the platform pump starts and stops text input by it.
    bool textInputWanted() const { return m_textInputWanted; }
    void SetTextInputWanted(bool wanted) { m_textInputWanted = wanted; }

    // Builds this frame's state from the queue (the engine calls it from the Input stage; tests may too).
    void BuildFrame(float frameDelta);

private:
    // A finger the frame tracks: ended fingers are kept one frame to report Ended.
    struct Finger {
        Touch touch;
        long long source = 0; // the platform's finger (or kMouseSource)
        bool began = true; // down this frame
        bool moved = false; // moved this frame
        bool ending = false; // reports Ended/Canceled this frame, gone the next
        bool canceled = false;
        bool endNextFrame = false; // went up in the frame it came down: Began first, Ended next frame
        bool cancelNextFrame = false;
        Vector2 endPosition;
        Vector2 lastPosition;
    };
    static constexpr long long kMouseSource = -1;
    Finger* FingerBySource(long long source);
    void FingerDown(long long source, Vector2 p);
    void FingerMove(long long source, Vector2 p);
    void FingerUp(long long source, Vector2 p, bool cancel);

    Engine& m_engine;
    std::mutex m_queueMutex;
    std::vector<InputEvent> m_queue;
    std::function<void(InputSystem&)> m_feeder;
    std::map<int, Finger> m_fingers; // by game finger id (lowest free id first), so touches list in id order
    std::vector<Touch> m_touches;
    std::array<bool, 3> m_mouseHeld{}, m_mouseDown{}, m_mouseUp{};
    Vector2 m_mousePosition;
    Vector2 m_scroll;
    std::optional<Vector2> m_hoverPosition;
    std::map<KeyCode, bool> m_keysHeld;
    std::vector<KeyCode> m_keysDown, m_keysUp;
    std::string m_inputString;
    bool m_textInputWanted = false;
    long long m_touchButtonSource = 0; // the real finger that drives mouse button 0, 0 = none
    bool m_touchButtonActive = false;
    std::size_t m_hook = 0;
};

} // namespace engine
