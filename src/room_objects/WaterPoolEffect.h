#pragma once
// The pool's water surface: it feeds the ripple material its standing wave every frame and, after a
// drop, rings spreading from the drop's spot that fade out over `duration` (or keep their strength and
// move with the object they follow, the swim ring). Tests and the pool read the values back from the
// material. Main thread.
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class FieldTable;
class Material;
} // namespace engine

class WaterPoolEffect : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    // The one tween that fades a drop's rings; a new drop or a follow replaces it.
    static constexpr const char* kDropTweenId = "WaterDropEffect";

    float TimeX = 1;
    // The surface's material; the renderer's own when the template leaves it out.
    std::shared_ptr<engine::Material> _material;
    float WaveIntensity = 32;
    float Distortion = 0.3f;
    bool enableEffect = false;
    float CenterX = 0;
    float CenterY = 0;
    float DropWaveIntensity = 1;
    float DropDistanceScale = 1;
    int DropNumberOfWaves = 5;
    int BaseDropWaveIntensity = 1;
    bool attenuation = true;
    float duration = 2.5f;
    engine::ObjectHandle followGo;
    engine::ObjectHandle waterGo;

    // Rings from a room point; they fade out when `attenuation` is set.
    void WaterDrop(engine::Vector3 position);
    // Rings at full strength that move with go until StopFollow.
    void WaterFollow(engine::GameObject* go);
    void StopFollow() { followGo = {}; }
    void DropAttenuation();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // The centre of the rings in the material's space, from a room point.
    void CenterAt(engine::Vector3 position);
};
