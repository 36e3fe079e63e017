// The slide's 2D ride.
#include "room_objects/ToySlide.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "room_objects/Touchable.h"
#include "shell/Common.h"
#include "shell/TimerTool.h"
#include "world/AnimalBehaviour.h"
#include "world/World.h"

const engine::FieldTable& ToySlide::Fields() {
    using T = ToySlide;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Inherit<ToyBase>()
                                            .Add("rotSmoothTime", &T::rotSmoothTime)
                                            .Add("slideStart", &T::slideStart)
                                            .Add("touchable", &T::touchable);
    return t;
}

// The collider linked in the touchable is preferred, and one on the same object is the fallback.
// BeginEquip turns it off and EndRemove turns it on again, so the two calls must stay paired.
void ToySlide::SetTouchableEnabled(bool on) {
    Touchable* target = touchable.Get();
    if (engine::Collider2D* c = target ? target->myCollider.Get() : nullptr) c->SetEnabled(on);
    else if (engine::Collider2D* own = target ? target->GetComponent<engine::Collider2D>() : nullptr) own->SetEnabled(on);
}

// An id of 0 means that no call is pending.
void ToySlide::KillSoundCall() {
    if (m_soundCall != 0) TimerTool::Delete(m_soundCall);
    m_soundCall = 0;
}

void ToySlide::OnDestroy() { KillSoundCall(); }

void ToySlide::BeginEquip(engine::GameObject* obj) {
    Probe(5, false);
    SetTouchableEnabled(false);
    if (AnimalBehaviour* pet = obj ? obj->GetComponent<AnimalBehaviour>() : nullptr) {
        if (AnimalAnimationsList* list = pet->animList.Get()) pet->PlayAnimation(list->WalkRight);
        pet->updateAnimalDirection(false);
    }
    ToyBase::BeginEquip(obj);
    // The pet keeps its place in the world but becomes a child of the slide. EquipedUpdate depends
    // on this, because it compares the pet's local height with slideStart.
    if (obj) obj->transform()->SetParent(transform(), true);
}

void ToySlide::EndEquip() {
    ToyBase::EndEquip();
    Probe(8, false);
    slide = true;
    AnimalBehaviour* pet = Pet();
    if (pet == nullptr) return;
    pet->Toggle2DPhysics(true, slide);
    if (engine::Rigidbody2D* body = pet->rb2d.Get()) body->SetAngularVelocity(0);
    KillSoundCall();
    // The timer holds a handle instead of a bare pointer, since the slide may be gone when it
    // fires. The id is cleared first, so KillSoundCall does not delete a call that has already
    // run.
    engine::ComponentHandle<ToySlide> self(this);
    m_soundCall = TimerTool::Add(kSoundDelay, [self] {
        if (ToySlide* me = self.Get()) {
            me->m_soundCall = 0;
            Common::PlaySoundEffect3D(me->gameObject(), "Main:021", false, 1, 20, 1, 0, 0);
        }
    });
}

void ToySlide::EquipedUpdate() {
    Probe(12, false);
    if (remove) {
        // Down on the floor: no jump out.
        remove = false;
        EndRemove();
        return;
    }
    AnimalBehaviour* pet = Pet();
    engine::Rigidbody2D* body = pet ? pet->rb2d.Get() : nullptr;
    if (!slide || body == nullptr) return;
    // Above slideStart the body turns freely. With the default 1.9, a pet at local height 2.3 is
    // left alone and one at 1.5 is righted.
    if (pet->transform()->localPosition().y >= slideStart) return;
    // On the chute it slides upright.
    body->SetAngularVelocity(0);
    const float dt = engine::Time::deltaTime();
    // The smoothing divides by the time step, so a step of zero must be skipped. It turns the
    // shorter way, from 350 degrees up to 360 and not back through 180, and rotVel carries its
    // speed between frames.
    if (dt > 0)
        body->SetRotation(engine::Mathf::SmoothDampAngle(body->rotation(), 0, rotVel, rotSmoothTime,
                                                         std::numeric_limits<float>::infinity(), dt));
}

// Only raises a flag and cancels the pending sound. The next EquipedUpdate sees the flag and calls
// EndRemove directly, so the base's BeginRemove is not run here.
void ToySlide::BeginRemove() {
    Probe(9, false);
    remove = true;
    engine::LogInfo("toy slide remove");
    KillSoundCall();
}

// The pet is moved from the slide to the room's parent before the base ends the visit, keeping its
// place in the world. Without a room or a parent object it goes to the top of the scene.
void ToySlide::EndRemove() {
    Probe(11, false);
    if (engine::GameObject* obj = animalObject.Get()) {
        const World* room = World::instance();
        engine::GameObject* parent = room ? room->gameParent.Get() : nullptr;
        obj->transform()->SetParent(parent ? parent->transform() : nullptr, true);
    }
    SetTouchableEnabled(true);
    ToyBase::EndRemove();
}

void ToySlide::OnTouch(const DarnTouchRef& touch) {
    ToyBase::OnTouch(touch);
    Probe(15, false);
}
