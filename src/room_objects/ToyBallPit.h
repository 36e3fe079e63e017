#pragma once
// The ball pit: a toy of the frame full of balls (`BallPitBall`, made before the first frame in rows of
// eight). The pet wades to and fro among them and hops every 1 to 3 s; each landing (and the landing of
// the jump in) scatters the balls near it, a hop with half the push. A tap asks for a high jump, which
// starts once the pet has stood for `jumpDelay` (0.5 s after a landing; at once the very first time)
// and restarts the stay. The pet leaves only on the ground, `timeInToy` after the last tap. A cover
// hides the balls for the first second while they settle. Main thread.
#include <vector>

#include "engine/scene/ObjectHandle.h"
#include "room_objects/ToyBase.h"

namespace engine {
class FieldTable;
class Transform;
} // namespace engine
class BallPitBall;

class ToyBallPit : public ToyBase {
public:
    static const engine::FieldTable& Fields();

    // Balls are laid out in rows of this many, this far apart, from 1 left of the pit.
    static constexpr int kRow = 8;
    static constexpr float kSpacing = 0.3f;
    // Only balls this near the pit are pushed by a landing; a hop pushes them with this share.
    static constexpr float kScatterReach = 2.0f;
    static constexpr float kHopShare = 0.5f;
    // The wading line lies this far behind the snap point.
    static constexpr float kWadeDepth = 1.3f;
    static constexpr float kLandingPause = 0.5f;

    // The ball, an inactive object of the pit's own that each ball is copied from.
    engine::ObjectHandle ballTemplate;
    engine::ComponentHandle<engine::Transform> ballParent;
    int ballCount = 0;
    std::vector<engine::ComponentHandle<BallPitBall>> balls;
    float ballForce = 0;
    float jumpVelocity = 5;
    float lowJumpVelocity = 4;
    float walkDistance = 0.8f;
    float gravity = -9.81f;
    float midairY = 0;
    float walkX = 0;
    int walkDir = 1;
    bool midair = false;
    float velocity = 0;
    float rotationLimit = 15;
    float speedMultiplier = 2;
    bool snapped = false;
    float jumpDelay = 0;
    float lowJumpDelay = 0;
    engine::ObjectHandle ballCover;
    float coverTime = 1;
    bool triggerJump = false;
    bool hadAnimal = false;
    bool isLowJump = false;

    void JumpEnded() override;
    void BeginRemove() override;
    void EquipedUpdate() override;
    void Update() override;
    void OnTouch(const DarnTouchRef& touch) override;

protected:
    void Start() override;

private:
    void WadeAnimation();
    void JumpUp(float speed, bool low);
};
