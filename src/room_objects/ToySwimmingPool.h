#pragma once
// The swimming pool: a toy of the frame with its own little water world. The pet jumps to the snap
// point over the water and drops under 2D physics into the swim ring; when it touches the trigger under
// the ring (`DropWaterCollider`) it is in the water: a splash, the ring bobs, the surface ripples and
// follows the ring, and the ring drifts from one target point to the next (never the one it just
// reached), or follows the player's finger at most 4 units a second with a small splash every 0.85 s.
// A mermaid wears the bare tail (item 0 of its tail category, not recorded) in the water, and the
// trigger sits `mermaidOffset` lower for it. The pet's position is not saved while it is in the pool;
// the jump out never lands left of the pool's edge (`outPoolTrans`). Main thread.
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "room_objects/ToyBase.h"

namespace engine {
class Collider2D;
class FieldTable;
class Rigidbody;
class Transform;
} // namespace engine
class Model;
class WaterPoolEffect;

class ToySwimmingPool : public ToyBase {
public:
    static const engine::FieldTable& Fields();

    static constexpr const char* kLog = "GenerateRandomPos error no enough point!";
    static constexpr const char* kSplash = "Particals/linshi/main/splash";
    static constexpr const char* kSteerSplash = "Particals/linshi/main/splash_s";
    // Near this (in x and y) the ring has reached its target; after this long it gives up on it.
    static constexpr float kReached = 0.2f;
    static constexpr float kGiveUp = 4.0f;
    static constexpr float kSteerVolume = 0.3f;

    engine::ComponentHandle<engine::Collider2D> toyTouchCollider;
    engine::ObjectHandle swimRing;
    engine::ComponentHandle<WaterPoolEffect> _waterPoolEffect;
    std::vector<engine::ComponentHandle<engine::Transform>> randomPosTransList;
    engine::ComponentHandle<engine::Transform> ballContents;
    engine::ComponentHandle<engine::Transform> outPoolTrans;
    float touchSwimmingSpeed = 2;
    std::vector<engine::ObjectHandle> balls;
    engine::Vector3 swimRingOriginalPos;
    engine::ComponentHandle<engine::Rigidbody> swingRigidbody;
    DarnTouchRef touch;
    float autoSwimInterval = 2;
    float delayTime = 0;
    float autoSwimTime = 0;
    engine::ComponentHandle<engine::Transform> randomPosTrans;
    bool _ready = false;
    bool _isTouchMove = false;
    engine::ObjectHandle dropDownTrigger;
    float mermaidOffset = 0.2f;
    engine::Vector3 _animLocalScale{1, 1, 1};
    engine::Vector3 dropDownTriggerLocPos;
    engine::ComponentHandle<Model> _model;
    int _petOrder = 0;
    int _hatOrder = 0;
    float particleTimeInterval = 0.85f;
    float particleTime = 0;

    void Awake() override;
    void BeginEquip(engine::GameObject* obj) override;
    void EndEquip() override;
    void BeginRemove() override;
    void EndRemove() override;
    void EquipedUpdate() override;
    void Update() override;
    void OnTouch(const DarnTouchRef& finger) override;

    void CloseCollider();
    void OpenCollider();
    void AdjustMermaidSwim();
    void RandomSwimming();
    void OnTouchBegin();
    void OnTouchMove();
    void OnTouchEnd();
    void RingWave(float powerX, float powerY, float delay);
    // The pet has reached the trigger under the ring: it is in the water.
    void OnAnimDropWater();
    void PlayAnimDropWaterParticle();
    void PlayClickParticle(engine::Vector3 position);
    static void SetGoZ(engine::GameObject* go, float z);
    void SwimToTouchPos();
    void SwimToPos(engine::Vector3 position);
    void DelayGenRandomPos();
    void GenerateRandomPos();
    static float Length(engine::Vector2 start, engine::Vector2 end) { return (end - start).magnitude(); }
    void LockSwimgRingZ();
    void AddPetPlayTime() { equipedTimer = 0; }
    // The fastest the ring swims.
    float MaxSwimSpeed() const { return touchSwimmingSpeed * 0.1f * 20; }

private:
    void SetSortingOrders(int petOrder, int hatOrder, bool keep);
    engine::Transform* Ring() const;
};

// The trigger under the swim ring: a pet's 2D body touching it has reached the water.
class DropWaterCollider : public engine::Component, public engine::ICollisionReceiver2D {
public:
    static const engine::FieldTable& Fields();

    engine::ComponentHandle<ToySwimmingPool> SwimmingPool;

    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};
