// The skate clips' events.
#include "room_objects/ToyAnimationEventSkate.h"

#include "engine/animator/Animator.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/LinkFields.h"
#include "room_objects/ToySkate.h"
#include "world/AnimalBehaviour.h"

namespace {

// Null both when the relay has no skate and when nobody rides it, so callers need a single check.
AnimalBehaviour* Rider(const ToyAnimationEventSkate& relay) {
    const ToySkate* skate = relay.skate.Get();
    return skate ? skate->animal.Get() : nullptr;
}

// Takes a pointer to a member, so callers can name an animation before knowing whether there is a
// rider whose list can supply it. Does nothing without a list or controller, or while the pet's
// animation is baked.
void PlayOnRider(const ToyAnimationEventSkate& relay, RigAni AnimalAnimationsList::*ani, bool loop) {
    AnimalBehaviour* pet = Rider(relay);
    AnimalAnimationsList* list = pet ? pet->animList.Get() : nullptr;
    if (list == nullptr || !pet->animController || pet->isAnimationBaked) return;
    pet->animController->PlayAni(list->*ani, loop);
}

} // namespace

const engine::FieldTable& ToyAnimationEventSkate::Fields() {
    using T = ToyAnimationEventSkate;
    static const engine::FieldTable t = engine::FieldTable::Of<T>().Add("skate", &T::skate);
    return t;
}

// These strings are what the clips' events are matched against, so renaming one here means
// renaming the event in the clips too.
void ToyAnimationEventSkate::DeclareMessages(engine::MessageTable<ToyAnimationEventSkate>& t) {
    using T = ToyAnimationEventSkate;
    t.On("ChangeWheelDirection", &T::ChangeWheelDirection);
    t.On("ResetTrickNumber", &T::ResetTrickNumber);
    t.On("StopEffectSound", &T::StopEffectSound);
    t.On("EndAnimationCompleted", &T::EndAnimationCompleted);
    t.On("BeginInAirAnim", &T::BeginInAirAnim);
    t.On("EndInAirAnim", &T::EndInAirAnim);
    t.On("IdleCycleCompleted", &T::IdleCycleCompleted);
    t.On("Reset", &T::Reset);
}

void ToyAnimationEventSkate::Start() {
    Reset();
    // A link that is already set wins; otherwise the nearest ToySkate up the hierarchy is taken.
    // If none is found, the rider and trick events do nothing.
    if (!skate.Get()) skate = engine::ComponentHandle<ToySkate>(gameObject()->GetComponentInParent<ToySkate>());
}

void ToyAnimationEventSkate::ChangeWheelDirection(int _direction) {
    // Only -1 turns the rider left; 0 and every other value turn it right.
    PlayOnRider(*this, _direction == -1 ? &AnimalAnimationsList::IdleLeft : &AnimalAnimationsList::IdleRight, false);
}

// The trick number lives in two places, the skate's field and the animator's "trickNum", and both
// must return to 0 together.
void ToyAnimationEventSkate::ResetTrickNumber() {
    ToySkate* s = skate.Get();
    if (s == nullptr) return;
    s->currentTrick = 0;
    if (engine::Animator* anim = s->animator.Get()) anim->SetInteger("trickNum", 0);
}

void ToyAnimationEventSkate::StopEffectSound() { isStopSoundEffect = true; }

void ToyAnimationEventSkate::EndAnimationCompleted() { isCycleCompleted = true; }

void ToyAnimationEventSkate::BeginInAirAnim() {
    PlayOnRider(*this, &AnimalAnimationsList::InTheAir, true);
    PlayOnRider(*this, &AnimalAnimationsList::Surprise, true);
}

void ToyAnimationEventSkate::EndInAirAnim() {
    PlayOnRider(*this, &AnimalAnimationsList::Idle, true);
    PlayOnRider(*this, &AnimalAnimationsList::ToungeOut, true);
}

void ToyAnimationEventSkate::IdleCycleCompleted() { ++cyclesCompleted; }

// Clears what the clips have reported so a new ride starts counting from 0; it runs at Start and
// whenever a clip sends "Reset". The skate link is kept.
void ToyAnimationEventSkate::Reset() {
    isStopSoundEffect = false;
    isCycleCompleted = false;
    cyclesCompleted = 0;
}
