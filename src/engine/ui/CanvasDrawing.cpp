#include "engine/ui/CanvasDrawing.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/graphics/RendererComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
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

// The alphas of the enabled canvas groups that fade an object, nearest first, as CanvasGroup::AlphaFor
// multiplies them; the walk hands each child its parent's chain instead of every object looking up all
// its ancestors again (a canvas of a few hundred widgets did that every frame).
struct GroupLink {
    float alpha = 1.0f;
    const GroupLink* next = nullptr;
};

float Fold(const GroupLink* chain) {
    float a = 1.0f;
    for (const GroupLink* l = chain; l; l = l->next) a *= l->alpha;
    return a;
}

// The chain above a canvas root: its ancestors' groups, up to the first that ignores its parents.
std::vector<GroupLink> ChainAbove(const GameObject& root) {
    std::vector<GroupLink> links;
    for (const GameObject* o = root.parent(); o; o = o->parent()) {
        bool stop = false;
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            auto* g = dynamic_cast<CanvasGroup*>(o->GetComponentAt(i));
            if (!g || !g->enabled()) continue;
            links.push_back({g->alpha, nullptr});
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    for (std::size_t i = 0; i + 1 < links.size(); ++i) links[i].next = &links[i + 1];
    return links;
}

DrawSettings SettingsFor(const GameObject& o, const Graphic& g, Canvas* canvas, const std::optional<Rect>& clip,
                         int stencilDepth, std::int32_t onlyCamera) {
    DrawSettings s;
    s.layer = std::uint32_t(o.layer());
    s.onlyCamera = onlyCamera;
    s.sortingLayer = canvas->renderSortingLayer();
    s.sortingOrder = canvas->renderOrder();
    s.material = g.material.get();
    if (clip) {
        s.clip = true;
        s.clipRect = *clip;
    }
    s.stencilRef = std::uint8_t(std::min(stencilDepth, 255));
    return s;
}

// A renderer inside an overlay canvas (a character's skeleton, a sprite, an effect) draws with the
// canvas, where it stands among the widgets: no camera can draw it, since the canvas's units are screen
// pixels and it is painted over every camera's picture. Its items keep their materials and take the
// widgets' sorting, clip and stencil, on the canvas's plane (so only the hierarchy orders them). Canvas
// groups only hide it at zero alpha: its materials blend in ways a vertex fade does not follow.
void AddRenderers(GameObject& o, DrawList& list, const DrawSettings& like, float canvasZ) {
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        auto* r = dynamic_cast<RendererComponent*>(o.GetComponentAt(i));
        if (!r || !r->enabled()) continue;
        const std::size_t first = list.items().size();
        try {
            r->AddToDrawList(list);
        } catch (const std::exception& e) {
            LogException(e.what(), "drawing a renderer on '" + o.path() + "'");
        }
        Vector3 at = o.transform()->position();
        at.z = canvasZ;
        list.PlaceItemsFrom(first, like, at);
    }
}

// Only a screen overlay draws the renderers inside it (on its own plane); elsewhere the cameras do. An
// overlay canvas hung under an object of the world, not of a UI (a tap hint's holder under a pet), is
// a holder whose renderers the content places in the world: the cameras keep drawing those.
bool DrawsRenderersInside(const Canvas& root) {
    if (!root.drawsAsOverlay()) return false;
    const GameObject* holder = root.gameObject()->parent();
    return !holder || holder->GetComponent<RectTransform>() != nullptr;
}

void AddRenderersBelow(const GameObject& o, std::vector<const RendererComponent*>& out) {
    if (!o.activeInHierarchy()) return;
    for (std::size_t i = 0; i < o.componentCount(); ++i)
        if (auto* r = dynamic_cast<const RendererComponent*>(o.GetComponentAt(i)); r && r->enabled()) out.push_back(r);
    for (std::size_t i = 0; i < o.childCount(); ++i) AddRenderersBelow(*o.GetChild(i), out);
}

