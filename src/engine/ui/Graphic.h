#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderCamera.h"
#include "engine/scene/Component.h"

namespace engine {

class FieldTable;

class Canvas;
class Material;
class RectTransform;

// Something a canvas draws and pointer rays can hit: a colour, a material and a rectangle. The
// canvas draws its graphics in hierarchy order (later siblings and children on top); the graphic
// raycaster hits the topmost one with raycastTarget under the pointer. Main thread.
class Graphic : public Component {
public:
    static const FieldTable& Fields(); // what templates name
    Color color = Color::white();
    bool raycastTarget = true;
    std::shared_ptr<Material> material; // null: the default UI material

    // Its object's RectTransform (added when the graphic is); the nearest enabled canvas above it.
    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // Whether a ray at this screen point may hit it: inside its rect, through every mask and canvas
    // group above it. Does not check enabled or raycastTarget (the raycaster does).
    virtual bool Raycast(Vector2 screenPoint, const RenderCamera* eventCamera) const;
    // Adds its draw items. `settings` carries the canvas's sorting and any clip; `tint` the
    // canvas groups' alpha (multiply into the colour). The canvas calls it in the Render stage.
    virtual void PopulateDraw(DrawList& list, const DrawSettings& settings, Color tint) const;
    // Makes the rect the size of the content at one pixel per canvas unit, where that means something.
    virtual void SetNativeSize() {}

protected:
    void Awake() final;
};

} // namespace engine
