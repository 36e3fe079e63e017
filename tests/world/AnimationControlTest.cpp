/*
 * Exercises the animation lists of a pet, a girl and three toys, and the controller each list
 * builds, on small rigs made in memory. A test spawns a skeleton, links it to a list, fills the
 * list's name fields and calls Init, which resolves the names and creates the controller. Links
 * and names have to be in place before Init. From there, playing, queueing and clearing go through
 * the controller, and results are read from its tracks, the skeleton state or the bones. The last
 * test stands apart and looks up animation curves by kind.
 */
#include <gtest/gtest.h>

#include <set>

#include "TestRigs.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/templates/ComponentTypes.h"
#include "support/GameFixture.h"
#include "world/AnimationCurvesPrefab.h"
#include "world/AnimationLists.h"
#include "world/RigAnimationsController.h"

namespace {

// The name is the bare stem: the rig's animation puts "ani" in front of it and the list's field
// puts "Ref" behind it, so "Chew" stands for animation "aniChew" and field "ChewRef". The track is
// the index expected in the list's RigAni.
struct Registered {
    const char* name;
    int track;
};

// The adult pet's animations and tracks, in registration order.
const std::vector<Registered> kAnimal = {
    {"Chew", 1}, {"Eat", 2}, {"EatEnd", 2}, {"EatStart", 2}, {"EyesClose", 1}, {"FawnLeft", 0}, {"FawnRight", 0}, {"Happy", 1}, {"HeadShake", 0}, {"HeadShakeLeft", 0}, {"HeadShakeRight", 0}, {"Idle", 0}, {"IdleLeft", 0}, {"IdleRight", 0}, {"InLove", 1}, {"InTheAir", 0}, {"Lay", 0}, {"LookAround", 0}, {"Neutral", 1}, {"Nod", 0}, {"NodLeft", 0}, {"NodRight", 0}, {"Sad", 1}, {"Squat", 0}, {"Surprise", 1}, {"Talk", 1}, {"ToungeOut", 1}, {"Walk", 0}, {"WalkLeft", 0}, {"WalkRight", 0}, {"Wave", 0}, {"WaveLeft", 0}, {"WaveRight", 0}, {"GalopRun", 0}, {"RunRight", 0}, {"RunLeft", 0}, {"TongueEyes", 1}, {"PlayRight", 0}, {"PlayLeft", 0}};
// The order must stay in step with the girlAnis array in the first test, which is compared with
// this table index by index.
const std::vector<Registered> kTovra = {{"Click", 1}, {"Heart", 1}, {"Idle", 0}, {"InTheAir", 0}, {"Nod", 0}, {"Show001", 1}, {"Show002", 1}, {"Show003", 1}, {"Smile", 1}, {"Talk", 1}, {"Walk", 0}, {"Wave", 0}};

// Builds a rig with one animation of one second per table entry, so each name a list looks up
// exists. The timing test relies on that length.
std::shared_ptr<engine::SkeletonData> RigOf(const std::vector<Registered>& list, const std::string& name) {
    testrigs::RigSpec spec;
    spec.name = name;
    spec.slots = {"body"};
    for (const auto& r : list) spec.animations.push_back({std::string("ani") + r.name, 1.0f});
    return testrigs::MakeRig(spec);
}

// Reduces a pick list to its names, keeping order and duplicates, so the vector comparisons below
// also fail on a changed order.
std::vector<std::string> Names(const std::vector<RigAni>& list) {
    std::vector<std::string> out;
    for (const auto& a : list) out.push_back(a.Name());
    return out;
}

class AnimationControlTest : public testsupport::GameFixture {
protected:
    // A pet list on a rig holding "ani" + every name, with every reference set.
    AnimalAnimationsList* Pet() {
        // The rig and the loop below read the same table, so a name added to kAnimal gets both its
        // animation and its reference; the list type still needs a matching "Ref" field.
        auto* skeleton = testrigs::Spawn(RigOf(kAnimal, "Adultpet"), "pet");
        auto* list = skeleton->gameObject()->AddComponent<AnimalAnimationsList>();
        list->skeletonAnimation = engine::ComponentHandle<engine::SkeletonAnimation>(skeleton);
        const auto* fields = engine::ComponentTypes::Find("AnimalAnimationsList")->fields;
        // Writes the names through the registered fields, so a field missing from the registration
        // shows up here. The check is EXPECT because gtest's ASSERT macros need a function
        // returning void.
        for (const auto& r : kAnimal)
            EXPECT_TRUE(fields->SetField(list, std::string(r.name) + "Ref", engine::Json(std::string("ani") + r.name)));
        list->Init();
        return list;
    }
};

TEST_F(AnimationControlTest, CharacterListsRegisterEveryAnimationOnItsTrackAndBuildThePickLists) {
    auto* pet = Pet();
    ASSERT_TRUE(pet->actions);
    const auto* fields = engine::ComponentTypes::Find("AnimalAnimationsList")->fields;
    // Reads each reference back through the field's write side, which covers the opposite
    // direction to the SetField calls in Pet.
    for (const auto& r : kAnimal) {
        engine::Json written;
        fields->Find(std::string(r.name) + "Ref")->write(pet, written);
        EXPECT_EQ(written.get<std::string>(), std::string("ani") + r.name);
    }
    EXPECT_EQ(pet->Chew.ind, 1);
    EXPECT_EQ(pet->Eat.ind, 2);
    EXPECT_EQ(pet->Idle.ind, 0);
    EXPECT_EQ(pet->TongueEyes.ind, 1);
    EXPECT_EQ(pet->Idle.Name(), "aniIdle");
    // The counter ends up one past the track registered last, not past the highest track: Eat used
    // track 2, but PlayLeft on 0 leaves 0 + 1 = 1.
    EXPECT_EQ(pet->actions->aniInd, 1) << "the last registration (PlayLeft) is on track 0";
    EXPECT_EQ(Names(pet->actionClickEmotions), (std::vector<std::string>{"aniInLove", "aniHappy", "aniSurprise"}));
    EXPECT_EQ(Names(pet->actionOnCollisionEmotions), (std::vector<std::string>{"aniHappy", "aniSurprise", "aniTongueEyes"}));
    EXPECT_EQ(Names(pet->actionCommunicationEmotions),
              (std::vector<std::string>{"aniInLove", "aniTalk", "aniSurprise", "aniNeutral", "aniHappy", "aniSad",
                                        "aniToungeOut", "aniTongueEyes"}));
    EXPECT_EQ(Names(pet->directionRightAnim),
              (std::vector<std::string>{"aniNodRight", "aniIdleRight", "aniWaveRight", "aniFawnRight", "aniHeadShakeRight"}));
    EXPECT_EQ(Names(pet->directionLeftAnim),
              (std::vector<std::string>{"aniNodLeft", "aniIdleLeft", "aniWaveLeft", "aniFawnLeft", "aniHeadShakeLeft"}));
    EXPECT_EQ(Names(pet->directionLeftResponse), (std::vector<std::string>{"aniNodLeft", "aniIdleLeft", "aniHeadShakeLeft"}));
    EXPECT_EQ(Names(pet->directionRightResponse), (std::vector<std::string>{"aniNodRight", "aniIdleRight", "aniHeadShakeRight"}));

    // Eat is registered on track 2, and the entry has to land there rather than on the track the
    // controller registered last.
    auto entry = pet->actions->PlayAni(pet->Eat, true);
    EXPECT_EQ(entry.trackIndex(), 2);
    EXPECT_EQ(pet->actions->PlayingAniName, "aniEat");

    // Directions: a pick from the side's list; none for another value.
    std::set<std::string> right;
    // The pick varies between calls, so it is sampled. With five equally likely names, the chance
    // that 60 draws miss one of them is about 5 * 0.8^60, below 1 in 100,000.
    for (int i = 0; i < 60; ++i) right.insert(pet->GetAnimByDirection(Direction::Right)->Name());
    EXPECT_EQ(right.size(), 5u);
    // Values outside the enum are cast in on purpose: the result must be null, not a fallback to
    // one side, so callers have to check before dereferencing.
    EXPECT_EQ(pet->GetAnimByDirection(Direction(2)), nullptr);
    EXPECT_EQ(pet->GetResponseAnimByDirection(Direction(-1)), nullptr);
    // Whichever entry is picked, the index is 0, since NodLeft, IdleLeft and HeadShakeLeft are all
    // on track 0.
    EXPECT_EQ(pet->GetResponseAnimByDirection(Direction::Left)->ind, 0);

    // The girl's list.
    auto* skeleton = testrigs::Spawn(RigOf(kTovra, "Atovra_a"), "girl");
    auto* girl = skeleton->gameObject()->AddComponent<TovraAnimationsList>();
    girl->skeletonAnimation = engine::ComponentHandle<engine::SkeletonAnimation>(skeleton);
    const auto* girlFields = engine::ComponentTypes::Find("TovraAnimationsList")->fields;
    for (const auto& r : kTovra) girlFields->SetField(girl, std::string(r.name) + "Ref", engine::Json(std::string("ani") + r.name));
    girl->Init();
    // Same order as kTovra, because the loop below pairs the two by position.
    const RigAni* girlAnis[] = {&girl->Click, &girl->Heart, &girl->Idle, &girl->InTheAir, &girl->Nod, &girl->Show001,
                                &girl->Show002, &girl->Show003, &girl->Smile, &girl->Talk, &girl->Walk, &girl->Wave};
    for (std::size_t i = 0; i < kTovra.size(); ++i) {
        EXPECT_EQ(girlAnis[i]->ind, kTovra[i].track) << kTovra[i].name;
        EXPECT_EQ(girlAnis[i]->Name(), std::string("ani") + kTovra[i].name);
    }
    EXPECT_EQ(Names(girl->actionClickEmotions), (std::vector<std::string>{"aniTalk", "aniClick"}));
    EXPECT_EQ(Names(girl->actionOnCollisionEmotions), (std::vector<std::string>{"aniTalk", "aniSmile"}));
    EXPECT_EQ(Names(girl->actionCommunicationEmotions),
              (std::vector<std::string>{"aniTalk", "aniHeart", "aniShow001", "aniSmile", "aniShow002", "aniShow003"}));
    EXPECT_EQ(Names(girl->directionRightAnim), (std::vector<std::string>{"aniNod", "aniIdle", "aniWave"}));
    // Her table has no left or right variants, so both sides share the same undirected animations.
    EXPECT_EQ(Names(girl->directionLeftAnim), Names(girl->directionRightAnim));
    EXPECT_EQ(Names(girl->directionLeftResponse), (std::vector<std::string>{"aniNod", "aniIdle"}));
    EXPECT_EQ(Names(girl->directionRightResponse), Names(girl->directionLeftResponse));
}

TEST_F(AnimationControlTest, ToyListsPutEveryAnimationOnTrackZero) {
    struct Toy {
        const char* type;
        std::vector<const char*> names;
    };
    const Toy toys[] = {{"AnimationListSkate", {"Idle", "RideLeft", "RideRight"}},
                        {"AnimationListToilet", {"Idle", "Open", "OpenIdle", "Close", "CloseIdle"}},
                        {"AnimationListTreadmill", {"Idle", "RunNormal", "RunCrazy", "RunSmoke"}}};
    for (const auto& toy : toys) {
        testrigs::RigSpec spec;
        spec.name = toy.type;
        spec.slots = {"frame"};
        for (const char* n : toy.names) spec.animations.push_back({n, 1.0f});
        auto* skeleton = testrigs::Spawn(testrigs::MakeRig(spec), toy.type);
        const auto* type = engine::ComponentTypes::Find(toy.type);
        ASSERT_NE(type, nullptr) << toy.type;
        // The component is created from its type name alone and comes back as a general component;
        // the cast shows that the toy list derives from AnimationListBase, whose Init is called
        // below.
        auto* list = dynamic_cast<AnimationListBase*>(type->add(*skeleton->gameObject()));
        ASSERT_NE(list, nullptr);
        // Links are resolved by templates; set the skeleton directly, the names through the fields.
        if (auto* skate = dynamic_cast<AnimationListSkate*>(list)) skate->skeleton = engine::ComponentHandle<engine::SkeletonAnimation>(skeleton);
        if (auto* toilet = dynamic_cast<AnimationListToilet*>(list)) toilet->skeleton = engine::ComponentHandle<engine::SkeletonAnimation>(skeleton);
        if (auto* mill = dynamic_cast<AnimationListTreadmill*>(list)) mill->skeleton = engine::ComponentHandle<engine::SkeletonAnimation>(skeleton);
        // Only a base pointer is at hand, so type->record supplies the object pointer that
        // SetField takes. ASSERT stops the test before Init could run with a name left out.
        for (const char* n : toy.names) ASSERT_TRUE(type->fields->SetField(type->record(*list), std::string(n) + "Ref", engine::Json(n)));
        auto controller = list->Init();
        ASSERT_TRUE(controller);
        // Everything shares one track, so a toy's new animation replaces the running one instead
        // of blending over it; the counter then stands at 0 + 1 = 1.
        EXPECT_EQ(controller->tracks.size(), 1u) << toy.type;
        EXPECT_EQ(controller->aniInd, 1);
        for (const char* n : toy.names) {
            // Built by hand from the rig's own animation, with index 0, because the toys' members
            // differ by type and can't be reached through the base pointer.
            RigAni ani{skeleton->skeleton()->data().FindAnimation(n), n, 0};
            auto entry = controller->PlayAni(ani, false);
            EXPECT_EQ(entry.trackIndex(), 0) << n;
        }
    }
    // A plain base list has nothing to register and returns no controller, so callers of Init must
    // allow for null.
    EXPECT_EQ(AnimationListBase().Init(), nullptr);
}

TEST_F(AnimationControlTest, FreshControllerTracksAndTheirSpeeds) {
    auto* pet = Pet();
    auto& c = *pet->actions;
    // Three tracks, since kAnimal uses indices 0, 1 and 2. ASSERT guards the at() calls below.
    ASSERT_EQ(c.tracks.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.tracks.at(i).index, i);
        EXPECT_FLOAT_EQ(c.tracks.at(i).timeScale, 1);
        // A track that has played nothing still holds a valid entry with an empty animation, so
        // its index and speed can be read at once.
        EXPECT_TRUE(c.tracks.at(i).track.isEmptyAnimation()) << i;
        EXPECT_EQ(c.tracks.at(i).track.trackIndex(), i);
    }
    // The list keeps raw pointers into the controller's tracks, so those elements must not move
    // when further tracks are added.
    EXPECT_EQ(pet->TrackMovement, &c.tracks.at(0));
    EXPECT_EQ(pet->TrackEmotion, &c.tracks.at(1));
    EXPECT_EQ(pet->TrackEat, &c.tracks.at(2));

