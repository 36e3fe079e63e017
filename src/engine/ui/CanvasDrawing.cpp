#include "engine/ui/CanvasDrawing.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

namespace {

Rect ScreenBounds(const RectTransform& rt, const RenderCamera* camera) {
    Vector3 w[4];
    rt.GetWorldCorners(w);
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (auto& p : w) {
        Vector2 s = RectTransformUtility::WorldToScreenPoint(camera, p);
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

void Walk(GameObject& o, DrawList& list, const RenderCamera* camera, Canvas* canvas, std::optional<Rect> clip) {
    if (!o.activeInHierarchy()) return;
    bool hideOwnGraphic = false;
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        Component* c = o.GetComponentAt(i);
        if (!c->enabled()) continue;
        if (auto* nested = dynamic_cast<Canvas*>(c)) canvas = nested;
        if (auto* mask = dynamic_cast<RectMask2D*>(c)) {
            if (RectTransform* rt = mask->rectTransform()) {
                Rect r = ScreenBounds(*rt, camera);
                clip = clip ? Intersect(*clip, r) : r;
            }
            if (auto* m = dynamic_cast<Mask*>(c); m && !m->showMaskGraphic) hideOwnGraphic = true;
        }
    }
    if (!hideOwnGraphic) {
        for (Graphic* g : o.GetComponents<Graphic>()) {
            if (!g->enabled()) continue;
            float alpha = CanvasGroup::AlphaFor(o);
            if (alpha <= 0) continue;
            DrawSettings s;
            s.layer = std::uint32_t(o.layer());
            s.sortingLayer = canvas->renderSortingLayer();
            s.sortingOrder = canvas->renderOrder();
            s.material = g->material.get();
            if (clip) {
                s.clip = true;
                s.clipRect = *clip;
            }
            g->PopulateDraw(list, s, Color(1, 1, 1, alpha));
        }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) Walk(*o.GetChild(i), list, camera, canvas, clip);
}

} // namespace

void AddCanvasToDrawList(Canvas& root, DrawList& list, const RenderCamera* camera) {
    Walk(*root.gameObject(), list, camera, &root, std::nullopt);
}

RenderCamera OverlayCamera(int screenWidth, int screenHeight) {
    RenderCamera cam;
    cam.orthographic = true;
    cam.orthographicSize = float(screenHeight) * 0.5f;
    cam.position = {float(screenWidth) * 0.5f, float(screenHeight) * 0.5f, -100.0f};
    cam.nearClipPlane = 0.1f;
    cam.farClipPlane = 1000.0f;
    cam.clearFlags = CameraClearFlags::Nothing;
    cam.depth = std::numeric_limits<float>::max();
    return cam;
}

} // namespace engine
