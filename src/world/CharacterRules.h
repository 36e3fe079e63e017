#pragma once
// The rules a grown pet and a grown girl follow alike, written once over the character's type: the
// animation calls (which always loop, and do nothing on a baked rig or without a controller) and the
// no-standing zones (a character may not wait inside one).
#include <vector>

#include <string>

#include "engine/physics3d/Collider.h"
#include "world/CharacterParts.h"
#include "world/RigAnimationsController.h"

namespace CharacterRules {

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
