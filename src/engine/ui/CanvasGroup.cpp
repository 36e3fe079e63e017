/*
 * Answers what fade, interactability and ray blocking apply to an object by climbing from it
 * through its ancestors and folding in each enabled group on the way.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
template <class F>
void WalkGroups(const GameObject& object, F&& f) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!f(*g)) return;
            // The stop takes effect after this object's remaining groups have been visited, so
            // groups side by side on one object all count.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
} // namespace

float CanvasGroup::AlphaFor(const GameObject& object) {
    float a = 1.0f;
    WalkGroups(object, [&](CanvasGroup& g) { a *= g.alpha; return true; });
    return a;
}

bool CanvasGroup::InteractableFor(const GameObject& object) {
    bool yes = true;
    // The first group that says no ends the walk, so no ancestor can turn it back on.
    WalkGroups(object, [&](CanvasGroup& g) { yes = g.interactable; return yes; });
    return yes;
}

bool CanvasGroup::BlocksRaycastsFor(const GameObject& object) {
    bool yes = true;
    WalkGroups(object, [&](CanvasGroup& g) { yes = g.blocksRaycasts; return yes; });
    return yes;
}

} // namespace engine
