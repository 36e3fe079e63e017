#pragma once
#include <climits>
#include <optional>
#include <vector>

#include "engine/render/RenderCamera.h"
#include "engine/scene/Component.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class PointerEventData;

// Something pointer rays can hit: a canvas's graphics, or world objects seen through a camera (a
// 2D physics raycaster derives from this too). Enabled raycasters on active objects take part in
// every event-system raycast. Main thread.
class BaseRaycaster : public Component {
public:
    // Adds this raycaster's hits for the pointer's position (any order; the event system sorts).
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
    // The camera the hits are seen through; none for screen-overlay UI.
    virtual std::optional<RenderCamera> eventCamera() const = 0;
    // Between raycasters: higher answers come first (overlay canvases use their sorting order).
    virtual int sortOrderPriority() const { return INT_MIN; }
    virtual int renderOrderPriority() const { return INT_MIN; }

protected:
    void OnEnable() final;
    void OnDisable() final;
};

} // namespace engine
