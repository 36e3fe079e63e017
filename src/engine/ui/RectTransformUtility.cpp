/*
 * Relates screen points to the plane and the outline of a UI rectangle. The containment test takes
 * the four world corners to the screen and compares there, while the two point queries go the
 * other way, from a screen ray to the rect's plane and then into local space. Without a camera,
 * both directions take world x and y as screen pixels.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine::RectTransformUtility {

Vector2 WorldToScreenPoint(const RenderCamera* camera, Vector3 world) {
    if (!camera) return {world.x, world.y};
    Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

Ray ScreenPointToRay(const RenderCamera* camera, Vector2 screenPoint) {
    if (!camera) return Ray{{screenPoint.x, screenPoint.y, -100.0f}, Vector3::forward()};
    return camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 p, const RenderCamera* camera) {
    Vector3 w[4];
    rect.GetWorldCorners(w);
    Vector2 s[4];
    for (int i = 0; i < 4; ++i) s[i] = WorldToScreenPoint(camera, w[i]);
    // Inside a convex quad when the point is on the same side of all four edges; a collapsed quad
    // (zero scale, zero size) has no inside.
    float area = 0;
    for (int i = 0; i < 4; ++i) {
        Vector2 a = s[i], b = s[(i + 1) % 4];
        area += a.x * b.y - b.x * a.y;
    }
    if (std::fabs(area) < 1e-6f) return false;
    // The sign gives the winding of the corners, so a rect mirrored on screen is still tested the
    // right way round.
    float sign = area > 0 ? 1.0f : -1.0f;
    for (int i = 0; i < 4; ++i) {
        Vector2 a = s[i], b = s[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // A point exactly on an edge has a cross product of 0 and counts as inside.
        if (cross * sign < 0) return false;
    }
    return true;
}

bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const RenderCamera* camera,
                                        Vector3& worldPoint) {
    Ray ray = ScreenPointToRay(camera, screenPoint);
    Vector3 normal = rect.rotation() * Vector3::back();
    Vector3 origin = rect.position();
    float denom = Vector3::Dot(ray.direction, normal);
    if (std::fabs(denom) < 1e-8f) return false;
    float t = Vector3::Dot(origin - ray.origin, normal) / denom;
    // Without a camera the ray's start is only a chosen depth, so a plane behind it is accepted
    // with a negative t.
    if (camera && t < 0) return false;
    worldPoint = ray.GetPoint(t);
    return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const RenderCamera* camera,
                                        Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    Vector3 l = rect.InverseTransformPoint(world);
    localPoint = {l.x, l.y};
    return true;
}

} // namespace engine::RectTransformUtility
