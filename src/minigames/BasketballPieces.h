#pragma once
// The parts of the basketball scene that its page (P004Basketball) drives: the cannon that takes a pet
// in with a hop, sweeps its barrel up and down with a dotted flight line and fires on a tap; the basket
// that moves to its level's place and then up and down or sideways; the pet-ball that turns physics
// contacts into basket, net, floor and end-of-shot events; the trophy progress bar; the camera shake
// of a shot. Main thread only: frame updates, tweens and the physics module's contact messages.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics3d/Collision.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class BoxCollider2D;
class Transform;
} // namespace engine

class CameraShake : public engine::Component {
public:
    engine::ObjectHandle camTransform;
    float shakeDuration = 0;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1;
    engine::Vector3 originalPos;

    static const engine::FieldTable& Fields();
    void Shake(float duration) { shakeDuration = duration; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
};

class Cannon : public engine::Component {
public:
    enum class CannonState : std::int32_t {
        None = 0,
        Loading = 1,
        Loaded = 2,
        Running = 3,
        Fired = 4
    };

    float minAngle = 20;
    float maxAngle = 70;
    engine::ComponentHandle<engine::BoxCollider2D> cannonCollider2D;
    float shootForce = 10;
    engine::ObjectHandle cannonRotateGo;
    engine::ObjectHandle linePoint;
    engine::ObjectHandle pointContent;
    engine::ObjectHandle shootTransform;
    engine::ObjectHandle equippedTransform;
    engine::ComponentHandle<CameraShake> cameraShake;
    engine::ObjectHandle currentBullet;
    float cannonRotateSpeed = 1;
    int pointCount = 20;
    float pointDistance = 4;
    std::vector<engine::ObjectHandle> _points;
    float _animJumpTime = 0;
    float _rotateTimeCount = 0;
    CannonState _cannonState = CannonState::None;
    std::function<void()> onCannonClickShoot;
    float oldPointDistance = 4;
    bool dynamicPointLength = false;
    int _baseBulletOrder = 0;
    int _bulletSortingOrder = 0;
    float _jumpTimeScale = 1;
    bool editorShowLine = false;

    static const engine::FieldTable& Fields();

    void SetUpBullet(engine::GameObject* bullet);
    void Shoot();
    void AimTarget();
    void ShowPointLine();
    void HidePointLine();
    static void SetBulletOrder(engine::GameObject* bullet, int sorting);
    static engine::Vector3 Parabola(engine::Vector3 start, engine::Vector3 end, float height, float t);

    // The barrel's aim in degrees after `seconds` of aiming (one sweep each way in 10 s at speed 1).
    float AngleAt(float seconds) const;
    // Where the dots of the flight line go, from the launch point along the launch direction.
    std::vector<engine::Vector3> PointPositions() const;

protected:
    void Awake() override;
    void Update() override;

private:
    void PlacePoints();
    float m_turnVelocity = 0;
};

class Basketry : public engine::Component {
public:
    enum class RewardType : std::int32_t {
        Gift = 0,
        Coin = 1
    };
    enum class HoopPosition : std::int32_t {
        Top = 0,
        Middle = 1,
        Bottom = 2
    };
    enum class HoopSize : std::int32_t {
        Small = 0,
        Medium = 1,
        Large = 2
    };
    enum class HoopMoveType : std::int32_t {
        None = 0,
        VerticalSlow = 1,
        VerticalFast = 2,
        HorizontalSlow = 3,
        HorizontalFast = 4
    };
    struct BasketballLevelData {
        int level = 0;
        int coinValue = 1;
        RewardType rewardType = RewardType::Coin;
        HoopPosition basketPosition = HoopPosition::Middle;
        HoopSize basketSize = HoopSize::Medium;
        HoopMoveType basketMovement = HoopMoveType::None;
        static const engine::FieldTable& Fields();
    };

    static constexpr float kSlowSpeed = 0.6f;
    static constexpr float kFastSpeed = 1.2f;

    engine::ObjectHandle basketryXMoveGo;
    engine::ObjectHandle basketryYMoveGo;
    float basketryXMoveMin = 1;
    float basketryXMoveMax = 1;
    float basketryTopY = 0;
    float basketryMiddleY = 0;
    float basketryBottomY = 0;
    std::array<std::string, 3> _nets{"net_small", "net_medium", "net_big"};
    engine::ObjectHandle _currentNet;
    engine::ObjectHandle _frontRotateAnimTrans;
    HoopMoveType _hoopMoveType = HoopMoveType::None;
    std::function<void()> OnBasketryCompleteInit;
    BasketballLevelData _levelData;
    bool _positiveDir = true;
    bool _startMove = false;

    static const engine::FieldTable& Fields();

    void SetUp(const BasketballLevelData& levelData);
    void PlayNetShake();
    void GetGiftHeart();
    void SetUpPosition();
    float GetRandomPosX() const;

protected:
    void Awake() override;
    void Update() override;

private:
    void StartMovement();
    engine::GameObject* Child(const std::string& name) const;
};

class PetBullet : public engine::Component, public engine::ICollisionReceiver {
public:
    bool _isTopThrough = false;
    bool _isBottomThrough = false;
    bool _success = false;
    bool _enableTrigger = false;
    std::function<void()> OnShootSuccess;
    std::function<void()> OnShootFailed;
    std::function<void()> OnShoot;
    std::function<void()> OnColliderNetFront;
    std::function<void()> OnColliderBottom;
    std::function<void()> OnSetUpComplete;
    std::function<void(engine::Vector3)> OnColliderFloor;
    bool EnableGroundCheck = false;
    int _groundCheckCount = 3;
    int _curGroundCollisionCount = 0;

    static const engine::FieldTable& Fields();

    void Init();
    bool IsSuccess() const { return _success; }

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    void GroundCheck(engine::Collider* other);
};

class PetProgressBar : public engine::Component {
public:
    static constexpr const char* kMoveId = "PetProgress_Move";

    float MoveTime = 0.5f;
    float maxWidth = 0;
    int max = 0;
    int progress = 0;
    engine::ObjectHandle pet;
    engine::ObjectHandle content;
    engine::ObjectHandle Separator;
    engine::ObjectHandle gift;
    std::vector<engine::ObjectHandle> progressSeparatorList;
    engine::Vector3 defaultPosition;

    static const engine::FieldTable& Fields();

    void Init(int max, const std::string& giftName, int progress);
    bool IsComplete() const { return progress >= max; }
    void AddProgress();

protected:
    void Awake() override;

private:
    void Prepare();
    bool m_prepared = false;
};
