#pragma once
#include <cstdint>

#include "engine/ui/BaseRaycaster.h"

namespace engine {

class FieldTable;

class Camera;

// Pointer rays into the 2D world through the Camera on its object, so room objects with 2D
// colliders get the same pointer events as UI graphics. The pointer's screen point becomes a world
// point on the z = 0 plane (orthographic cameras: straight through; perspective: along the
// camera's ray); every collider there on a layer the camera sees and eventMask lets through is a hit.
// A hit sorts with the sorting layer and order of the renderer on its object (none: "Default", 0),
// then by distance along the view, so canvas and world hits merge top-most first by draw order.
// Main thread.
class Physics2DRaycaster : public BaseRaycaster {
public:
    static const FieldTable& Fields(); // what templates name
    std::uint32_t eventMask = 0xFFFFFFFFu;

    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    std::optional<RenderCamera> eventCamera() const override;
};

} // namespace engine
