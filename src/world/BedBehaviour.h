#pragma once
// A bed of the room with one or more seats. A grown pet gets into a free seat with a small jump, either by
// itself (it touched the bed with its sleep meter empty, through the bed's collision relay) or because the
// player dropped it there; it lies under a countdown and looping sleep marks, longer the more grown pets
// the room has, and jumps out when the countdown ends or the player taps it. A pet the player put in earns
// a heart as it leaves, unless the bed's one self-load flag says otherwise. Seats are saved, so a sleeper
// is back in bed at the next start, or free once its time is over.
//
// Save keys of seat s of a bed of type b join the numbers with no separator ("BedSeat" + s + b), so bed
// types are distinct single digits and a bed has at most 9 seats. Main thread.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics3d/Collision.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "room_objects/DarnTouch.h"

namespace engine {
class FieldTable;
}
class AnimalBehaviour;
class HoverFeedback;
class Timer;
class ZZZ;

// The seat a bed gives a pet: which one, whether its countdown shows, and whether the pet walked in.
struct BedSeatData {
    int seat = 0;
    bool showTimer = true;
    bool enterOnCollision = false;
};

class BedBehaviour : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    static constexpr float kCooldownSeconds = 60.0f;
    // A jump takes 1 / kJumpSpeed seconds.
    static constexpr float kJumpSpeed = 1.5f;
    static constexpr float kLandingAt = 0.85f;

    // One per seat; the arrays are of equal length.
    std::vector<engine::ComponentHandle<Timer>> timers;
    std::vector<engine::ComponentHandle<ZZZ>> zzzs;
    std::vector<engine::ObjectHandle> animalPositions;
    std::vector<engine::ComponentHandle<AnimalBehaviour>> animals;
    engine::ComponentHandle<HoverFeedback> hoverFeedback;
    int bedType = 0;
    float jumpHeight = 1;
    engine::Vector3 startPos;
    float smoothAngleVelocity = 0;
    float smoothTime = 0.1f;
    bool isSelfLoad = true;
    std::string itemInteractiveKey;

    // The seat's save keys.
    std::string ActiveKey(int seat) const;
    std::string EndKey(int seat) const;
    std::string StartKey(int seat) const;
    std::string AnimalKey(int seat) const;
    std::string SelfKey(int seat) const;

    // How long a pet sleeps with `grownPets` grown pets in the room, in seconds.
    static int SleepSeconds(int grownPets);

    bool IsSeatEmpty(int seat) const;
    // The pet's bedData is set; equipLoad puts it straight into the lying state (at load).
    void BeginEquip(AnimalBehaviour* pet, bool equipLoad, bool isSelfLoad);
    // The pet wakes now (a tap on it or on its countdown).
    void CompleteSleepTime(AnimalBehaviour* pet);
    Timer* getTimer(const AnimalBehaviour* pet) const;
    // The bed reacts to dragged characters only while every seat is free.
    void TryEnableHoverFeedback();
    // A new touch on the bed, from the touch router: the bed bounces when it ends as a tap.
    virtual void OnTouch(const DarnTouchRef& touch);
    // A 3D collision began on the bed's relay (only for a pet whose sleep meter is empty).
    void CollisionEnter(const engine::Collision& collision);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void RestoreSeats();
    void RestoreSeat(int seat);
    void ShowSeat(int seat, bool on);
    void PerformJump(AnimalBehaviour* pet, engine::Vector3 from, engine::Vector3 to, int finalState);
    bool AnimateFromTo(AnimalBehaviour* pet, engine::Vector3 from, engine::Vector3 to, float rotation);
    void UpdateEquiped(AnimalBehaviour* pet);
    void FinalizeEquip(AnimalBehaviour* pet);
    void BeginRemove(AnimalBehaviour* pet);
    void FinalizeRemove(AnimalBehaviour* pet);
    void LieDown(AnimalBehaviour* pet);
    void SetWidgetPet(int seat, AnimalBehaviour* pet);
    engine::Vector3 SeatPosition(int seat) const;
    int SeatCount() const { return int(timers.size()); }

    bool m_restored = false;
};
