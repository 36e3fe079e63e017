#pragma once
// The rules a grown pet and a grown girl follow alike, written once over the character's type: the
// template fields both read, the set-up, the shared state steps, the animation calls (which always loop,
// and do nothing on a baked rig or without a controller) and the no-standing zones (a character may not
// wait inside one).
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "shell/SavedData.h"
#include "world/AnimalState.h"
#include "world/CharacterParts.h"
#include "world/RigAnimationsController.h"
#include "world/World.h"

namespace CharacterRules {

// ---- the template fields, in the three runs both tables list them in ----

template <class T>
engine::FieldTable::Builder<T>& IdentityFields(engine::FieldTable::Builder<T>& b) {
    return b.Add("forceInit", &T::forceInit)
        .Add("initAs", &T::initAs)
        .Add("lifeType", &T::lifeType)
        .Add("shadow", &T::shadow)
        .Add("coolDownTimer", &T::coolDownTimer)
        .Add("touchableCollider", &T::touchableCollider)
        .Add("rigAnimationGO", &T::rigAnimationGO)
        .Add("animList", &T::animList);
}

template <class T>
engine::FieldTable::Builder<T>& LookFields(engine::FieldTable::Builder<T>& b) {
    return b.Add("isAnimationBaked", &T::isAnimationBaked)
        .Add("particles_pos", &T::particles_pos)
        .Add("hat", &T::hat)
        .Add("matPostcard", &T::matPostcard)
        .Add("receiveHatFX", &T::receiveHatFX);
}

template <class T>
engine::FieldTable::Builder<T>& MotionFields(engine::FieldTable::Builder<T>& b) {
    return b.Add("moveForce", &T::moveForce)
        .Add("moveDrag", &T::moveDrag)
        .Add("maxThrowVelocity", &T::maxThrowVelocity)
        .Add("minCommunicateAngle", &T::minCommunicateAngle)
        .Add("maxCommunicateAngle", &T::maxCommunicateAngle)
        .Add("minBabyEatTime", &T::minBabyEatTime)
        .Add("maxBabyEatTime", &T::maxBabyEatTime)
        .Add("babyFeedCount", &T::babyFeedCount)
        .Add("myCollider", &T::myCollider)
        .Add("pMat", &T::pMat);
}

// ---- the set-up ----

// In its order, the random draws too: the body and its collider found, the character on the floor at its
// depth with its body's defaults kept; `afterBody` (a pet draws its first trash time there); the record
// (forceInit) under the type's saved number; scaled by life stage; the first appearance (affection, once,
// remembered under idPrefix + id + "_first_time_appear") or waiting; a Baby's meal count (saved under
// feedPrefix + id) and its first hunger time. The caller then loads the hat and hides the shadow.
template <class C, class AfterBody>
void InitStart(C& c, bool IsDefault, const std::string& typeName, const std::string& idPrefix, const std::string& feedPrefix,
               AfterBody afterBody) {
    c.interact_type = InteractionTypes::None;
    c.rb = engine::ComponentHandle<engine::Rigidbody>(c.template GetComponent<engine::Rigidbody>());
    if (!c.myCollider.Get()) c.myCollider = engine::ComponentHandle<engine::SphereCollider>(c.template GetComponent<engine::SphereCollider>());

    engine::Vector3 p = c.transform()->position();
    p.y = World::GetYFromZ(p.z);
    c.transform()->SetPosition(p);

    afterBody();
    if (engine::Rigidbody* body = c.rb.Get()) {
        c.defaultMass = body->mass();
        c.defaultDrag = body->drag();
    }

    if (c.forceInit) {
        decltype(c.animalData) record;
        record.Init(c.initAs, c.lifeType);
        record.id = SavedData::GetInt(typeName + "Number", 0);
        c.Init(record, IsDefault);
    }

    const bool baby = c.animalData.lifeType == decltype(c.lifeType)::Baby;
    c.babyScale = baby ? -20.0f : 0.0f;
    c.ScaleBy(c.babyScale);

    const std::string firstKey = idPrefix + std::to_string(c.animalData.id) + "_first_time_appear";
    if (SavedData::GetInt(firstKey, 0) != 0) {
        c.SetState(AnimalState::Waiting);
    } else {
        c.SetState(AnimalState::ShowAffection);
        SavedData::SetInt(firstKey, 1);
    }

    if (baby) {
        c.babyFeedCounter = SavedData::GetInt(feedPrefix + std::to_string(c.animalData.id), 0);
        c.babyHungerTime = engine::Random::Shared().Range(c.minBabyEatTime, c.maxBabyEatTime);
    }
}

// ---- the per-frame step ----

// Fallen out of the room: back at the middle of the floor.
template <class C>
void CatchFall(C& c) {
    if (c.transform()->position().y < C::kFallLimit) c.transform()->SetPosition({0.0f, World::GetYFromZ(1.0f), 1.0f});
}

// Walking: the collision grace runs down, and at the destination a coin toss walks on or waits.
template <class C>
void WalkStep(C& c, float dt) {
    if (c.state() != AnimalState::Walking) return;
    if (c.ignoreCollisionTimer >= 0) c.ignoreCollisionTimer -= dt;
    const engine::Vector3 p = c.transform()->position();
    if (engine::Vector2::Distance({p.x, p.z}, c.destination) <= C::kArrivalDistance)
        c.SetState(engine::Random::Shared().Range(0, 2) == 0 ? AnimalState::Walking : AnimalState::Waiting, false);
}

// The state steps both share: waiting runs out into a walk, a drag ends with its finger (`release`), a
// thrown character walks once its body has stopped, affection runs out into waiting. False for any other
// state.
template <class C, class Release>
bool SharedStateWork(C& c, float dt, Release release) {
    switch (c.state()) {
    case AnimalState::Waiting:
        c.timer += dt;
        if (c.timer >= c.waitTime) c.SetState(AnimalState::Walking);
        return true;
    case AnimalState::Dragging:
        if (!c.touch || c.touch->IsEnded()) release();
        return true;
    case AnimalState::GetBackUp:
        if (engine::Rigidbody* body = c.rb.Get(); body && body->velocity() == engine::Vector3{}) c.SetState(AnimalState::Walking);
        return true;
    case AnimalState::ShowAffection:
        c.affectionTimer += dt;
        if (c.affectionTimer >= c.affectionTime) c.SetState(AnimalState::Waiting);
        return true;
    default:
        return false;
    }
}

// ---- animations ----

template <class C>
void PlayLooping(C& c, const RigAni& ani) {
    if (c.isAnimationBaked || !c.animController) return;
    c.animController->PlayAni(ani, true);
}

template <class C>
void PlayRandomLooping(C& c, const std::vector<RigAni>& list) {
    if (c.isAnimationBaked || !c.animController || list.empty()) return;
    c.animController->PlayRandomAni(list, true);
}

template <class C>
void ResetTrack(C& c, RigTrack* track) {
    if (c.isAnimationBaked || !c.animController || track == nullptr) return;
    c.animController->ResetTrack(*track);
}

// Track 0 movement, 1 emotion, 2 eating; none before the character's animations are set up.
template <class C>
RigTrack* Track(const C& c, int index) {
    const auto* list = c.animList.Get();
    if (list == nullptr || !c.animController) return nullptr;
    return index == 0 ? list->TrackMovement : index == 1 ? list->TrackEmotion
                                                         : list->TrackEat;
}

// ---- entering a state ----

// Waiting: still (`still`), for 1 to 3 s (drawn), the movement track reset and an emotion played, and
// bumps ignored for a third of the grace.
template <class C, class Still>
void EnterWaiting(C& c, Still still) {
    still();
    c.timer = 0;
    c.waitTime = engine::Random::Shared().Range(1.0f, 3.0f);
    c.ResetTrack(Track(c, 0));
    if (const auto* list = c.animList.Get()) c.PlayRandomAnimation(list->actionCommunicationEmotions);
    c.ignoreCollisionTimer = c.ignoreCollisionTime / 3;
}

template <class C>
void NoStandingEnter(C& c, engine::Collider* other) {
    if (other && other->CompareTag("NoStanding")) c.ignoreCollisionTimer = c.ignoreCollisionTime * 0.5f;
}

// Waiting inside a zone: it walks out.
template <class C, class State>
void NoStandingStay(C& c, engine::Collider* other, State waiting, State walking) {
    if (other && other->CompareTag("NoStanding") && c.state() == waiting) {
        c.ignoreCollisionTimer = c.ignoreCollisionTime * 0.5f;
        c.SetState(walking);
    }
}

template <class C>
void NoStandingExit(C& c, engine::Collider* other) {
    if (other && other->CompareTag("NoStanding")) c.ignoreCollisionTimer = 0;
}

// A Baby's step: hungry now and then, and once a tap let it grow, its growth to full size, after which it
// is grown and saved so under its type's name.
template <class C>
void BabyGrowthStep(C& c, float dt, const std::string& typeName) {
    CharacterParts::BabyHunger(c.mindBubble.Get(), c.babyHungerTimer, c.babyHungerTime, c.minBabyEatTime, c.maxBabyEatTime, dt);
    if (!c.canGrow) return;
    const bool grown = CharacterParts::BabyGrowsToFullSize(c.babyScale, dt);
    c.ScaleBy(c.babyScale);
    if (!grown) return;
    c.lifeType = decltype(c.lifeType)::Adult;
    c.animalData.lifeType = decltype(c.lifeType)::Adult;
    CharacterParts::SaveGrownUp(typeName);
}

} // namespace CharacterRules