    // Asking for an unknown index creates the track; the second request below returns the same
    // object. TrackMovement is used again after this growth, which needs stable addresses.
    RigTrack& five = c.GetTrack(5);
    EXPECT_FLOAT_EQ(five.timeScale, 1);
    EXPECT_TRUE(five.track.isEmptyAnimation());
    EXPECT_EQ(&c.GetTrack(5), &five);
    // Without an index, AddRef takes the counter's value and moves it on: it starts at 1, so the
    // calls give 1 and 2. An explicit 4 then sets the counter to 4 + 1 = 5.
    EXPECT_EQ(c.AddRef(pet->Walk.refAni).ind, 1);
    EXPECT_EQ(c.AddRef(pet->Walk.refAni).ind, 2);
    EXPECT_EQ(c.AddRef(std::vector{pet->Walk.refAni, pet->Lay.refAni}, 4).back().ind, 4);
    EXPECT_EQ(c.aniInd, 5);

    // A queued entry at 1.5 makes the track keep 1.5 for what starts there later.
    c.PlayAni(pet->Walk, true);
    // The speed goes to the track and to the entry playing now, Walk, not to the queued one. The
    // track's handle also stays on Walk until Lay starts.
    auto queued = c.AddToPlaySequence(pet->Lay, true, 0, 1.5f);
    EXPECT_FLOAT_EQ(c.tracks.at(0).timeScale, 1.5f);
    EXPECT_FLOAT_EQ(c.tracks.at(0).track.timeScale(), 1.5f);
    EXPECT_FLOAT_EQ(queued.timeScale(), 1.0f) << "the queued entry keeps its own speed";
    EXPECT_NE(c.tracks.at(0).track, queued);
    auto later = c.PlayAni(pet->Squat, false);
    EXPECT_FLOAT_EQ(later.timeScale(), 1.5f);

