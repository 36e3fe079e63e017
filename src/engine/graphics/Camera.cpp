/*
 * Connects the scene's camera component to the renderer. Enabling and disabling keep the camera in
 * SceneRendering's list, which Main and allCameras read. Projection, conversion and rendering
 * calls first take a fresh RenderCamera snapshot of the fields and transform, so a change to
 * either shows in the very next call and there is no cache to refresh.
 */
#include "engine/graphics/Camera.h"

#include <cmath>

#include "engine/graphics/SceneRendering.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

Camera* Camera::Main() {
    SceneRendering* r = SceneRendering::Current();
    if (!r) return nullptr;
    // The tag is compared on each call, so retagging an object takes effect at once; with several
    // matches the earliest in the list wins.
    for (Camera* c : r->cameras())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    SceneRendering* r = SceneRendering::Current();
    return r ? r->cameras() : std::vector<Camera*>{};
}

void Camera::OnEnable() {
    if (Engine* e = Engine::TryCurrent()) e->Module<SceneRendering>().Register(this);
}

void Camera::OnDisable() {
    // Uses FindModule, not Module, so that disabling a camera does not create the rendering module
    // just to unregister from it.
    if (Engine* e = Engine::TryCurrent())
        if (SceneRendering* r = e->FindModule<SceneRendering>()) r->Unregister(this);
}

// The math lives in RenderCamera, so what the scene converts and what the renderer draws agree.
Rect Camera::pixelRect() const { return ToRenderCamera().pixelRect(); }
// Rounds to the nearest pixel: a width of 639.6 gives 640, where a plain cast would give 639.
int Camera::pixelWidth() const { return int(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return int(std::lround(pixelRect().height)); }
float Camera::aspect() const { return ToRenderCamera().aspect(); }

// A new camera setting that should affect drawing or conversions must be copied here too, or the
// renderer keeps its default.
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
    c.id = instanceId();
    c.targetTexture = targetTexture;
    return c;
}

Matrix4x4 Camera::worldToCameraMatrix() const { return ToRenderCamera().worldToCameraMatrix(); }
Matrix4x4 Camera::projectionMatrix() const { return ToRenderCamera().projectionMatrix(); }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const { return ToRenderCamera().WorldToViewportPoint(world); }
Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const { return ToRenderCamera().ViewportToWorldPoint(viewport); }
Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const { return ToRenderCamera().ScreenToViewportPoint(screen); }
Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const { return ToRenderCamera().ViewportToScreenPoint(viewport); }
Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ToRenderCamera().WorldToScreenPoint(world); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ToRenderCamera().ScreenToWorldPoint(screen); }
Ray Camera::ScreenPointToRay(Vector3 screen) const { return ToRenderCamera().ScreenPointToRay(screen); }

void Camera::Render() {
    if (!GraphicsContext::Current()) return;
    SceneRendering* r = SceneRendering::Current();
    if (!r) return;
    // Collect comes before list() is read, so that the camera draws the scene as it is now.
    r->Collect();
    engine::Renderer::RenderWithCamera(ToRenderCamera(), r->list());
}

} // namespace engine
