#pragma once
#include "engine/ui/BaseRaycaster.h"

namespace engine {

class FieldTable;

class Canvas;

// Pointer rays against the graphics of the canvas on its object (graphics whose nearest canvas it
// is; a nested canvas needs its own raycaster). Hits come topmost first by draw order; inactive
// objects, disabled graphics, graphics without raycastTarget and zero-scale rects get nothing.
// Add it next to a Canvas, also at run time. Main thread.
class GraphicRaycaster : public BaseRaycaster {
public:
    static const FieldTable& Fields(); // what templates name
    // Graphics facing away from the camera are skipped.
    bool ignoreReversedGraphics = true;

    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    std::optional<RenderCamera> eventCamera() const override;
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;
};

} // namespace engine