    // Pause and continue give back the track's speed, not 1.
    RigTrack& move = *pet->TrackMovement;
    // Pausing sets only the current entry to 0, while the track remembers 0.7 for continueT.
    // Clearing the track also passes 0.7 on to the empty entry.
    move.setTimeScale(0.7f);
    move.pause();
    EXPECT_FLOAT_EQ(move.track.timeScale(), 0);
    move.continueT();
    EXPECT_FLOAT_EQ(move.track.timeScale(), 0.7f);
    c.ClearTrack(move);
    EXPECT_TRUE(move.track.isEmptyAnimation());
    EXPECT_FLOAT_EQ(move.track.timeScale(), 0.7f);
}

TEST_F(AnimationControlTest, QueuedEntriesWithoutDelayCountFromTheEndOfThePreviousOne) {
    auto* pet = Pet();
    auto& c = *pet->actions;
    auto* state = pet->skeletonAnimation.Get()->state();
    // A delay of zero or less counts from the end of the one-second Squat: 0 switches at 1.0 s and
    // -0.25 at 0.75 s. A positive delay counts from its start, so 0.5 switches at 0.5 s. The
    // bounds lie 0.05 s either side.
    const struct {
        float delay;
        double before, after;
    } cases[] = {{0, 0.95, 1.05}, {-0.25f, 0.7, 0.8}, {0.5f, 0.45, 0.55}};
    for (const auto& k : cases) {
        // Playing Squat replaces the Lay left over from the previous round. The speed of 1 in the
        // queue call matters too, as the track would keep another speed and shift the later
        // rounds.
        c.PlayAni(pet->Squat, false); // 1 s
        c.AddToPlaySequence(pet->Lay, false, k.delay, 1);
        // Time comes from the fixture's clock, which Step moves on. A step must stay shorter than
        // 0.05 s, or the first loop could run past the switch.
        const double start = clock().nowMicros() / 1e6;
        while (clock().nowMicros() / 1e6 - start < k.before) Step();
        EXPECT_EQ(state->CurrentAnimationName(0), "aniSquat") << k.delay;
        while (clock().nowMicros() / 1e6 - start < k.after) Step();
        EXPECT_EQ(state->CurrentAnimationName(0), "aniLay") << k.delay;
    }
}

