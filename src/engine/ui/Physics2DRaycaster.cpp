/*
 * Turns the pointer's screen position into a point on the z = 0 plane and reports the 2D colliders
 * overlapping it. Raycast takes its camera from eventCamera and gives no hits without an active
 * one. Hits are appended to a list that may already hold others, so only the new tail is sorted
 * and numbered.
 */
#include "engine/ui/Physics2DRaycaster.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Camera.h"
#include "engine/graphics/RendererComponent.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

std::optional<RenderCamera> Physics2DRaycaster::eventCamera() const {
    Camera* cam = GetComponent<Camera>();
    if (!cam || !cam->isActiveAndEnabled()) return std::nullopt;
    return cam->ToRenderCamera();
}

void Physics2DRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    std::optional<RenderCamera> cam = eventCamera();
    if (!cam) return;
    Vector2 p = eventData.position;
    Rect pixels = cam->pixelRect();
    // The right and top edges are excluded, so a pixel on a border shared by two viewports belongs
    // to one of them.
    if (p.x < pixels.xMin() || p.y < pixels.yMin() || p.x >= pixels.xMax() || p.y >= pixels.yMax()) return;

    Vector2 point;
    if (cam->orthographic) {
        Vector3 w = cam->ScreenToWorldPoint({p.x, p.y, cam->nearClipPlane});
        point = {w.x, w.y};
    } else {
        Ray ray = cam->ScreenPointToRay({p.x, p.y, 0});
        if (std::fabs(ray.direction.z) < 1e-6f) return; // looking along the plane: it is never met
        // Solves origin.z + t * direction.z = 0: from z -10 with direction z 0.5, t is 20. A
        // negative t means the plane lies behind the camera.
        float t = -ray.origin.z / ray.direction.z;
        if (t < 0) return;
        Vector3 w = ray.origin + ray.direction * t;
        point = {w.x, w.y};
    }
    int mask = int(cam->cullingMask & eventMask);
    Vector3 forward = cam->forward();
    std::size_t first = results.size();
    for (Collider2D* c : Physics2D::OverlapPointAll(point, mask)) {
        GameObject* go = c->gameObject();
        if (!go || go->isDestroyed() || !go->activeInHierarchy() || !c->isActiveAndEnabled()) continue;
        // The object's own layer now, even before the world hears of a change at the next step.
        if (go->layer() < 0 || go->layer() > 31 || !((std::uint32_t(mask) >> go->layer()) & 1u)) continue;
        RaycastResult r;
        r.object = ObjectHandle(go);
        r.module = ComponentHandle<BaseRaycaster>(this);
        // Depth along the view direction, not the length of the ray, so it can be compared with
        // the clip planes below.
        r.distance = Vector3::Dot(c->transform()->position() - cam->position, forward);
        if (r.distance < cam->nearClipPlane || r.distance > cam->farClipPlane) continue;
        if (auto* renderer = go->GetComponent<RendererComponent>()) {
            r.sortingLayer = renderer->sortingLayerID();
            r.sortingOrder = renderer->sortingOrder();
        }
        r.screenPosition = p;
        // x and y come from the z = 0 plane, while z is the collider's own.
        r.worldPosition = {point.x, point.y, c->transform()->position().z};
        results.push_back(r);
    }
    // Nearest first among this camera's own hits; the event system merges all raycasters.
    std::stable_sort(results.begin() + std::ptrdiff_t(first), results.end(),
                     [](const RaycastResult& a, const RaycastResult& b) { return a.distance < b.distance; });
    // Numbered after sorting and from 0, whatever the list held before.
    for (std::size_t i = first; i < results.size(); ++i) results[i].index = int(i);
}

} // namespace engine
