/*
 * Tips a beam between two seated pets and throws one of them up each time the beam reaches its
 * limit. ToySeesaw drives this in fixed steps: with both seats Equipped the beam turns until rot
 * passes rotationLimit, then it stands still while the tossed pet flies, and the landing flips
 * side so that the beam turns back. Each ToySeesawBase is a toy of its own that runs the ToyBase
 * frame for its pet, passes taps on to the seesaw and uses the seesaw's side to decide when its
 * stay counts.
 */
#include "room_objects/ToySeesaw.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "room_objects/HoverFeedback.h"
#include "shell/Common.h"
#include "world/AnimalBehaviour.h"
#include "world/World.h"

using engine::Vector3;

const engine::FieldTable& ToySeesaw::Fields() {
    using T = ToySeesaw;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("side", &T::side)
                                            .Add("rotationLimit", &T::rotationLimit)
                                            .Add("speedMultiplier", &T::speedMultiplier)
                                            .Add("pivotTransform", &T::pivotTransform)
                                            .Add("jumpVelocity", &T::jumpVelocity)
                                            .Add("gravity", &T::gravity)
                                            .Add("jumpHeight", &T::jumpHeight)
                                            .Add("seats", &T::seats)
                                            .Add("trickRotations", &T::trickRotations);
    return t;
}

ToySeesawBase* ToySeesaw::Seat(int i) const {
    return i >= 0 && i < int(seats.size()) ? seats[std::size_t(i)].Get() : nullptr;
}

void ToySeesaw::Start() {
    rot = -rotationLimit;
    if (engine::Transform* beam = pivotTransform.Get()) beam->SetLocalEulerAngles({0, 0, -rotationLimit});
}

void ToySeesaw::FixedUpdate() {
    auto equipped = [](const ToySeesawBase* s) { return s != nullptr && s->state == ToyState::Equipped; };
    const bool both = equipped(Seat(0)) && equipped(Seat(1));
    const int tossed = TossedSeat();
    ToySeesawBase* seat = Seat(tossed);
    // Without an equipped pet in the tossed seat the whole step is skipped, so the other pet isn't
    // placed either.
    if (!equipped(seat)) return;
    const float dt = engine::Time::fixedDeltaTime();
    AnimalBehaviour* flyer = seat->animal.Get();
    AnimalAnimationsList* list = flyer ? flyer->animList.Get() : nullptr;
    // A flight goes on even if the other seat empties on the way; only the turning of the beam
    // needs both.
    if (midair) {
        jumpTimer += dt;
        midairY = World::Parabola({}, {}, jumpHeight, jumpTimer).y;
        // The flight lasts one second, so a trick of 360 stands at 180 after half a second; the
        // landing sets the angle to 0.
        animalRotation = trickRotation * jumpTimer;
        if (jumpTimer >= 1) {
            animalRotation = 0;
            midairY = 0;
            midair = false;
            side = -side;
            if (list) flyer->PlayAnimation(list->Idle, true);
        }
    } else if (both) {
        if (engine::Transform* beam = pivotTransform.Get()) beam->SetLocalEulerAngles({0, 0, rot});
        rot += dt * speedMultiplier * float(side);
        // With a limit of 20, a speedMultiplier of 50 and steps of 0.02 s the beam turns 1 degree
        // a step. It gets from -20 to 20 in 40 steps; the next one makes 21, which throws the pet
        // and is set back to 20, so the way back starts exactly at the limit.
        if (std::fabs(rot) > rotationLimit) {
            midairY = 0;
            jumpTimer = 0;
            midair = true;
            trickRotation = queuedTrickRotation;
            queuedTrickRotation = 0;
            rot = rotationLimit * float(side);
            if (list) {
                flyer->ResetTrack(list->TrackEmotion);
                flyer->ResetTrack(list->TrackMovement);
                flyer->PlayAnimation(list->InTheAir, true);
            }
            Common::PlaySoundEffect3D(gameObject(), "Main:018", false, 1, 20, 1, 0, 0);
        }
    }
    for (int i = 0; i < 2; ++i) {
        ToySeesawBase* s = Seat(i);
        // A pet still jumping in or out is moved by the frame's arc, and placing it here would
        // fight that.
        if (!equipped(s)) continue;
        AnimalBehaviour* pet = s->animal.Get();
        if (pet == nullptr) continue;
        // The seat chosen at the start of the step, even when this step's landing turned the beam.
        const bool isTossed = i == tossed;
        Vector3 at = s->transform()->position() + Vector3::up() * kSeatLift;
        if (isTossed) at = at + Vector3::up() * midairY;
        pet->transform()->SetPosition(at);
        pet->transform()->SetRotation(isTossed ? engine::Quaternion::Euler({0, 0, animalRotation})
                                               : engine::Quaternion::identity());
    }
}

