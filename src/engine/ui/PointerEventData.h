#pragma once
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderCamera.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class GameObject;

// What every UI event carries.
class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    // A handler that consumed the event marks it (scroll views stop a parent's scroll with it).
    void Use() { m_used = true; }
    bool used() const { return m_used; }
    void Reset() { m_used = false; }

private:
    bool m_used = false;
};

// One finger's gesture as the event system reports it. The pressed, dragged and entered objects are
// held by handle: an object destroyed mid-gesture reads as null and gets nothing more. Each gesture
// gets its own data, and it stays readable (with the release's values) well after the gesture ended,
// for handlers that act on it later. Main thread.
class PointerEventData : public BaseEventData {
public:
    enum class InputButton {
        Left = 0,
        Right = 1,
        Middle = 2
    };

    int pointerId = 0; // the finger id (finger 0 is also the mouse)
    Vector2 position; // screen pixels, origin bottom-left
    Vector2 delta; // since the previous frame
    Vector2 pressPosition;
    Vector2 scrollDelta;
    InputButton button = InputButton::Left;
    bool dragging = false; // stays true through the up and click that end a drag
    bool eligibleForClick = false;
    bool useDragThreshold = true; // an initialize-potential-drag handler may clear it
    int clickCount = 0;
    float clickTime = 0;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<ObjectHandle> hovered;

    GameObject* pointerPress() const { return m_press.Get(); }
    GameObject* rawPointerPress() const { return m_rawPress.Get(); }
    GameObject* lastPress() const { return m_lastPress.Get(); }
    GameObject* pointerDrag() const { return m_drag.Get(); }
    GameObject* pointerEnter() const { return m_enter.Get(); }
    void SetPointerPress(GameObject* go);
    void SetRawPointerPress(GameObject* go) { m_rawPress = ObjectHandle(go); }
    void SetPointerDrag(GameObject* go) { m_drag = ObjectHandle(go); }
    void SetPointerEnter(GameObject* go) { m_enter = ObjectHandle(go); }

    // The cameras the press and the current hover were seen through; null for overlay canvases.
    // Pointers into this data, valid while it lives.
    const RenderCamera* pressEventCamera() const { return m_pressCamera ? &*m_pressCamera : nullptr; }
    const RenderCamera* enterEventCamera() const { return m_enterCamera ? &*m_enterCamera : nullptr; }
    void SetPressEventCamera(std::optional<RenderCamera> c) { m_pressCamera = std::move(c); }
    void SetEnterEventCamera(std::optional<RenderCamera> c) { m_enterCamera = std::move(c); }

    bool isPointerMoving() const { return delta.sqrMagnitude() > 0; }
    bool isScrolling() const { return scrollDelta.sqrMagnitude() > 0; }

private:
    ObjectHandle m_press, m_rawPress, m_lastPress, m_drag, m_enter;
    std::optional<RenderCamera> m_pressCamera, m_enterCamera;
};

inline void PointerEventData::SetPointerPress(GameObject* go) {
    ObjectHandle h(go);
    if (h == m_press) return;
    m_lastPress = m_press;
    m_press = h;
}

} // namespace engine
