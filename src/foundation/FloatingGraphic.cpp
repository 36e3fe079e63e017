/*
 * Adds the pointer's movement between drag events to the element's anchored position and, after
 * release, places it at a parent edge. OnDrag and OnEndDrag share lastMousePos; AdhereEdge
 * computes the target and SnapNextFrame applies it, then raises the callback of that edge.
 */
#include "foundation/FloatingGraphic.h"

#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "foundation/SafeAreaWgui.h"

engine::RectTransform* FloatingGraphic::Rect() { return dynamic_cast<engine::RectTransform*>(transform()); }

void FloatingGraphic::OnDrag(engine::PointerEventData* eventData) {
    engine::RectTransform* rect = Rect();
    if (eventData == nullptr || rect == nullptr) return;
    // The first event of a drag only records the pointer, since a difference from (0, 0) would
    // throw the element by the whole pointer position. After that, going from (100, 50) to (110,
    // 45) adds (10, -5).
    if (!(lastMousePos == engine::Vector2{0, 0}))
        rect->SetAnchoredPosition(rect->anchoredPosition() + (eventData->position - lastMousePos));
    lastMousePos = eventData->position;
}

void FloatingGraphic::OnEndDrag(engine::PointerEventData*) {
    // Without this reset the next drag would start with a jump from the old release point.
    lastMousePos = {0, 0};
    AdhereEdge();
}

void FloatingGraphic::AdhereEdge() {
    engine::RectTransform* rect = Rect();
    const auto* parent = rect ? dynamic_cast<const engine::RectTransform*>(rect->parent()) : nullptr;
    if (parent == nullptr) return;
    const engine::Rect area = parent->rect();
    const auto [to, edge] = FloatingGraphicAdhere(rect->anchoredPosition(), {area.width, area.height}, offset);
    // The target is fixed now, so a move made during the one-frame wait is overwritten by it.
    StartCoroutine(SnapNextFrame(to, int(edge)));
}

engine::Task FloatingGraphic::SnapNextFrame(engine::Vector2 to, int edge) {
    co_await engine::NextFrame{};
    engine::RectTransform* rect = Rect();
    if (rect == nullptr) co_return;
    // Set before the callbacks are raised, so listeners find the element already in place.
    rect->SetAnchoredPosition(to);
    switch (FloatingEdge(edge)) {
    case FloatingEdge::Left: OnAdhereLeft.Raise(rect); break;
    case FloatingEdge::Right: OnAdhereRight.Raise(rect); break;
    case FloatingEdge::Up: OnAdhereUp.Raise(rect); break;
    case FloatingEdge::Down: OnAdhereDown.Raise(rect); break;
    }
}
