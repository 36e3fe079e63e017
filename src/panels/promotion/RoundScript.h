#pragma once
// Gives the rounded image on its object one corner radius for all four corners, adding the image when
// the object has none. Main thread.
#include "engine/scene/Component.h"

namespace engine {
class FieldTable;
class RoundCornerRawImage;
} // namespace engine

class _RoundScript : public engine::Component {
public:
    float radius = 10;
    static const engine::FieldTable& Fields();

    // Stores the radius and writes it into the image.
    void SetRadius(float value);
    engine::RoundCornerRawImage* image();

protected:
    void Awake() override;
};
