/*
 * Resizes an object's own rect to the largest size its enabled layout elements ask for, one axis
 * at a time.
 */
#include "engine/ui/ContentSizeFitter.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
float Wanted(const GameObject& go, bool horizontal, ContentSizeFitter::FitMode mode) {
    // Starting at 0 means negative answers are ignored, and an object without an enabled layout
    // element gets size 0 on a fitted axis.
    float size = 0;
    for (std::size_t i = 0; i < go.componentCount(); ++i) {
        Component* c = go.GetComponentAt(i);
        auto* e = dynamic_cast<ILayoutElement*>(c);
        if (!e || !c->enabled()) continue;
        float v = mode == ContentSizeFitter::FitMode::MinSize ? (horizontal ? e->minWidth() : e->minHeight())
                                                              : (horizontal ? e->preferredWidth() : e->preferredHeight());
        // The largest answer wins rather than the sum: elements asking for 40 and 60 give 60.
        size = std::max(size, v);
    }
    return size;
}
} // namespace

void ContentSizeFitter::SetLayout() {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return;
    // Width first: a wrapping text's preferred height depends on the width it was just given.
    if (horizontalFit != FitMode::Unconstrained)
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, Wanted(*gameObject(), true, horizontalFit));
    if (verticalFit != FitMode::Unconstrained)
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, Wanted(*gameObject(), false, verticalFit));
}

} // namespace engine
