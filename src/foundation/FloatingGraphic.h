#pragma once
// A UI element the player drags about; let go, it snaps to the nearest edge of its parent (the side
// of the half it is on, or the top or bottom edge when nearer; a tie goes to the side) one frame later
// and tells which edge. Drag movement is the pointer's screen pixels added unscaled. Main thread.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/MulticastCallback.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class FieldTable;
class RectTransform;
class Transform;
}

class FloatingGraphic : public engine::Component,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
public:
    engine::MulticastCallback<engine::Transform*> OnAdhereLeft;
    engine::MulticastCallback<engine::Transform*> OnAdhereRight;
    engine::MulticastCallback<engine::Transform*> OnAdhereUp;
    engine::MulticastCallback<engine::Transform*> OnAdhereDown;
    // Added to the left edge's x, the top edge's y, the right edge's x and the bottom edge's y.
    engine::Vector4 offset;
    // (0, 0): no drag position yet.
    engine::Vector2 lastMousePos;
    // The fields object templates set (see FoundationTypes).
    static const engine::FieldTable& Fields();

    void OnBeginDrag(engine::PointerEventData*) override {}
    void OnDrag(engine::PointerEventData* eventData) override;
    void OnEndDrag(engine::PointerEventData* eventData) override;

    // Starts the snap to the nearest edge (it lands on the next frame); nothing when the parent is
    // not a UI rectangle.
    void AdhereEdge();

protected:
    void Start() override { AdhereEdge(); }

private:
    engine::RectTransform* Rect();
    engine::Task SnapNextFrame(engine::Vector2 to, int edge);
};
