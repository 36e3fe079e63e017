/*
 * Copies a canvas's scale to a world layer and reads the canvas's width, both through the same
 * handle, which may be empty.
 */
#include "foundation/GameViewLayerScalar.h"

#include "engine/scene/Transform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

void GameViewLayerScalar::ApplyScale() {
    const engine::CanvasScaler* canvas = referenceCanvas.Get();
    if (canvas == nullptr) return;
    // A canvas scaled to 0.01 gives the layer a scale of 1.
    transform()->SetLocalScale(canvas->transform()->localScale() * 100.0f);
}

float GameViewLayerScalar::ReferenceCanvasWidth() const {
    const engine::CanvasScaler* canvas = referenceCanvas.Get();
    const auto* rect = canvas ? dynamic_cast<const engine::RectTransform*>(canvas->transform()) : nullptr;
    return rect ? rect->rect().width : 0.0f;
}