TEST_F(AnimationControlTest, ResetTrackPosesFromSetupWhileTheOtherTracksPlayOn) {
    testrigs::RigSpec spec;
    spec.slots = {"body"};
    spec.animations = {{"walk", 1.0f}, {"smile", 1.0f}};
    spec.faceAnimations = {"smile"};
    auto* skeleton = testrigs::Spawn(testrigs::MakeRig(spec), "rig");
    RigAnimationsController c(skeleton);
    const auto& data = skeleton->skeleton()->data();
    RigAni walk = c.AddRef(data.FindAnimation("walk"), 0);
    // Smile moves the face bone on track 1 and walk turns the body on track 0, so each bone shows
    // the effect of one track.
    RigAni smile{data.FindAnimation("smile"), "smile", 1};
    c.PlayAni(walk, true);
    c.PlayAni(smile, true);
    Advance(0.5);
    auto* face = skeleton->skeleton()->FindBone("face");
    auto* body = skeleton->skeleton()->FindBone("body");
    EXPECT_FLOAT_EQ(face->y, 5);
    const float bodyBefore = body->rotation;
    // Makes sure the walk has visibly turned the body; otherwise the comparison after the removal
    // would prove little.
    EXPECT_GT(bodyBefore, 10);

    // No time is advanced after this call, so the new pose must be in the bones when it returns.
    // Nothing else keys the face, which would keep its y of 5 without the return to setup.
    c.RemoveAnimation(smile);
    EXPECT_FLOAT_EQ(face->y, 0) << "the face goes back to its setup pose";
    EXPECT_GE(body->rotation, bodyBefore) << "the walk is applied again in the same step";
    EXPECT_TRUE(c.tracks.at(1).track.isEmptyAnimation());
}

