#pragma once
// The animation lists of the rigged characters and toys. A template names each animation of the rig in
// the field "<Animation>Ref" (an animation name of the rig's skeleton data); Init resolves them, registers
// each on its track in the order below, builds the pick lists and fetches the tracks. A reference the rig
// lacks still registers, but plays nothing (the controller logs it once).

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "world/RigAnimationsController.h"
#include "world/WorldTypes.h"

namespace engine {
class FieldTable;
}

class AnimationListBase : public engine::Component {
public:
    std::shared_ptr<RigAnimationsController> actions;
    virtual std::shared_ptr<RigAnimationsController> Init() { return nullptr; }

protected:
    // The animation of that name in the skeleton's data, or none.
    static std::shared_ptr<const engine::Animation> Resolve(engine::SkeletonAnimation* skeleton,
                                                            const std::string& name);
    // A controller on the skeleton with every (reference, track, into) registered in order.
    struct Registration {
        const std::string* ref;
        int track;
        RigAni* into;
    };
    std::shared_ptr<RigAnimationsController> Build(engine::SkeletonAnimation* skeleton,
                                                   const std::vector<Registration>& order);
};

// Name and track of every animation, in registration order.
#define PETGAME_ANIMAL_ANIMATIONS(X) \
    X(Chew, 1) \
    X(Eat, 2) \
    X(EatEnd, 2) X(EatStart, 2) X(EyesClose, 1) X(FawnLeft, 0) X(FawnRight, 0) \
        X(Happy, 1) X(HeadShake, 0) X(HeadShakeLeft, 0) X(HeadShakeRight, 0) X(Idle, 0) X(IdleLeft, 0) \
            X(IdleRight, 0) X(InLove, 1) X(InTheAir, 0) X(Lay, 0) X(LookAround, 0) X(Neutral, 1) X(Nod, 0) \
                X(NodLeft, 0) X(NodRight, 0) X(Sad, 1) X(Squat, 0) X(Surprise, 1) X(Talk, 1) X(ToungeOut, 1) X(Walk, 0) \
                    X(WalkLeft, 0) X(WalkRight, 0) X(Wave, 0) X(WaveLeft, 0) X(WaveRight, 0) X(GalopRun, 0) X(RunRight, 0) \
                        X(RunLeft, 0) X(TongueEyes, 1) X(PlayRight, 0) X(PlayLeft, 0)

#define PETGAME_TOVRA_ANIMATIONS(X) \
    X(Click, 1) \
    X(Heart, 1) \
    X(Idle, 0) X(InTheAir, 0) X(Nod, 0) X(Show001, 1) X(Show002, 1) X(Show003, 1) \
        X(Smile, 1) X(Talk, 1) X(Walk, 0) X(Wave, 0)

#define PETGAME_SKATE_ANIMATIONS(X) X(Idle, 0) X(RideLeft, 0) X(RideRight, 0)
#define PETGAME_TOILET_ANIMATIONS(X) X(Idle, 0) X(Open, 0) X(OpenIdle, 0) X(Close, 0) X(CloseIdle, 0)
#define PETGAME_TREADMILL_ANIMATIONS(X) X(Idle, 0) X(RunNormal, 0) X(RunCrazy, 0) X(RunSmoke, 0)

#define PETGAME_LIST_MEMBERS(name, track) \
    std::string name##Ref; \
    RigAni name;

// What the two character lists share: the tracks and the pick lists.
class CharacterAnimationsList : public AnimationListBase {
public:
    engine::ComponentHandle<engine::SkeletonAnimation> skeletonAnimation;
    RigTrack* TrackMovement = nullptr;
    RigTrack* TrackEmotion = nullptr;
    RigTrack* TrackEat = nullptr;

    std::vector<RigAni> actionClickEmotions;
    std::vector<RigAni> actionOnCollisionEmotions;
    std::vector<RigAni> actionCommunicationEmotions;
    std::vector<RigAni> directionRightAnim;
    std::vector<RigAni> directionLeftAnim;
    std::vector<RigAni> directionLeftResponse;
    std::vector<RigAni> directionRightResponse;

    // A uniform pick; none from an empty list.
    const RigAni* GetRandomAni(const std::vector<RigAni>& list) const;
    // A uniform pick from the right or left list; none for any other value.
    const RigAni* GetAnimByDirection(Direction dir) const;
    const RigAni* GetResponseAnimByDirection(Direction dir) const;

protected:
    void FetchCharacterTracks();
};

class AnimalAnimationsList : public CharacterAnimationsList {
public:
    static const engine::FieldTable& Fields();
    PETGAME_ANIMAL_ANIMATIONS(PETGAME_LIST_MEMBERS)
    std::shared_ptr<RigAnimationsController> Init() override;
};

class TovraAnimationsList : public CharacterAnimationsList {
public:
    static const engine::FieldTable& Fields();
    PETGAME_TOVRA_ANIMATIONS(PETGAME_LIST_MEMBERS)
    std::shared_ptr<RigAnimationsController> Init() override;
};

// What the toy lists share: their skeleton and the one track they play on.
class ToyAnimationsList : public AnimationListBase {
public:
    engine::ComponentHandle<engine::SkeletonAnimation> skeleton;
    RigTrack* TrackMovement = nullptr;
};

class AnimationListSkate : public ToyAnimationsList {
public:
    static const engine::FieldTable& Fields();
    PETGAME_SKATE_ANIMATIONS(PETGAME_LIST_MEMBERS)
    std::shared_ptr<RigAnimationsController> Init() override;
};

class AnimationListToilet : public ToyAnimationsList {
public:
    static const engine::FieldTable& Fields();
    PETGAME_TOILET_ANIMATIONS(PETGAME_LIST_MEMBERS)
    std::shared_ptr<RigAnimationsController> Init() override;
};

class AnimationListTreadmill : public ToyAnimationsList {
public:
    static const engine::FieldTable& Fields();
    PETGAME_TREADMILL_ANIMATIONS(PETGAME_LIST_MEMBERS)
    std::shared_ptr<RigAnimationsController> Init() override;
};

#undef PETGAME_LIST_MEMBERS
