/*
 * Lets a screen point through only inside the component's rectangle; without a RectTransform there
 * is no rectangle to test, so every point passes.
 */
#include "engine/ui/Mask.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

RectTransform* RectMask2D::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint, const RenderCamera* eventCamera) const {
    const RectTransform* rt = rectTransform();
    return !rt || RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint, eventCamera);
}

} // namespace engine
