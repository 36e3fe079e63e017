/*
 * Collects the graphics of one canvas under a pointer and appends them, topmost first, to a result
 * list shared with other raycasters. The walk begins at the root canvas and numbers the graphics
 * in draw order; that number becomes the hit's depth and the sort key. Camera tests apply only
 * when the canvas has an event camera.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Pre-order over the active subtree: the canvas's draw order. `depth` counts every graphic of the
// root canvas so nested canvases compare on one scale.
template <class F>
void WalkGraphics(GameObject& o, int& depth, F&& f) {
    // Returning here drops the whole subtree, and its graphics use up no depth numbers.
    if (!o.activeInHierarchy()) return;
    for (Graphic* g : o.GetComponents<Graphic>()) f(*g, depth++);
    for (std::size_t i = 0; i < o.childCount(); ++i) WalkGraphics(*o.GetChild(i), depth, f);
}
} // namespace

std::optional<RenderCamera> GraphicRaycaster::eventCamera() const {
    Canvas* c = GetComponent<Canvas>();
    return c ? c->eventCamera() : std::nullopt;
}

// An overlay canvas ranks by its own render order here and by its root's in renderOrderPriority;
// other render modes keep the base class's values.
int GraphicRaycaster::sortOrderPriority() const {
    Canvas* c = GetComponent<Canvas>();
    if (c && c->rootCanvas()->renderMode == RenderMode::ScreenSpaceOverlay) return c->renderOrder();
    return BaseRaycaster::sortOrderPriority();
}

int GraphicRaycaster::renderOrderPriority() const {
    Canvas* c = GetComponent<Canvas>();
    if (c && c->rootCanvas()->renderMode == RenderMode::ScreenSpaceOverlay) return c->rootCanvas()->renderOrder();
    return BaseRaycaster::renderOrderPriority();
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    std::optional<RenderCamera> cam = canvas->eventCamera();
    const RenderCamera* camPtr = cam ? &*cam : nullptr;
    Vector2 p = eventData.position;
    std::vector<RaycastResult> mine;
    int depth = 0;
    WalkGraphics(*canvas->rootCanvas()->gameObject(), depth, [&](Graphic& g, int d) {
        if (!g.enabled() || !g.raycastTarget || g.isDestroyed()) return;
        // The walk also visits graphics of nested and sibling canvases. They are dropped only
        // after being numbered, so depths from different raycasters under one root stay
        // comparable.
        if (g.canvas() != canvas) return;
        if (!g.Raycast(p, camPtr)) return;
        RaycastResult r;
        r.object = ObjectHandle(g.gameObject());
        r.module = ComponentHandle<BaseRaycaster>(this);
        r.depth = d;
        r.sortingLayer = canvas->renderSortingLayer();
        r.sortingOrder = canvas->renderOrder();
        r.screenPosition = p;
        r.worldPosition = g.transform()->position();
        if (cam) {
            Vector3 forward = cam->rotation * Vector3::forward();
            // Zero counts as reversed too, so a graphic seen exactly edge-on is skipped.
            if (ignoreReversedGraphics && Vector3::Dot(g.transform()->rotation() * Vector3::forward(), forward) <= 0)
                return;
            // Distance along the view direction to the object's position, not to the point under
            // the pointer; negative means behind the camera.
            r.distance = Vector3::Dot(r.worldPosition - cam->position, forward);
            if (r.distance < 0) return;
        }
        mine.push_back(r);
    });
    std::stable_sort(mine.begin(), mine.end(), [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
    for (std::size_t i = 0; i < mine.size(); ++i) {
        // The index continues from the hits already in the list: with 4 there, the first one added
        // gets 4.
        mine[i].index = int(results.size());
        results.push_back(mine[i]);
    }
}

} // namespace engine
