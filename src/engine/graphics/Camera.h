#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/RenderCamera.h"
#include "engine/scene/Component.h"

namespace engine {

class FieldTable;

class RenderTexture;

// A view of the scene from its object's transform (looking along the object's forward). Enabled
// cameras on active objects draw every frame, in increasing depth. Screen points are pixels of the
// camera's target with the origin at the bottom left; with no target and no window they are pixels
// of Device's screen size. Main thread; every operation is safe inside updates and callbacks.
class Camera : public Component {
public:
    static const FieldTable& Fields(); // what templates name
    bool orthographic = true;
    float orthographicSize = 5.0f;
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    Rect rect{0, 0, 1, 1};
    std::shared_ptr<RenderTexture> targetTexture; // null: the screen

    // The first enabled camera on an active object tagged "MainCamera", or null. Not owned.
    static Camera* Main();
    // Every enabled camera on an active object, in the order they were enabled. Not owned; do not
    // keep the pointers past the current frame.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return int(allCameras().size()); }

    // Width over height of the camera's pixel rect.
    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    Rect pixelRect() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const; // z: distance from the camera along its forward
    Vector3 WorldToViewportPoint(Vector3 world) const; // z < 0: behind the camera
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    // Renders the scene through this camera once into its target (or the screen), now, whether the
    // camera is enabled or not. Nothing happens without a graphics context.
    void Render();

    // The camera as the renderer takes it (plain values, placement from the transform).
    RenderCamera ToRenderCamera() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
