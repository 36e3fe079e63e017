#include "foundation/GameViewLayerScalar.h"

#include "engine/scene/Transform.h"
#include "engine/ui/CanvasScaler.h"

void GameViewLayerScalar::ApplyScale() {
    const engine::CanvasScaler* canvas = referenceCanvas.Get();
    if (canvas == nullptr) return;
    transform()->SetLocalScale(canvas->transform()->localScale() * 100.0f);
}
