#pragma once
// The frame of every toy and dress station a pet uses. It takes one pet at a time: the pet jumps in along
// an arc (2/3 s), stays while the toy plays with it, jumps back out to where it came from and walks on;
// then it refuses every toy of the same kind for its cooldown. A pet gets in when the player drops it on
// the toy (it then earns one heart as it leaves) or when it bumps into the toy by itself.
//
// The toys change the play between the jump in and the jump out by overriding the operations below, which
// are declared in the order the toys rely on; an override that adds to the frame calls the frame's
// version itself, before or after its own steps. The pet and its object are kept by handle only while
// the pet is in, so a pet that is gone reads as absent. Main thread: per-frame and physics steps.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics3d/Collision.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/skeleton/TrackEntry.h"
#include "room_objects/DarnTouch.h"
#include "room_objects/ToyType.h"
#include "world/AnimalState.h"

namespace engine {
class Animator;
class Collider;
class FieldTable;
class Transform;
} // namespace engine
class AnimalBehaviour;
class HoverFeedback;
class RigAnimationsController;
struct RigAni;

enum class ToyState : int {
    Empty = 0,
    Equipping = 1,
    Equipped = 2,
    Removing = 3,
    // The pet has just left; Empty again on the next frame.
    Removed = 4,
};

enum class EquipType : int {
    // The pet came by itself.
    Auto = 0,
    // Dropped or thrown in, or the player took over the play.
    Force = 1,
};

// The argument that picks a dress station's own tap (see OnTouch below).
struct StationTap {};

class ToyBase : public engine::Component, public engine::ICollisionReceiver {
public:
    static const engine::FieldTable& Fields();

    // A jump lasts 1 / kJumpSpeed seconds; the landing squat starts at kLandingAt of it.
    static constexpr float kJumpSpeed = 1.5f;
    static constexpr float kLandingAt = 0.85f;
    // The pet's movement track runs this fast from the take-off on.
    static constexpr float kJumpTimeScale = 2.0f;

    // Which operation ran, and whose part of it (the frame's or the toy's own): what a probe records.
    struct SlotCall {
        int slot = 0;
        bool frame = true;
        friend bool operator==(const SlotCall&, const SlotCall&) = default;
    };

    engine::ObjectHandle rigObject;
    ToyType toy_type = ToyType::Plane;
    engine::ComponentHandle<engine::Transform> toySnapPosition;
    float jumpSpeed = 1;
    float jumpHeight = 2;
    float timeInToy = 5;
    int zOrderInToy = 2;
    float jumpTime = 0;
    engine::Vector3 startPos;
    bool freezeRotation = false;
    bool playEquipLand = true;
    ToyState state = ToyState::Empty;
    EquipType equipType = EquipType::Auto;
    float equipedTimer = 0;
    float coolDownTimer = 0;
    float coolDownTime = 5;
    engine::Vector3 beginPos;
    engine::ComponentHandle<AnimalBehaviour> animal;
    engine::ObjectHandle animalObject;
    int clickCounter = 0;
    float smoothTime = 0;
    float smoothAngleVelocity = 0;
    std::shared_ptr<RigAnimationsController> animController;
    engine::ComponentHandle<engine::Animator> animator;
    engine::ComponentHandle<engine::Collider> myCollider;
    AnimalJumpState jumpState = AnimalJumpState::InAir;
    engine::TrackEntry animationTrack;
    bool selfEquipped = true;
    bool jump = false;
    bool useHoverFeedback = true;
    float beginPlayAnimalDuration = 0;
    std::string itemInteractiveKey;
    engine::ComponentHandle<HoverFeedback> hoverFeedback;

    // When set, every operation below appends what ran to it.
    std::vector<SlotCall>* probe = nullptr;

    // ---- the operations, in their fixed order ----
    // 1: at creation.
    void Awake() override;
    // 2, 3: the toy's own animation.
    virtual void BeginToyAnimation();
    virtual void StopToyAnimation();
    // 4: a pet that should get in: dropped by the player (selfEquipped false) or come by itself.
    virtual void EquipToy(AnimalBehaviour* pet, bool selfEquipped);
    // 5: the jump in starts; obj is the pet's object.
    virtual void BeginEquip(engine::GameObject* obj);
    // 6: the jump in touched down.
    virtual void JumpEnded();
    // 7: every frame of the jump in.
    virtual void updateAnimalDirection();
    // 8: the pet settles in.
    virtual void EndEquip();
    // 9, 10, 11: the jump out starts, one frame of it, the pet is handed back to the room.
    virtual void BeginRemove();
    virtual void Removing();
    virtual void EndRemove();
    // 12: one frame of the stay.
    virtual void EquipedUpdate();
    // 13: the frame after the pet left.
    virtual void RemovedUpdate();
    // 14: each frame, by state.
    void Update() override;
    // 15: a tap on the toy (from the touch router, or passed on by the pet in it).
    virtual void OnTouch(const DarnTouchRef& touch);
    // 16, 17: a 3D collision begins on the toy (or its collision relay), or lasts.
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;

    // After the seventeen: a dress station's own tap, which the touch router calls for the stations'
    // touch kinds. A station fills this in and leaves the toy tap above alone, so a station's tap never
    // bounces it through the toy frame's hover.
    virtual void OnTouch(const DarnTouchRef& touch, StationTap) { (void)touch; }

    // ---- the frame's own steps ----
    // One frame of the jump in.
    void Equiping();
    // One step along the arc from startPos to end; true at its end.
    bool AnimateFromTo(engine::Vector3 start, engine::Vector3 end, float rotation);
    // The heart for a pet the player put in.
    void addHeart();
    void SetEmpty() { state = ToyState::Empty; }

protected:
    // Records a part of an operation for a probe.
    void Probe(int slot, bool frame) {
        if (probe) probe->push_back({slot, frame});
    }
    // The pet in the toy, or none.
    AnimalBehaviour* Pet() const;
    // Plays one of the pet's animations on its own track; an invalid entry when it plays none.
    static engine::TrackEntry PlayPet(AnimalBehaviour* pet, const RigAni& ani, bool loop);
    // The 2D collider that takes drops and taps, on the hover feedback's object.
    void SetDropColliderEnabled(bool on);
    // A contact that may take a pet in by itself: the pet, or none when it is refused.
    AnimalBehaviour* ContactPet(const engine::Collision& collision) const;
    engine::Vector3 SnapPosition() const;
    // The take-off of a jump in or out, once the squat before it is over; false while the frame's jump
    // step has nothing more to do (waiting, just taken off, or the pet gone and the toy freed).
    bool TakeOff(AnimalBehaviour* pet);
};
