#pragma once
// One ball of the ball pit. It takes one of the pit's colours before its first frame, falls under a
// gravity of its own that also pulls it towards the back of the pit (`myDriSize`), and when it has been
// thrown farther than `returnDistance` from the pit it is put back in after `returnTime` (each ball a
// little sooner or later, so they do not all drop back together). Main thread.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class FieldTable;
class Material;
class RendererComponent;
class Rigidbody;
class Transform;
} // namespace engine

class BallPitBall : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    // How far the return time of one ball may differ from `returnTime`, either way.
    static constexpr float kReturnSpread = 0.25f;

    float forceRatio = 0.01f;
    engine::ComponentHandle<engine::Rigidbody> rb;
    engine::ComponentHandle<engine::RendererComponent> mr;
    std::vector<std::shared_ptr<engine::Material>> mats;
    float lastZ = 0;
    engine::ComponentHandle<engine::Transform> pit;
    float returnTime = 3;
    float returnDistance = 2;
    float returnTimer = 0;
    engine::Vector3 myGravity;
    float myDriSize = 3;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};
