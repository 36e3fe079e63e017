/*
 * Answers two questions for the UI: which canvas a graphic belongs to, and whether a screen point
 * may hit it. Both walk up the parents from the graphic's own object. The hit test starts with the
 * rectangle, then lets any enabled filter or canvas group on the way veto the hit.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRaycastFilter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Graphic::Awake() { gameObject()->GetOrAddComponent<RectTransform>(); }

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const {
    for (GameObject* o = gameObject(); o; o = o->parent()) {
        // An inactive object is passed over, not a stop: a graphic in a hidden panel still finds
        // the active canvas above it.
        if (!o->activeInHierarchy()) continue;
        for (Canvas* c : o->GetComponents<Canvas>())
            if (c->enabled()) return c;
    }
    return nullptr;
}

bool Graphic::Raycast(Vector2 screenPoint, const RenderCamera* eventCamera) const {
    const RectTransform* rt = rectTransform();
    if (!rt || !RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint, eventCamera)) return false;
    bool groupsDone = false;
    for (const GameObject* o = gameObject(); o; o = o->parent()) {
        bool stopGroups = false;
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            Component* c = o->GetComponentAt(i);
            if (!c->enabled()) continue;
            if (auto* f = dynamic_cast<ICanvasRaycastFilter*>(c); f && !f->IsRaycastLocationValid(screenPoint, eventCamera))
                return false;
            if (auto* g = dynamic_cast<CanvasGroup*>(c); g && !groupsDone) {
                if (!g->blocksRaycasts) return false;
                stopGroups = stopGroups || g->ignoreParentGroups;
            }
        }
        // Updated only after the object's whole component list, so its groups all count whatever
        // their order. Filters further up are still asked.
        groupsDone = groupsDone || stopGroups;
    }
    return true;
}

void Graphic::PopulateDraw(DrawList&, const DrawSettings&, Color) const {}

} // namespace engine
