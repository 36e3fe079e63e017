#pragma once
// The small parts of the jumper scene and its templates: the pet's sensor, the camera fit for 4:3
// screens, the platforms (plain, collapsing, cracked, false), the flying obstacles (balloons and
// meteors crossing the screen back and forth), the coin and gift markers that follow the world shift,
// a growing ball, a rocket, the parallax background and a few plain records. Each reaches the running
// game through JumperControllerV2::instance(). Main thread only.
#include <string>
#include <vector>

#include "engine/json/FieldReflection.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/tween/Tween.h"
#include "world/WorldTypes.h"

namespace engine {
class Camera;
class MeshRenderer;
class Rigidbody2D;
class SpriteRenderer;
class Transform;
} // namespace engine

enum class JumperMoveSpeeds : std::int32_t {
    Slow = 0,
    Normal = 1,
    Fast = 2
};
enum class JumperObstacleType : std::int32_t {
    Balloon = 0,
    Meteor = 1
};

// On the pet: every trigger that reaches it is an obstacle and makes it fall.
class JumperAnimal : public engine::Component, public engine::ICollisionReceiver2D {
public:
    static const engine::FieldTable& Fields();
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

// Fits the camera and the ground to 4:3 screens; other screens keep the scene's settings.
class JumperCamera : public engine::Component {
public:
    static constexpr float kFourToThree = 1.3333334f;
    engine::ComponentHandle<engine::Camera> mainCam;
    float camSize = 10;
    float yAdjust = -1;
    float groundScaleAdjust = 1.2f;
    engine::ObjectHandle groundObj;

    static const engine::FieldTable& Fields();

protected:
    void Awake() override;
};

class JumperPlatformV2 : public engine::Component {
public:
    bool isCorrectPath = false;
    bool isTrampoline = false;
    bool isBroken = false;
    bool isFake = false;
    bool isCollapsing = false;
    float collapseTime = 0;
    std::vector<engine::ComponentHandle<engine::Rigidbody2D>> brokenParts;
    engine::ComponentHandle<engine::SpriteRenderer> spriteRend;
    float breakTorque = 10;
    float breakImpulse = 1;
    float collapseTimeStart = 0;
    bool broken = false;
    std::vector<bool> isPartBroken;
    engine::ObjectHandle gift;
    engine::ObjectHandle coin;
    bool hasAnimal = false;

    static const engine::FieldTable& Fields();

    void BreakPart(int index);
    void Break() { broken = true; }

protected:
    void Awake() override;
    void Update() override;
};

class JumperObstacle : public engine::Component {
public:
    engine::ObjectHandle particlePrefab;
    JumperMoveSpeeds moveSpeed = JumperMoveSpeeds::Normal;
    JumperObstacleType obstacleType = JumperObstacleType::Balloon;
    engine::ComponentHandle<engine::MeshRenderer> meshRenderer;
    engine::ObjectHandle pivot;
    engine::Tween tweener;
    float fastSpeed = 5.5f;
    float normalSpeed = 5;
    float slowSpeed = 4;
    float cosTime = 0;
    Direction direction = Direction::Right;
    float rotationSpeed = 1;

    static const engine::FieldTable& Fields();

    // The crossing's ends: mirrored, then back the other way.
    void OnComplete();
    void FlipObject();
    void Destroy();
    // Seconds of one crossing for the speed class.
    float CrossingTime() const;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

// Coins and gift boxes are not children of their platforms: they register with the world shift.
class JumperCoinV2 : public engine::Component {
public:
    bool taken = false;
    engine::ObjectHandle takeCoinsEffects;
    static const engine::FieldTable& Fields();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class JumperEffectV2 : public engine::Component {
public:
    engine::Tween tweener;
    static const engine::FieldTable& Fields();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

class JumperFlyingBall : public engine::Component {
public:
    float scaleVel = 0;
    float scale = 0;
    float smoothTime = 0.1f;
    static const engine::FieldTable& Fields();

protected:
    void Start() override;
    void Update() override;
};

class JumperRocket : public engine::Component {
public:
    float speed = 1;
    static const engine::FieldTable& Fields();

protected:
    void Update() override;
};

struct BackgroundLayer {
    float distance = 5;
    float distanceFromCam = 25;
    static const engine::FieldTable& Fields();
};

// A stretch of parallax background shown around the world-shift chunk it belongs to.
class BackgroundChunk : public engine::Component {
public:
    std::vector<BackgroundLayer> layers;
    float realY = 0;
    int chunkIndex = 0;
    int visibilityDistance = 2;
    bool active = false;
    bool handOverHand = false;
    static const engine::FieldTable& Fields();

protected:
    void Update() override;

private:
    void ShowChildren(bool shown);
};

class Coin : public engine::Component {
public:
    float time = 0;
    int amount = 0;
    engine::Vector3 origin;
    static const engine::FieldTable& Fields();
};

struct PrefabsPlatform {
    std::string itemPrefabPath;
};
struct ObstaclePlatform {
    std::string obstacleitemPath;
};
struct RewardData {
    int score = 0;
    int highscore = 0;
    int coinsCollected = 0;
    AnimalTypes skinName{};
};
