/*
 * Builds each frame's touches, mouse, key, scroll and text state out of the events queued since
 * the last Input stage. The stage hook runs the feeder first and then BuildFrame, which drops last
 * frame's one-frame state, takes the whole queue, applies it in order and finally works out each
 * touch's phase and delta. Mouse and fingers feed each other: the left button also acts as a
 * finger under kMouseSource, and one real finger at a time can hold button 0.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/scene/Engine.h"

namespace engine {

InputSystem::InputSystem(Engine& engine) : m_engine(engine) {
    m_hook = m_engine.AddStageHook(FrameStage::Input, [this] {
        // The feeder has to run first, so that the events it queues are picked up by this same
        // frame's BuildFrame.
        if (m_feeder) m_feeder(*this);
        BuildFrame(float(m_engine.deltaUs()) / 1e6f);
    });
}

InputSystem::~InputSystem() = default;

InputSystem* InputSystem::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->Module<InputSystem>() : nullptr;
}

void InputSystem::Queue(const InputEvent& event) {
    std::lock_guard lock(m_queueMutex);
    m_queue.push_back(event);
}

// Passes over ending fingers, so a source that lifts and comes down again in one frame gets a
// second finger while the first still reports its end.
InputSystem::Finger* InputSystem::FingerBySource(long long source) {
    for (auto& [id, f] : m_fingers)
        if (f.source == source && !f.ending) return &f;
    return nullptr;
}

void InputSystem::FingerDown(long long source, Vector2 p) {
    if (FingerBySource(source)) return; // already down: a repeated down is noise
    // An ending finger keeps its id until the next BuildFrame: with 0 ending and 1 held, a new
    // finger gets 2.
    int id = 0;
    while (m_fingers.count(id)) ++id; // the lowest free id, as phones hand them out
    Finger f;
    f.source = source;
    f.touch.fingerId = id;
    f.touch.position = f.touch.rawPosition = p;
    f.lastPosition = p;
    m_fingers[id] = f;
    // The first real finger also presses mouse button 0, unless the mouse itself is down.
    if (source != kMouseSource && !m_touchButtonActive && !m_mouseHeld[0]) {
        // The button stays with this finger until it lifts. Another finger still down does not
        // take it over then; the next one to come down can.
        m_touchButtonActive = true;
        m_touchButtonSource = source;
        m_mouseHeld[0] = true;
        m_mouseDown[0] = true;
        m_mousePosition = p;
    }
}

void InputSystem::FingerMove(long long source, Vector2 p) {
    Finger* f = FingerBySource(source);
    if (!f) return;
    if (f->endNextFrame || f->cancelNextFrame) return;
    f->touch.position = f->touch.rawPosition = p;
    f->moved = true;
    if (m_touchButtonActive && source == m_touchButtonSource) m_mousePosition = p;
}

// A finger down and up in frame 5 reports Began in 5 and its end in 6; one down since frame 3 and
// up in 5 ends in 5.
void InputSystem::FingerUp(long long source, Vector2 p, bool cancel) {
    Finger* f = FingerBySource(source);
    if (!f) return;
    if (f->began) {
        // Down and up in one frame: the game must still see it begin.
        f->endPosition = p;
        if (cancel) f->cancelNextFrame = true;
        else f->endNextFrame = true;
    } else {
        f->touch.position = f->touch.rawPosition = p;
        f->ending = true;
        f->canceled = cancel;
    }
    // The button does not wait for the touch: a tap within one frame leaves MouseDown and MouseUp
    // both true and MouseHeld false.
    if (m_touchButtonActive && source == m_touchButtonSource) {
        m_touchButtonActive = false;
        m_mouseHeld[0] = false;
        m_mouseUp[0] = true;
        m_mousePosition = p;
    }
}

void InputSystem::CancelAll() {
    for (auto& [id, f] : m_fingers) {
        if (f.ending) continue;
        if (f.began) f.cancelNextFrame = true;
        else {
            f.ending = true;
            f.canceled = true;
        }
    }
    for (int b = 0; b < 3; ++b)
        if (m_mouseHeld[b]) {
            m_mouseHeld[b] = false;
            m_mouseUp[b] = true;
        }
    m_touchButtonActive = false;
    for (auto& [k, held] : m_keysHeld)
        if (held) {
            held = false;
            m_keysUp.push_back(k);
        }
}

void InputSystem::BuildFrame(float frameDelta) {
    // What the previous frame reported as ended is gone now; one-frame flags reset.
    for (auto it = m_fingers.begin(); it != m_fingers.end();) {
        if (it->second.ending) it = m_fingers.erase(it);
        else ++it;
    }
    m_mouseDown.fill(false);
    m_mouseUp.fill(false);
    m_keysDown.clear();
    m_keysUp.clear();
    m_scroll = {};
    m_inputString.clear();
    // Began has been reported by now, so a waiting end takes effect before the new events;
    // FingerBySource then skips the finger and its source may come down anew.
    for (auto& [id, f] : m_fingers) {
        f.began = false;
        f.moved = false;
        if (f.endNextFrame || f.cancelNextFrame) {
            f.touch.position = f.touch.rawPosition = f.endPosition;
            f.ending = true;
            f.canceled = f.cancelNextFrame;
            f.endNextFrame = f.cancelNextFrame = false;
        }
    }

    std::vector<InputEvent> events;
    {
        // Held only for the swap; events queued after it wait for the next frame.
        std::lock_guard lock(m_queueMutex);
        events.swap(m_queue);
    }
    for (const auto& e : events) {
        switch (e.kind) {
        case InputEvent::Kind::MouseDown:
            // Another button number would index past the three-entry arrays, so the event is
            // dropped whole, position included.
            if (e.button < 0 || e.button > 2) break;
            m_mousePosition = e.position;
            m_hoverPosition = e.position;
            if (!m_mouseHeld[e.button]) {
                m_mouseHeld[e.button] = true;
                m_mouseDown[e.button] = true;
            }
            if (e.button == 0) FingerDown(kMouseSource, e.position);
            break;
        case InputEvent::Kind::MouseUp:
            if (e.button < 0 || e.button > 2) break;
            m_mousePosition = e.position;
            m_hoverPosition = e.position;
            if (m_mouseHeld[e.button]) {
                m_mouseHeld[e.button] = false;
                m_mouseUp[e.button] = true;
            }
            if (e.button == 0) FingerUp(kMouseSource, e.position, false);
            break;
        case InputEvent::Kind::MouseMove:
            m_mousePosition = e.position;
            m_hoverPosition = e.position;
            // Plain hovering makes no touch, since the mouse has a finger only after a left press.
            FingerMove(kMouseSource, e.position);
            break;
        case InputEvent::Kind::TouchDown:
            m_hoverPosition.reset();
            FingerDown(e.fingerId, e.position);
            break;
        case InputEvent::Kind::MouseLeave: m_hoverPosition.reset(); break;
        case InputEvent::Kind::TouchMove: FingerMove(e.fingerId, e.position); break;
        case InputEvent::Kind::TouchUp: FingerUp(e.fingerId, e.position, false); break;
        case InputEvent::Kind::TouchCancel: FingerUp(e.fingerId, e.position, true); break;
        case InputEvent::Kind::KeyDown:
            if (!m_keysHeld[e.key]) {
                m_keysHeld[e.key] = true;
                m_keysDown.push_back(e.key);
            }
            break;
        case InputEvent::Kind::KeyUp:
            if (m_keysHeld[e.key]) {
                m_keysHeld[e.key] = false;
                m_keysUp.push_back(e.key);
            }
            break;
        case InputEvent::Kind::Scroll: m_scroll = m_scroll + e.position; break;
        case InputEvent::Kind::Text: m_inputString += e.text; break;
        }
    }

    m_touches.clear();
    for (auto& [id, f] : m_fingers) {
        Touch t = f.touch;
        t.deltaTime = frameDelta;
        // Several moves in a frame make one delta: from x 100 by way of 110 to 115 gives 15. A
        // finger that moved and came back to where it was is Stationary.
        t.deltaPosition = f.began ? Vector2{} : t.position - f.lastPosition;
        if (f.ending) t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        else if (f.began) t.phase = TouchPhase::Began;
        else if (f.moved && (t.position.x != f.lastPosition.x || t.position.y != f.lastPosition.y)) t.phase = TouchPhase::Moved;
        else t.phase = TouchPhase::Stationary;
        // Updated before the multiTouch check, so a finger left out of the list shows no jump in
        // its delta once it is listed.
        f.lastPosition = t.position;
        if (!multiTouch && !m_touches.empty()) continue;
        m_touches.push_back(t);
    }
}

bool InputSystem::KeyHeld(KeyCode k) const {
    auto it = m_keysHeld.find(k);
    return it != m_keysHeld.end() && it->second;
}
bool InputSystem::KeyDown(KeyCode k) const { return std::find(m_keysDown.begin(), m_keysDown.end(), k) != m_keysDown.end(); }
bool InputSystem::KeyUp(KeyCode k) const { return std::find(m_keysUp.begin(), m_keysUp.end(), k) != m_keysUp.end(); }
bool InputSystem::anyKeyHeld() const {
    // Released keys stay in the map as false, so the value counts, not the entry.
    for (auto& [k, held] : m_keysHeld)
        if (held) return true;
    return std::any_of(m_mouseHeld.begin(), m_mouseHeld.end(), [](bool b) { return b; });
}
bool InputSystem::anyKeyDown() const {
    return !m_keysDown.empty() || std::any_of(m_mouseDown.begin(), m_mouseDown.end(), [](bool b) { return b; });
}

} // namespace engine
