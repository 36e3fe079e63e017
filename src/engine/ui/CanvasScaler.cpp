/*
 * Computes a canvas's scale factor from its pixel size and hands it over together with the
 * reference pixels per unit.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"

namespace engine {

float CanvasScaler::ScaleFor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    float rw = screen.x / referenceResolution.x, rh = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(rw, rh);
    case ScreenMatchMode::Shrink: return std::max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    float m = Mathf::Clamp01(matchWidthOrHeight);
    // Averaging the logarithms makes doubling and halving cancel out: ratios 2 and 0.5 at a match
    // of 0.5 give 1, where a plain average would give 1.25.
    return std::pow(2.0f, std::log2(rw) * (1 - m) + std::log2(rh) * m);
}

void CanvasScaler::Handle(Canvas& canvas) const {
    canvas.SetScaleFactor(ScaleFor(canvas.screenSize()));
    canvas.referencePixelsPerUnit = referencePixelsPerUnit;
}

} // namespace engine
