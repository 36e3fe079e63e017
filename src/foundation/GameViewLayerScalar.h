#pragma once
// Scales a world layer to match the UI canvas: the layer takes the canvas's local scale times 100 (the
// canvas's units per pixel back to world units). `referenceCanvas` is the canvas's scaler component,
// so the room's borders can read the canvas's rectangle width from the same reference. Main thread.
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class FieldTable;
class CanvasScaler;
}

class GameViewLayerScalar : public engine::Component {
public:
    engine::ComponentHandle<engine::CanvasScaler> referenceCanvas;
    // The fields object templates set (see FoundationTypes).
    static const engine::FieldTable& Fields();

    // Takes the canvas's scale now (also done when created and when it starts).
    void ApplyScale();
    // The width of the canvas's rectangle in canvas units (what the room's borders measure against);
    // 0 without a canvas or when its object is not a UI rectangle.
    float ReferenceCanvasWidth() const;

protected:
    void Awake() override { ApplyScale(); }
    void Start() override { ApplyScale(); }
};
