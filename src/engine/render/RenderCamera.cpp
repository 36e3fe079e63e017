/*
 * Converts points between world, viewport and screen space for one camera. World points pass
 * through the view and projection matrices to viewport coordinates, then through pixelRect to
 * pixels; the way back rebuilds an eye-space point from the view distance in z. Nothing is cached,
 * so each call reflects the current fields and target size.
 */
#include "engine/render/RenderCamera.h"

#include <cmath>

#include "engine/platform/Device.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"

namespace engine {

void RenderCamera::TargetSize(int& width, int& height) const {
    if (targetTexture) {
        width = targetTexture->width();
        height = targetTexture->height();
        return;
    }
    if (detail::RenderDevice* d = detail::Device()) {
        width = d->screenWidth;
        height = d->screenHeight;
        return;
    }
    width = engine::Device::screenWidth();
    height = engine::Device::screenHeight();
}

Rect RenderCamera::pixelRect() const {
    int w = 1, h = 1;
    TargetSize(w, h);
    // Clamps the edges rather than the size, so a rect partly outside the target is cut: x -0.5
    // with width 1 on an 800 pixel wide target gives x 0 and width 400.
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    float x1 = Mathf::Clamp01(rect.xMax()), y1 = Mathf::Clamp01(rect.yMax());
    return Rect(x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h);
}

float RenderCamera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 RenderCamera::worldToCameraMatrix() const {
    Matrix4x4 cameraToWorld = Matrix4x4::TRS(position, rotation, Vector3::one());
    // The z flip comes after the inverse because GL eye space looks down -z: a point 10 units
    // ahead gets eye z -10.
    return Matrix4x4::Scale({1, 1, -1}) * cameraToWorld.inverse();
}

Matrix4x4 RenderCamera::projectionMatrix() const {
    float aspect = this->aspect();
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect;
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

Vector3 RenderCamera::WorldToViewportPoint(Vector3 world) const {
    Matrix4x4 view = worldToCameraMatrix();
    Vector3 eye = view.MultiplyPoint3x4(world);
    Vector3 ndc = projectionMatrix().MultiplyPoint(eye);
    // z comes from the eye point, not from ndc, so ViewportToWorldPoint can take it back as a
    // distance.
    return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, -eye.z};
}

Vector3 RenderCamera::ScreenToViewportPoint(Vector3 screen) const {
    Rect r = pixelRect();
    float vx = r.width > 0 ? (screen.x - r.x) / r.width : 0;
    float vy = r.height > 0 ? (screen.y - r.y) / r.height : 0;
    return {vx, vy, screen.z};
}

Vector3 RenderCamera::ViewportToScreenPoint(Vector3 viewport) const {
    Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 RenderCamera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 RenderCamera::ViewportToWorldPoint(Vector3 viewport) const {
    float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1;
    float dist = viewport.z;
    Vector3 eye;
    if (orthographic) {
        eye = {nx * orthographicSize * aspect(), ny * orthographicSize, -dist};
    } else {
        // Half the view height at distance 1. At 60 degrees it is about 0.577, so at distance 10
        // the top edge lies 5.77 units up.
        float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
        eye = {nx * t * aspect() * dist, ny * t * dist, -dist};
    }
    return worldToCameraMatrix().inverse().MultiplyPoint3x4(eye);
}

Vector3 RenderCamera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray RenderCamera::ScreenPointToRay(Vector3 screen) const {
    Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    if (orthographic) return {nearPoint, forward().normalized()};
    // Perspective rays fan out from the camera position through the near plane point, while
    // orthographic ones run parallel.
    return {nearPoint, (nearPoint - position).normalized()};
}

} // namespace engine
