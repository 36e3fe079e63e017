#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/render/RenderCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {

class FieldTable;

class Camera;
class RectTransform;

enum class RenderMode {
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2
};

// The root of a UI hierarchy: it sizes and places its RectTransform to the screen (overlay: in
// screen pixels; camera: on a plane in front of its render camera, so one canvas unit is one
// screen pixel over the scale factor), sorts its graphics as one block under its sorting layer and
// order, and owns the graphic raycaster's view of them. A canvas below another canvas inherits the
// parent's sorting unless overrideSorting is set. Main thread; safe inside hooks.
class Canvas : public Component {
public:
    static const FieldTable& Fields(); // what templates name
    // Where a camera-space canvas gets its camera from (the scene's camera component, a fixed
    // value in tests). Answers none while that camera is gone: the canvas falls back to overlay.
    using CameraSource = std::function<std::optional<RenderCamera>()>;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    float planeDistance = 100.0f;
    bool pixelPerfect = false;
    bool overrideSorting = false;
    float referencePixelsPerUnit = 100.0f;

    void SetWorldCamera(const RenderCamera& camera);
    void SetWorldCameraSource(CameraSource source) {
        m_cameraSource = std::move(source);
        m_worldCamera = {};
    }
    void ClearWorldCamera() { SetWorldCameraSource(nullptr); }
    // Follows a scene camera (what templates link): its render camera while it lives. Null clears.
    void SetWorldCameraComponent(Camera* camera);
    // The camera set that way, while it lives; null otherwise. Not owned.
    Camera* worldCameraComponent() const;
    // The render camera of a camera-space canvas (its root's for a nested one), if it has one now.
    std::optional<RenderCamera> worldCamera() const;
    // Whether this root canvas is drawn on the screen over every camera, in screen pixels: an overlay
    // canvas, or a camera canvas whose camera is gone.
    bool drawsAsOverlay() const {
        return renderMode == RenderMode::ScreenSpaceOverlay || (renderMode == RenderMode::ScreenSpaceCamera && !worldCamera());
    }
    // The camera events on this canvas are seen through; none for overlay canvases.
    std::optional<RenderCamera> eventCamera() const;

    int sortingLayerID() const { return m_sortingLayer; }
    void SetSortingLayerID(int index) { m_sortingLayer = index; }
    const std::string& sortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    // The layer and order it really draws with (a nested canvas without override: its parent's).
    int renderSortingLayer() const;
    int renderOrder() const;

    // Canvas units per screen pixel inverse: the scaler sets it on root canvases.
    float scaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float f) { m_scaleFactor = f > 0 ? f : 1.0f; }

    bool isRootCanvas() const { return parentCanvas() == nullptr; }
    // The nearest enabled canvas on an active ancestor; null for a root. Not owned.
    Canvas* parentCanvas() const;
    Canvas* rootCanvas();
    RectTransform* rectTransform() const;
    // Pixels the canvas covers: the camera's pixel rect size, else the screen.
    Vector2 screenSize() const;

    // Places a root canvas from the screen, the scaler and the camera, then its children.
    void UpdateLayout();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    CameraSource m_cameraSource;
    ComponentHandle<Camera> m_worldCamera;
    int m_sortingLayer = 0;
    int m_sortingOrder = 0;
    float m_scaleFactor = 1.0f;
};

} // namespace engine