TEST_F(AnimationControlTest, AnimationsTheRigLacksPlayNothingAndLogOncePerName) {
    testrigs::RigSpec spec;
    spec.slots = {"body"};
    spec.animations = {{"aniIdle", 1.0f}};
    auto* skeleton = testrigs::Spawn(testrigs::MakeRig(spec), "pet");
    auto* list = skeleton->gameObject()->AddComponent<AnimalAnimationsList>();
    list->skeletonAnimation = engine::ComponentHandle<engine::SkeletonAnimation>(skeleton);
    // Only two references are filled, and Init has to get through the remaining ones at their
    // defaults.
    list->IdleRef = "aniIdle";
    list->WalkRef = "aniWalkMissing";
    list->Init();
    EXPECT_FALSE(list->Walk.refAni);
    // A failed lookup still assigns the track; only the animation reference stays empty.
    EXPECT_EQ(list->Walk.ind, 0);
    // Played twice so that the count of one warning below shows the repeat is silent. The caller
    // gets an invalid entry and has to test isValid.
    EXPECT_FALSE(list->actions->PlayAni(list->Walk, true).isValid());
    EXPECT_FALSE(list->actions->PlayAni(list->Walk, true).isValid());
    EXPECT_FALSE(list->actions->PlayAni(list->actions->AddRef(std::string("byName"), 1), true).isValid());
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "aniWalkMissing"), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "byName"), 1);
    // A play that fails must not record its name; the valid Idle afterwards shows the controller
    // still works.
    EXPECT_EQ(list->actions->PlayingAniName, "");
    EXPECT_TRUE(list->actions->PlayAni(list->Idle, true).isValid());
}

TEST_F(AnimationControlTest, CurvesAreFoundByKind) {
    auto* holder = engine::GameObject::Create("curves")->AddComponent<AnimationCurvesPrefab>();
    const auto* type = engine::ComponentTypes::Find("AnimationCurvesPrefab");
    ASSERT_NE(type, nullptr);
    // The position in the list decides the kind: Spring reads the first curve, 0.5 at the
    // midpoint, and BoomBox the second, a constant 2. CustomSpring has no curve in a list of two,
    // so the lookup gives null.
    holder->animationCurves = {engine::AnimationCurve::Linear(0, 0, 1, 1), engine::AnimationCurve::Linear(0, 2, 1, 2)};
    EXPECT_FLOAT_EQ(holder->GetCurveByType(AnimationCurves::Spring)->Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(holder->GetCurveByType(AnimationCurves::BoomBox)->Evaluate(0.5f), 2);
    EXPECT_EQ(holder->GetCurveByType(AnimationCurves::CustomSpring), nullptr);
}

} // namespace
