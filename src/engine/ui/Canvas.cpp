#include "engine/ui/Canvas.h"

#include "engine/graphics/Camera.h"

#include <cmath>

#include "engine/platform/Device.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

// Exactly the same (the vectors' == allows a little).
bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

} // namespace

void Canvas::Awake() {
    gameObject()->GetOrAddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    if (auto* s = UISystem::Current()) s->Register(this);
    // A canvas inside a UI tree with no canvas above it yet (a template copy made first and put under its
    // parent after) keeps its rectangle: laying it out as a screen canvas now would lose its anchors and
    // place for good. The frame's layout still places it on the screen if it stays on its own.
    GameObject* parent = gameObject()->parent();
    const bool waitingForParentCanvas = isRootCanvas() && parent && parent->GetComponent<RectTransform>();
    if (!waitingForParentCanvas) UpdateLayout();
}

void Canvas::OnDisable() {
    if (auto* s = UISystem::Current()) s->Unregister(this);
}

void Canvas::SetWorldCamera(const RenderCamera& camera) {
    SetWorldCameraSource([camera] { return std::optional<RenderCamera>(camera); });
}

void Canvas::SetWorldCameraComponent(Camera* camera) {
    if (!camera) {
        ClearWorldCamera();
        return;
    }
    ComponentHandle<Camera> handle(camera);
    SetWorldCameraSource([handle]() -> std::optional<RenderCamera> {
        if (Camera* c = handle.Get()) return c->ToRenderCamera();
        return std::nullopt;
    });
    m_worldCamera = handle;
}

Camera* Canvas::worldCameraComponent() const { return m_worldCamera.Get(); }

std::optional<RenderCamera> Canvas::worldCamera() const {
    if (const Canvas* p = parentCanvas()) return p->worldCamera();
    if (renderMode == RenderMode::ScreenSpaceOverlay || !m_cameraSource) return std::nullopt;
    return m_cameraSource();
}

std::optional<RenderCamera> Canvas::eventCamera() const {
    const Canvas* root = this;
    while (const Canvas* p = root->parentCanvas()) root = p;
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) return std::nullopt;
    return root->worldCamera();
}

const std::string& Canvas::sortingLayerName() const { return SortingLayer::NameOf(m_sortingLayer); }
void Canvas::SetSortingLayerName(const std::string& name) { m_sortingLayer = SortingLayer::IndexOf(name); }

int Canvas::renderSortingLayer() const {
    if (!overrideSorting)
        if (const Canvas* p = parentCanvas()) return p->renderSortingLayer();
    return m_sortingLayer;
}

int Canvas::renderOrder() const {
    if (!overrideSorting)
        if (const Canvas* p = parentCanvas()) return p->renderOrder();
    return m_sortingOrder;
}

Canvas* Canvas::parentCanvas() const {
    for (GameObject* o = gameObject()->parent(); o; o = o->parent()) {
        if (!o->activeInHierarchy()) continue;
        for (Canvas* c : o->GetComponents<Canvas>())
            if (c->enabled()) return c;
    }
    return nullptr;
}

Canvas* Canvas::rootCanvas() {
    Canvas* c = this;
    while (Canvas* p = c->parentCanvas()) c = p;
    return c;
}

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Vector2 Canvas::screenSize() const {
    float w = float(Device::screenWidth()), h = float(Device::screenHeight());
    if (auto cam = worldCamera()) {
        if (cam->targetTexture) {
            w = float(cam->targetTexture->width());
            h = float(cam->targetTexture->height());
        }
        w *= Mathf::Clamp01(cam->rect.xMax()) - Mathf::Clamp01(cam->rect.x);
        h *= Mathf::Clamp01(cam->rect.yMax()) - Mathf::Clamp01(cam->rect.y);
    }
    return {std::max(w, 1.0f), std::max(h, 1.0f)};
}

void Canvas::UpdateLayout() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    if (isRootCanvas() && renderMode != RenderMode::WorldSpace) {
        if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) scaler->Handle(*this);
        Vector2 screen = screenSize();
        float s = m_scaleFactor;
        // Each of these lays out the whole tree below at once; the pass at the end does that anyway,
        // so a canvas whose screen stayed the same (every frame but a resize) is laid out once.
        const Vector2 corner{0, 0}, centre{0.5f, 0.5f}, size{screen.x / s, screen.y / s};
        if (!Same(rt->anchorMin(), corner)) rt->SetAnchorMin(corner);
        if (!Same(rt->anchorMax(), corner)) rt->SetAnchorMax(corner);
        if (!Same(rt->pivot(), centre)) rt->SetPivot(centre);
        if (!Same(rt->sizeDelta(), size)) rt->SetSizeDelta(size);
        auto cam = worldCamera();
        if (!cam) {
            rt->SetRotation(Quaternion::identity());
            rt->SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
            rt->SetLocalScale({s, s, s});
        } else {
            // One canvas unit is one screen pixel over the scale factor at the plane distance.
            float worldPerPixel = cam->orthographic
                ? 2.0f * cam->orthographicSize / screen.y
                : 2.0f * planeDistance * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad) / screen.y;
            Vector3 centre = cam->ViewportToWorldPoint({0.5f, 0.5f, planeDistance});
            rt->SetRotation(cam->rotation);
            rt->SetPosition(centre);
            float k = worldPerPixel * s;
            rt->SetLocalScale({k, k, k});
        }
    }
    rt->ResolveLayout();
}

} // namespace engine
