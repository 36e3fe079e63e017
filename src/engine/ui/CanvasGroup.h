#pragma once
#include "engine/scene/Component.h"

namespace engine {

class FieldTable;

// Fades and gates a whole UI subtree: the alphas of enabled groups on the way up multiply, and any
// of them can make the subtree non-interactable or transparent to pointer rays. A group with
// ignoreParentGroups stops the walk. Main thread.
class CanvasGroup : public Component {
public:
    static const FieldTable& Fields(); // what templates name
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined values for an object (1 / true with no groups above it). Safe anywhere.
    static float AlphaFor(const GameObject& object);
    static bool InteractableFor(const GameObject& object);
    static bool BlocksRaycastsFor(const GameObject& object);
};

} // namespace engine
