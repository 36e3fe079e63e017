#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/CanvasRaycastFilter.h"

namespace engine {

class FieldTable;

class RectTransform;

// RectMask2D clips everything drawn below it to its rectangle (the rect's screen bounds, a
// scissor) and lets rays hit only inside it. Mask cuts what is below it to the shape of the graphic
// on its object (a rounded image, a filled sprite) through the stencil, nested masks within each
// other; it draws that graphic unless showMaskGraphic is off. Materials that pass the stencil
// "always" (skeletons) draw unclipped inside a Mask. A Mask with no graphic clips like a
// RectMask2D. Rays hit only inside either's rectangle. Main thread.
class RectMask2D : public Component, public ICanvasRaycastFilter {
public:
    bool IsRaycastLocationValid(Vector2 screenPoint, const RenderCamera* eventCamera) const override;
    RectTransform* rectTransform() const;
};

class Mask : public RectMask2D {
public:
    static const FieldTable& Fields(); // what templates name
    bool showMaskGraphic = true;
};

} // namespace engine
