#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class FieldTable;

class Canvas;

// Sets its root canvas's scale factor each layout pass: a constant factor, or one that makes the
// reference resolution fill the screen, blending the width and height ratios logarithmically by
// matchWidthOrHeight (0 width, 1 height). Main thread.
class CanvasScaler : public Component {
public:
    static const FieldTable& Fields(); // what templates name
    enum class ScaleMode {
        ConstantPixelSize = 0,
        ScaleWithScreenSize = 1
    };
    enum class ScreenMatchMode {
        MatchWidthOrHeight = 0,
        Expand = 1,
        Shrink = 2
    };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;
    float referencePixelsPerUnit = 100.0f;

    // The factor for a screen size under the current settings. Pure.
    float ScaleFor(Vector2 screen) const;
    // Called by the canvas's layout pass.
    void Handle(Canvas& canvas) const;
};

} // namespace engine
