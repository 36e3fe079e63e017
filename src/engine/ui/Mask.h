#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/CanvasRaycastFilter.h"

namespace engine {

class RectTransform;

// Clips everything drawn below it to its rectangle and lets rays hit only inside it. The clip is
// rectangular in screen space (the rect's screen bounds). Mask draws its own graphic unless
// showMaskGraphic is off; RectMask2D has none. Main thread.
class RectMask2D : public Component, public ICanvasRaycastFilter {
public:
    bool IsRaycastLocationValid(Vector2 screenPoint, const RenderCamera* eventCamera) const override;
    RectTransform* rectTransform() const;
};

class Mask : public RectMask2D {
public:
    bool showMaskGraphic = true;
};

} // namespace engine
