// Screen and world points tested against objects by a camera ray into the 3D world.
#include "engine/graphics/Camera.h"
#include "engine/physics3d/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "foundation/QVRunaHelper.h"

namespace {

// Shared end of the screen and world tests. With `rayCastAll` an object still counts when
// something stands in front of it; without it, a nearer collider of another object blocks it.
bool HitsObject(const engine::Ray& ray, const engine::GameObject* go, bool rayCastAll, engine::RaycastHit* hitInfo) {
    if (go == nullptr) return false;
    const auto hits = engine::Physics::RaycastAll(ray, engine::Physics::Infinity, engine::Physics::AllLayers);
    // Only a collider on `go` itself counts; one on a child object belongs to the child.
    auto belongs = [go](const engine::RaycastHit& hit) { return hit.collider && hit.collider->gameObject() == go; };
    if (rayCastAll) {
        for (const engine::RaycastHit& hit : hits) {
            if (!belongs(hit)) continue;
            if (hitInfo) *hitInfo = hit;
            return true;
        }
        return false;
    }
    const engine::RaycastHit* nearest = nullptr;
    for (const engine::RaycastHit& hit : hits)
        if (nearest == nullptr || hit.distance < nearest->distance) nearest = &hit;
    if (nearest == nullptr) return false;
    // The nearest hit is handed out even when it belongs to another object, so a filled `hitInfo`
    // does not mean the answer is true.
    if (hitInfo) *hitInfo = *nearest;
    return belongs(*nearest);
}

} // namespace

bool QVRunaHelper::ScreenPointRaycastClosestPoint(engine::Vector3 screenPt, int layerMask, float distance,
                                                  const engine::Camera* camera, engine::RaycastHit& hitInfo) {
    if (camera == nullptr) camera = engine::Camera::Main();
    if (camera == nullptr) return false;
    const auto hits = engine::Physics::RaycastAll(camera->ScreenPointToRay(screenPt), distance, layerMask);
    const engine::RaycastHit* nearest = nullptr;
    for (const engine::RaycastHit& hit : hits)
        if (nearest == nullptr || hit.distance < nearest->distance) nearest = &hit;
    if (nearest == nullptr) return false;
    // Written only on success; after false the caller's `hitInfo` keeps its old content.
    hitInfo = *nearest;
    return true;
}

bool QVRunaHelper::IsScreenPointHitGameObject(engine::Vector3 screenPt, const engine::GameObject* go,
                                              const engine::Camera* camera, bool rayCastAll, engine::RaycastHit* hitInfo) {
    // Unlike ScreenPointRaycastClosestPoint, this form does not fall back to the main camera.
    if (camera == nullptr) return false;
    return HitsObject(camera->ScreenPointToRay(screenPt), go, rayCastAll, hitInfo);
}

bool QVRunaHelper::IsScreenPointHitGameObject(engine::Vector3 screenPt, const engine::GameObject* go) {
    return IsScreenPointHitGameObject(screenPt, go, engine::Camera::Main(), false, nullptr);
}

bool QVRunaHelper::IsWorldPointHitGameObject(engine::Vector3 worldPoint, const engine::GameObject* go,
                                             const engine::Camera* camera, bool rayCastAll, engine::RaycastHit* hitInfo) {
    if (camera == nullptr) return false;
    const engine::Vector3 origin = camera->transform()->position();
    const engine::Vector3 toward = worldPoint - origin;
    if (toward.sqrMagnitude() == 0) return false; // no direction to cast in
    // The point only gives the direction. The ray runs on past it without limit, so an object
    // behind the point can be hit as well.
    return HitsObject(engine::Ray{origin, toward.normalized()}, go, rayCastAll, hitInfo);
}

bool QVRunaHelper::IsWorldPointHitGameObject(engine::Vector3 worldPoint, const engine::GameObject* go) {
    return IsWorldPointHitGameObject(worldPoint, go, engine::Camera::Main(), false, nullptr);
}
