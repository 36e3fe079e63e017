#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags {
    Skybox = 1,
    SolidColor = 2,
    Depth = 3,
    Nothing = 4
};

// A camera as the renderer sees it: plain values, no scene object. The camera looks along its
// rotation's +z (left-handed, y up). Screen points are target pixels with the origin at the bottom
// left; viewport points run 0..1 over the camera's rect; z is the distance along the view direction.
struct RenderCamera {
    bool orthographic = true;
    float orthographicSize = 5.0f; // half the view height in world units
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Vector3 position{0, 0, -10};
    Quaternion rotation;
    float depth = 0.0f; // cameras draw in increasing depth
    Rect rect{0, 0, 1, 1}; // normalised viewport in the target
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    std::uint32_t cullingMask = 0xFFFFFFFFu; // bit n lets layer n through
    std::int32_t id = 0; // the camera component's instance id; 0 for a camera made on the spot
    std::shared_ptr<RenderTexture> targetTexture; // null: the screen

    // The target's size in pixels: the texture's, else the screen's; with no graphics context the
    // screen is the size Device reports, so conversions mean the same headless as on that device.
    void TargetSize(int& width, int& height) const;
    Rect pixelRect() const;
    float aspect() const;
    Vector3 forward() const { return rotation * Vector3::forward(); }

    // World to the GL eye space (right-handed, looking down -z).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;
    bool Sees(std::uint32_t layer) const { return layer < 32 && (cullingMask >> layer) & 1u; }
};

} // namespace engine
