#pragma once
#include <memory>

#include "engine/render/DrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutController.h"

namespace engine {

class FieldTable;

class Sprite;

// A sprite in a UI rectangle: stretched (simple), nine-sliced by the sprite's border, or filled up
// to fillAmount. Without a sprite it is a plain colour block. Main thread.
class Image : public Graphic, public ILayoutElement {
public:
    static const FieldTable& Fields(); // what templates name
    enum class Type {
        Simple = 0,
        Sliced = 1,
        Tiled = 2,
        Filled = 3
    };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float pixelsPerUnitMultiplier = 1.0f;

    float fillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount) { m_fillAmount = Mathf::Clamp01(amount); }

    // The sprite's pixel size in canvas units (its pixels per unit against the canvas's reference).
    void SetNativeSize() override;
    // The sprite's size in canvas units (0 without a sprite), for fitters.
    float preferredWidth() const override;
    float preferredHeight() const override;
    void PopulateDraw(DrawList& list, const DrawSettings& settings, Color tint) const override;

private:
    float pixelsPerCanvasUnit() const;
    float m_fillAmount = 1.0f;
};

} // namespace engine