void ToySeesaw::OnTouch(const DarnTouchRef& touch) {
    engine::Random& random = engine::Random::Shared();
    // Starts the stay over for each seated pet at a random point in its first second: of a 5 s
    // stay, 4 to 5 s are left, and the two pets need not leave together.
    for (int i = 0; i < 2; ++i)
        if (ToySeesawBase* s = Seat(i); s && s->state == ToyState::Equipped) s->equipedTimer = random.Range(0.0f, 1.0f);
    for (int i = 0; i < 2; ++i) {
        ToySeesawBase* s = Seat(i);
        // The first seat that isn't Equipped takes the tap and ends the search, so a trick is
        // queued only when no such seat is found.
        if (s == nullptr || s->state == ToyState::Equipped) continue;
        if (HoverFeedback* feedback = s->hoverFeedback.Get()) {
            feedback->HoldByTouch(touch);
            feedback->hovering = true;
        }
        return;
    }
    if (!trickRotations.empty()) queuedTrickRotation = random.Element(trickRotations);
}

// ---- the seats ----

const engine::FieldTable& ToySeesawBase::Fields() {
    using T = ToySeesawBase;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Inherit<ToyBase>()
                                            .Add("seesaw", &T::seesaw)
                                            .Add("side", &T::side)
                                            .Add("colidableColl", &T::colidableColl);
    return t;
}

void ToySeesawBase::SetColliderEnabled(bool on) {
    if (engine::Collider2D* c = colidableColl.Get()) c->SetEnabled(on);
}

// Called with opposite amounts, this moves the pet's origin and leaves its picture in place: with
// a lift of 1 the object goes from y 3 to 4 while its first child sits at -1, still at 3. The pet
// then turns about the raised point. childY replaces the child's local position and isn't added to
// it.
void ToySeesawBase::LiftPet(float dy, float childY) {
    engine::GameObject* obj = animalObject.Get();
    if (obj == nullptr) return;
    engine::Transform* t = obj->transform();
    t->SetPosition(t->position() + Vector3::up() * dy);
    if (t->childCount() > 0) t->GetChild(0)->SetLocalPosition(Vector3::up() * childY);
}

void ToySeesawBase::EquipedUpdate() {
    Probe(12, false);
    const ToySeesaw* owner = seesaw.Get();
    // The stay stands still while the seesaw's side equals this seat's, so the pet can't time out
    // then. Each landing flips the seesaw's side and with it which seat is counting.
    if (owner != nullptr && side == owner->side) return;
    ToyBase::EquipedUpdate();
}

void ToySeesawBase::OnTouch(const DarnTouchRef& touch) {
    Probe(15, false);
    if (ToySeesaw* owner = seesaw.Get()) owner->OnTouch(touch);
}

void ToySeesawBase::EndEquip() {
    Probe(8, false);
    SetColliderEnabled(false);
    ToyBase::EndEquip();
    LiftPet(ToySeesaw::kSeatLift, -ToySeesaw::kSeatLift);
}

void ToySeesawBase::BeginRemove() {
    Probe(9, false);
    SetColliderEnabled(true);
    ToyBase::BeginRemove();
    LiftPet(-ToySeesaw::kSeatLift, 0);
}
