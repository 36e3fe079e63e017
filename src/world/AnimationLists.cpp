/*
 * Turns the animation names a template supplies into registered animations that the characters and
 * toys can play. Fields exposes the name strings to the template, and Init passes them through
 * Build, which makes the controller and writes a RigAni into each member. Only after that can the
 * pick lists be filled and the track pointers fetched, because both depend on what Build made. The
 * macros expand one table per rig into the fields and the registrations, so the two cannot drift
 * apart.
 */
#include "world/AnimationLists.h"

#include "engine/core/Random.h"
#include "engine/json/FieldReflection.h"
#include "engine/templates/LinkFields.h"

// For the entry (Chew, 1) this gives .Add("ChewRef", &T::ChewRef); the track is not used here.
#define PETGAME_LIST_FIELD(name, track) .Add(#name "Ref", &T::name##Ref)
// For the entry (Chew, 1) this gives {&ChewRef, 1, &Chew}, one Registration for Build.
#define PETGAME_LIST_ORDER(name, track) {&name##Ref, track, &name},

std::shared_ptr<const engine::Animation> AnimationListBase::Resolve(engine::SkeletonAnimation* skeleton,
                                                                    const std::string& name) {
    if (!skeleton || name.empty()) return nullptr;
    // The lookup reads the skeleton's data, so a skeleton that is not yet valid is initialized
    // first.
    if (!skeleton->valid()) skeleton->Initialize();
    if (!skeleton->skeleton()) return nullptr;
    return skeleton->skeleton()->data().FindAnimation(name);
}

std::shared_ptr<RigAnimationsController> AnimationListBase::Build(engine::SkeletonAnimation* skeleton,
                                                                  const std::vector<Registration>& order) {
    actions = std::make_shared<RigAnimationsController>(skeleton);
    for (const auto& r : order) {
        // A name that resolves is registered with its animation, any other by its bare name, so
        // each member still receives a RigAni.
        if (auto animation = Resolve(skeleton, *r.ref)) *r.into = actions->AddRef(std::move(animation), r.track);
        else *r.into = actions->AddRef(*r.ref, r.track);
    }
    return actions;
}

const RigAni* CharacterAnimationsList::GetRandomAni(const std::vector<RigAni>& list) const {
    if (list.empty()) return nullptr;
    // The result points into the list and lasts only until that list is refilled. The index relies
    // on Range leaving out its upper bound.
    return &list[std::size_t(engine::Random::Shared().Range(0, int(list.size())))];
}

const RigAni* CharacterAnimationsList::GetAnimByDirection(Direction dir) const {
    if (dir == Direction::Right) return GetRandomAni(directionRightAnim);
    if (dir == Direction::Left) return GetRandomAni(directionLeftAnim);
    return nullptr;
}

const RigAni* CharacterAnimationsList::GetResponseAnimByDirection(Direction dir) const {
    if (dir == Direction::Right) return GetRandomAni(directionRightResponse);
    if (dir == Direction::Left) return GetRandomAni(directionLeftResponse);
    return nullptr;
}

// Needs the controller from Build. The pointers refer to that controller's tracks, so they must be
// fetched again whenever Build replaces it.
void CharacterAnimationsList::FetchCharacterTracks() {
    TrackMovement = &actions->GetTrack(0);
    TrackEmotion = &actions->GetTrack(1);
    TrackEat = &actions->GetTrack(2);
}

const engine::FieldTable& AnimalAnimationsList::Fields() {
    using T = AnimalAnimationsList;
    static const engine::FieldTable t =
        engine::FieldTable::Of<T>().Add("skeletonAnimation", &T::skeletonAnimation) PETGAME_ANIMAL_ANIMATIONS(PETGAME_LIST_FIELD);
    return t;
}

std::shared_ptr<RigAnimationsController> AnimalAnimationsList::Init() {
    Build(skeletonAnimation.Get(), {PETGAME_ANIMAL_ANIMATIONS(PETGAME_LIST_ORDER)});
    // The pick lists hold copies of the RigAni members, so they must be filled after Build has
    // written those members.
    actionClickEmotions = {InLove, Happy, Surprise};
    actionOnCollisionEmotions = {Happy, Surprise, TongueEyes};
    actionCommunicationEmotions = {InLove, Talk, Surprise, Neutral, Happy, Sad, ToungeOut, TongueEyes};
    directionRightAnim = {NodRight, IdleRight, WaveRight, FawnRight, HeadShakeRight};
    directionLeftAnim = {NodLeft, IdleLeft, WaveLeft, FawnLeft, HeadShakeLeft};
    directionLeftResponse = {NodLeft, IdleLeft, HeadShakeLeft};
    directionRightResponse = {NodRight, IdleRight, HeadShakeRight};
    FetchCharacterTracks();
    return actions;
}

const engine::FieldTable& TovraAnimationsList::Fields() {
    using T = TovraAnimationsList;
    static const engine::FieldTable t =
        engine::FieldTable::Of<T>().Add("skeletonAnimation", &T::skeletonAnimation) PETGAME_TOVRA_ANIMATIONS(PETGAME_LIST_FIELD);
    return t;
}

std::shared_ptr<RigAnimationsController> TovraAnimationsList::Init() {
    Build(skeletonAnimation.Get(), {PETGAME_TOVRA_ANIMATIONS(PETGAME_LIST_ORDER)});
    actionClickEmotions = {Talk, Click};
    actionOnCollisionEmotions = {Talk, Smile};
    actionCommunicationEmotions = {Talk, Heart, Show001, Smile, Show002, Show003};
    // This rig has no left or right variants, so both directions pick from the same animations.
    directionRightAnim = {Nod, Idle, Wave};
    directionLeftAnim = {Nod, Idle, Wave};
    directionLeftResponse = {Nod, Idle};
    directionRightResponse = {Nod, Idle};
    FetchCharacterTracks();
    return actions;
}

// LIST is itself a macro and is applied once to make the fields and once to make the
// registrations. Toy animations are all on track 0, so that is the one track fetched.
#define PETGAME_TOY_LIST(Type, LIST) \
    const engine::FieldTable& Type::Fields() { \
        using T = Type; \
        static const engine::FieldTable t = engine::FieldTable::Of<T>().Add("skeleton", &T::skeleton) \
                                                LIST(PETGAME_LIST_FIELD); \
        return t; \
    } \
    std::shared_ptr<RigAnimationsController> Type::Init() { \
        Build(skeleton.Get(), {LIST(PETGAME_LIST_ORDER)}); \
        TrackMovement = &actions->GetTrack(0); \
        return actions; \
    }

PETGAME_TOY_LIST(AnimationListSkate, PETGAME_SKATE_ANIMATIONS)
PETGAME_TOY_LIST(AnimationListToilet, PETGAME_TOILET_ANIMATIONS)
PETGAME_TOY_LIST(AnimationListTreadmill, PETGAME_TREADMILL_ANIMATIONS)