void Walk(GameObject& o, DrawList& list, const RenderCamera* camera, std::int32_t onlyCamera, Canvas* canvas,
          std::optional<Rect> clip, int stencilDepth, const GroupLink* groupsAbove, const float* canvasZ) {
    if (!o.activeInHierarchy()) return;
    Mask* mask = nullptr;
    // This object's own groups, in component order, ahead of the chain above (none when one of them
    // ignores its parents); on the stack unless there are more than a few.
    constexpr std::size_t kOwnGroups = 4;
    GroupLink own[kOwnGroups];
    std::vector<GroupLink> many;
    std::size_t groups = 0;
    bool ignoresParents = false;
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        Component* c = o.GetComponentAt(i);
        if (!c->enabled()) continue;
        if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
            if (groups == kOwnGroups) many.assign(own, own + kOwnGroups);
            if (groups < kOwnGroups) own[groups] = {group->alpha, nullptr};
            else many.push_back({group->alpha, nullptr});
            ++groups;
            ignoresParents = ignoresParents || group->ignoreParentGroups;
            continue;
        }
        if (auto* nested = dynamic_cast<Canvas*>(c)) canvas = nested;
        if (auto* m = dynamic_cast<Mask*>(c)) {
            if (!mask) mask = m;
        } else if (auto* rectMask = dynamic_cast<RectMask2D*>(c)) {
            if (RectTransform* rt = rectMask->rectTransform()) {
                Rect r = ScreenBounds(*rt, camera);
                clip = clip ? Intersect(*clip, r) : r;
            }
        }
    }
    const GroupLink* chain = ignoresParents ? nullptr : groupsAbove;
    if (groups > 0) {
        GroupLink* links = groups > kOwnGroups ? many.data() : own;
        for (std::size_t i = 0; i + 1 < groups; ++i) links[i].next = &links[i + 1];
        links[groups - 1].next = chain;
        chain = links;
    }
    const float alpha = Fold(chain);
    // A mask cuts what is below it to its graphic's shape through the stencil; its own graphic
    // draws (or, hidden, only marks the stencil) as it raises the stencil.
    Graphic* maskShape = nullptr;
    if (mask) {
        for (Graphic* g : o.GetComponents<Graphic>())
            if (g->enabled()) {
                maskShape = g;
                break;
            }
        if (!maskShape) {
            // Nothing to take a shape from: clip to the mask's rectangle instead.
            if (RectTransform* rt = mask->rectTransform()) {
                Rect r = ScreenBounds(*rt, camera);
                clip = clip ? Intersect(*clip, r) : r;
            }
        }
    }
    int inner = stencilDepth;
    if (maskShape) {
        inner = stencilDepth + 1;
        DrawSettings s = SettingsFor(o, *maskShape, canvas, clip, inner, onlyCamera);
        s.stencil = DrawSettings::Stencil::Push;
        s.colorWrite = mask->showMaskGraphic && alpha > 0;
        maskShape->PopulateDraw(list, s, Color(1, 1, 1, alpha));
    }
    for (Graphic* g : o.GetComponents<Graphic>()) {
        if (!g->enabled() || g == maskShape) continue;
        if (alpha <= 0) continue;
        g->PopulateDraw(list, SettingsFor(o, *g, canvas, clip, inner, onlyCamera), Color(1, 1, 1, alpha));
    }
    if (canvasZ && alpha > 0) {
        DrawSettings like;
        like.onlyCamera = onlyCamera;
        like.sortingLayer = canvas->renderSortingLayer();
        like.sortingOrder = canvas->renderOrder();
        if (clip) {
            like.clip = true;
            like.clipRect = *clip;
        }
        like.stencilRef = std::uint8_t(std::min(inner, 255));
        AddRenderers(o, list, like, *canvasZ);
    }
    for (std::size_t i = 0; i < o.childCount(); ++i)
        Walk(*o.GetChild(i), list, camera, onlyCamera, canvas, clip, inner, chain, canvasZ);
    if (maskShape) {
        DrawSettings s = SettingsFor(o, *maskShape, canvas, clip, inner, onlyCamera);
        s.stencil = DrawSettings::Stencil::Pop;
        s.colorWrite = false;
        maskShape->PopulateDraw(list, s, Color(1, 1, 1, 1));
    }
}

} // namespace

void AddCanvasToDrawList(Canvas& root, DrawList& list, const RenderCamera* camera) {
    const std::vector<GroupLink> above = ChainAbove(*root.gameObject());
    // A camera canvas stands in front of its own camera and is drawn by it alone: another camera
    // whose mask lets the canvas's layer through would draw it again where that camera looks from.
    const std::int32_t onlyCamera = root.renderMode == RenderMode::ScreenSpaceCamera && camera ? camera->id : 0;
    const float plane = root.transform()->position().z;
    const bool drawsRenderers = !camera && DrawsRenderersInside(root);
    Walk(*root.gameObject(), list, camera, onlyCamera, &root, std::nullopt, 0, above.empty() ? nullptr : above.data(),
         drawsRenderers ? &plane : nullptr);
}

void AddOverlayRenderers(const Canvas& root, std::vector<const RendererComponent*>& out) {
    if (DrawsRenderersInside(root)) AddRenderersBelow(*root.gameObject(), out);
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
