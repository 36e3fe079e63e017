#pragma once
#include "engine/core/Math.h"
#include "engine/render/RenderCamera.h"

namespace engine {

class RectTransform;

// Screen points against UI rectangles. `camera` is the camera the rect is seen through; null for
// an overlay canvas, where world units are screen pixels. Pure reads; safe anywhere.
namespace RectTransformUtility {

// Whether the point is inside the rect as drawn (a zero-scale or edge-on rect contains nothing).
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const RenderCamera* camera);
// The point where the screen ray meets the rect's plane, in world space / in the rect's local
// space. False when the ray misses the plane (edge-on or behind the camera).
bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const RenderCamera* camera,
                                        Vector3& worldPoint);
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const RenderCamera* camera,
                                        Vector2& localPoint);
Vector2 WorldToScreenPoint(const RenderCamera* camera, Vector3 world);
Ray ScreenPointToRay(const RenderCamera* camera, Vector2 screenPoint);

} // namespace RectTransformUtility
} // namespace engine
