#pragma once
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class FieldTable;

// Turns this frame's touches (finger 0 is also the left mouse button) into pointer events on UI and
// world objects. One per scene, on the object "EventSystem"; deactivating that object turns all UI
// input off. Each frame, after the canvases are laid out, for every finger:
//   press:   initialize-potential-drag and down, to the first object up from the topmost hit that
//            handles them;
//   moves:   exit/enter as the topmost hit changes; past the drag threshold begin drag, then drag
//            every frame it moves (the press, when it is a different object, gets its up at once and
//            no click);
//   release: end drag, up (to the pressed object, wherever the finger is), then click when the
//            finger is over the pressed object; `dragging` stays true through up and click.
// A real mouse with no button held hovers as pointer -1: exit/enter as the topmost hit under it
// changes. While any finger is down (the held left button is finger 0) the hover exits, so the
// gesture's own enter and exit are the only ones; it enters again after the release.
// The pressed and dragged objects are held by handle: destroyed or deactivated mid-gesture, they get
// nothing more. Main thread.
class EventSystem : public Component {
public:
    static const FieldTable& Fields(); // what templates name
    // The most recently enabled event system on an active object; null when UI input is off. Not owned.
    static EventSystem* Current();

    // Pixels a finger must move from its press before a drag begins.
    int pixelDragThreshold = 10;

    // Whether this finger's last raycast hit something (any raycaster). -1 asks about the mouse
    // position now. Safe anywhere.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // Every hit at the data's position, topmost first. The answer is the caller's.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
    // The live data of a finger that is down; null otherwise. Owned by the event system.
    PointerEventData* GetPointerData(int pointerId) const;

    GameObject* currentSelectedGameObject() const { return m_selected.Get(); }
    // Sends deselect to the old selection and select to the new one. Safe inside handlers.
    void SetSelectedGameObject(GameObject* go, BaseEventData* eventData = nullptr);

    // One frame of pointer processing (the UI system calls it in the Input stage).
    void Process();

protected:
    void OnEnable() final;
    void OnDisable() final;

private:
    using DataPtr = std::shared_ptr<PointerEventData>;
    void UpdateRaycast(PointerEventData& d) const;
    void Press(PointerEventData& d);
    void Release(PointerEventData& d);
    void Drag(PointerEventData& d);
    void ExitAndEnter(PointerEventData& d, GameObject* newEnter);
    void Retire(DataPtr d);
    void ProcessScroll();
    void ProcessHover(bool fingersDown);

    std::map<int, DataPtr> m_pointers;
    // Finished gestures stay alive a while, so handlers that keep the data for a delayed reaction
    // still read the release's values.
    std::deque<DataPtr> m_finished;
    std::map<int, bool> m_lastHit;
    DataPtr m_scrollData;
    DataPtr m_hoverData;
    ObjectHandle m_selected;
    bool m_selecting = false;
};

} // namespace engine
