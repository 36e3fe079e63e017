#include "engine/graphics/Camera.h"

#include <cmath>

#include "engine/graphics/SceneRendering.h"
#include "engine/platform/Device.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

Camera* Camera::main() {
    SceneRendering* r = SceneRendering::Current();
    if (!r) return nullptr;
    for (Camera* c : r->Cameras())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    SceneRendering* r = SceneRendering::Current();
    return r ? r->Cameras() : std::vector<Camera*>{};
}

void Camera::OnEnable() {
    if (Engine* e = Engine::TryCurrent()) e->Module<SceneRendering>().Register(this);
}

void Camera::OnDisable() {
    if (Engine* e = Engine::TryCurrent())
        if (SceneRendering* r = e->FindModule<SceneRendering>()) r->Unregister(this);
}

Rect Camera::pixelRect() const {
    // The target's size; the screen is the window's, and without one the size the device reports,
    // so conversions mean the same in a headless run as on a phone of that size.
    int w = 1, h = 1;
    if (targetTexture) {
        w = targetTexture->Width();
        h = targetTexture->Height();
    } else if (GraphicsContext* ctx = GraphicsContext::Current()) {
        w = ctx->Width();
        h = ctx->Height();
    } else {
        w = Device::ScreenWidth();
        h = Device::ScreenHeight();
    }
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    float x1 = Mathf::Clamp01(rect.xMax()), y1 = Mathf::Clamp01(rect.yMax());
    return Rect(x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h);
}

int Camera::pixelWidth() const { return int(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return int(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

RenderCamera Camera::ToRenderCamera() const {
    RenderCamera c;
    c.orthographic = orthographic;
    c.orthographicSize = orthographicSize;
    c.fieldOfView = fieldOfView;
    c.nearClipPlane = nearClipPlane;
    c.farClipPlane = farClipPlane;
    c.position = transform()->position();
    c.rotation = transform()->rotation();
    c.depth = depth;
    c.rect = rect;
    c.clearFlags = clearFlags;
    c.backgroundColor = backgroundColor;
    c.cullingMask = cullingMask;
    c.targetTexture = targetTexture;
    return c;
}

Matrix4x4 Camera::worldToCameraMatrix() const { return ToRenderCamera().WorldToCameraMatrix(); }

Matrix4x4 Camera::projectionMatrix() const {
    float a = aspect();
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * a;
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 eye = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vector3 ndc = projectionMatrix().MultiplyPoint(eye);
    return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, -eye.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1;
    float dist = viewport.z;
    Vector3 eye;
    if (orthographic) {
        eye = {nx * orthographicSize * aspect(), ny * orthographicSize, -dist};
    } else {
        float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
        eye = {nx * t * aspect() * dist, ny * t * dist, -dist};
    }
    return worldToCameraMatrix().Inverse().MultiplyPoint3x4(eye);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    Rect r = pixelRect();
    float vx = r.width > 0 ? (screen.x - r.x) / r.width : 0;
    float vy = r.height > 0 ? (screen.y - r.y) / r.height : 0;
    return {vx, vy, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    if (orthographic) return {nearPoint, transform()->forward().Normalized()};
    return {nearPoint, (nearPoint - transform()->position()).Normalized()};
}

void Camera::Render() {
    if (!GraphicsContext::Current()) return;
    SceneRendering* r = SceneRendering::Current();
    if (!r) return;
    r->Collect();
    engine::Renderer::RenderWithCamera(ToRenderCamera(), r->List());
}

} // namespace engine
