// The grown girls in a small room on the shipped content: the three templates and the loader's set-up,
// the slower walk, the drag that keeps the grabbed point, the release that does not throw her, the talk
// of two girls that bump (without a sound), the station stay rule and her meters.
#include <gtest/gtest.h>

#include <optional>

#include "GirlRoomFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "minigames/Model.h"
#include "room_objects/Touchable.h"
#include "shell/GameDataManager.h"
#include "world/AIManager.h"
#include "world/MindBubble.h"
#include "world/TovraAI.h"

namespace {

using engine::Vector2;
using engine::Vector3;

class GirlsTest : public pettest::GirlRoomFixture {};

TEST_F(GirlsTest, TheLoaderMakesEachKindFromItsTemplateDressedInItsOwnModel) {
    const TovraTypes kinds[] = {TovraTypes::tovra001, TovraTypes::tovra002, TovraTypes::tovra003};
    const char* models[] = {"Atovra_a", "Atovra_b", "Atovra_c"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(models[i]);
        TovraBehaviour* girl = MakeGirl(kinds[i], -6.0f + 6.0f * float(i), -4, false, 7 + i);
        ASSERT_NE(girl, nullptr);
        engine::GameObject* obj = girl->gameObject();
        EXPECT_EQ(obj->name(), "Tovra_" + TovraTypeName(kinds[i]));
        EXPECT_EQ(obj->tag(), "Tovra");
        EXPECT_EQ(room->GetTovraBehaviour(kinds[i]), girl);
        // The record carries the saved id; the first appearance is stored and shown.
        EXPECT_EQ(girl->animalData.id, 7 + i);
        EXPECT_EQ(girl->animalData.lifeType, TovraLifeTypes::Adult);
        EXPECT_EQ(SavedData::GetInt("tovraId " + std::to_string(7 + i) + "_first_time_appear", 0), 1);
        EXPECT_EQ(girl->state(), TovraState::ShowAffection);
        EXPECT_TRUE(girl->rb.Get()->isKinematic());
        EXPECT_TRUE(GameDataManager::IsPetGrowUp(TovraTypeName(kinds[i])));
        ASSERT_NE(girl->animalAI.Get(), nullptr);
        EXPECT_EQ(TovraBehaviour::ModelName(kinds[i]), models[i]);
        // Her touch target hands touches to her.
        Touchable* target = girl->touchableCollider.Get()->GetComponent<Touchable>();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->type, TouchableTypes::Tovra);
        EXPECT_EQ(target->tovraBehaviour.Get(), girl);
        // The person model took the placeholder's place and every animation of her list resolved.
        engine::GameObject* rig = girl->rigAnimationGO.Get();
        ASSERT_NE(rig, nullptr);
        EXPECT_EQ(rig->name(), "rig");
        EXPECT_NE(rig->GetComponent<Model>(), nullptr);
        ASSERT_TRUE(girl->animController);
        const TovraAnimationsList* list = girl->animList.Get();
        for (const RigAni* ani : {&list->Walk, &list->Click, &list->Heart, &list->InTheAir, &list->Smile, &list->Idle, &list->Talk})
            EXPECT_TRUE(ani->refAni) << ani->refAniName;
    }
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "TovraBehaviour"), 0);
    // After 2 s of affection each waits; a girl loaded again (her appearance stored) waits at once.
    Step(125);
    for (const auto& h : room->tovras) EXPECT_EQ(h.Get()->state(), TovraState::Waiting);
    TovraBehaviour* again = MakeGirl(TovraTypes::tovra001, 0, -8, false, 7);
    EXPECT_EQ(again->state(), TovraState::Waiting);
}

TEST_F(GirlsTest, ABabyGirlGetsHungryNowAndThenAndATapOnHerGrowUpBubbleGrowsHerToFullSize) {
    SavedData::SetInt("tovra002Number", 5);
    SavedData::SetInt("tovraId 5_first_time_appear", 1);
    room->LoadTovra(TovraTypes::tovra002, TovraLifeTypes::Baby, {0, 0, -5});
    ASSERT_EQ(room->tovras.size(), 1u);
    TovraBehaviour* girl = room->tovras[0].Get();
    MindBubble* bubble = girl->mindBubble.Get();
    ASSERT_NE(bubble, nullptr);
    EXPECT_NEAR(girl->transform()->localScale().x, 0.8f, 1e-4f);
    EXPECT_GE(girl->babyHungerTime, 30);
    EXPECT_LE(girl->babyHungerTime, 90);
    // Hungry once her drawn time has passed.
    girl->babyHungerTimer = girl->babyHungerTime - 0.05f;
    Step(6);
    EXPECT_TRUE(bubble->IsShowing());
    EXPECT_FALSE(girl->CanGrowUp());
    // A tap while she asks to grow only lets her grow: no drag.
    bubble->Show(MindBubbleState::Growup, 0, false, 0.4f);
    ASSERT_TRUE(girl->CanGrowUp());
    const TovraState before = girl->state();
    girl->OnTouch(Finger(ScreenOf(Pos(girl))));
    EXPECT_TRUE(girl->canGrow);
    EXPECT_FALSE(bubble->IsShowing());
    EXPECT_EQ(girl->state(), before);
    EXPECT_NE(SavedData::GetInt("tovra002", 0), 3);
    // 20 percent short of full size, 10 percent a second.
    Step(60);
    EXPECT_NEAR(girl->transform()->localScale().x, 0.9f, 0.01f);
    EXPECT_EQ(girl->animalData.lifeType, TovraLifeTypes::Baby);
    Step(65);
    EXPECT_NEAR(girl->transform()->localScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(girl->animalData.lifeType, TovraLifeTypes::Adult);
    EXPECT_EQ(SavedData::GetInt("tovra002", 0), 3);
    EXPECT_EQ(SavedData::GetInt("GamesUnlocked", 0), 1);
}

TEST_F(GirlsTest, SheWalksAtHalfToFullAnimationSpeedAndArrivesWithTheWeakerPush) {
    TovraBehaviour* girl = MakeGirl(TovraTypes::tovra002, 0, -5);
    float lowest = 10, highest = 0;
    for (int i = 0; i < 40; ++i) {
        girl->SetState(TovraState::Walking);
        const float speed = girl->animList.Get()->TrackMovement->timeScale;
        EXPECT_NEAR(speed, girl->runForce / girl->moveForce * 0.5f, 1e-5f);
        lowest = std::min(lowest, speed);
        highest = std::max(highest, speed);
        EXPECT_GE(girl->destination.x, 2 - room->roomWidthLeft);
        EXPECT_LE(girl->destination.x, room->roomWidthRight - 2);
        EXPECT_GE(girl->destination.y, -11);
        EXPECT_LE(girl->destination.y, 0);
    }
    EXPECT_GE(lowest, 0.5f);
    EXPECT_LE(highest, 1.0f);
    EXPECT_LT(lowest, 0.6f);
    EXPECT_GT(highest, 0.9f);

    // A walk to the left faces the person skeleton left, which is negative scale (a pet's is positive).
    WalkTo(girl, -3, -5);
    EXPECT_LT(girl->rigAnimationGO.Get()->transform()->localScale().x, 0);
    ASSERT_TRUE(RunUntil([&] { return girl->state() != TovraState::Walking || girl->destination.x != -3; }, 12));
    EXPECT_NEAR(Pos(girl).x, -3, 0.5f);
    WalkTo(girl, 3, -5);
    EXPECT_GT(girl->rigAnimationGO.Get()->transform()->localScale().x, 0);
}

TEST_F(GirlsTest, ADragKeepsTheGrabbedPointUnderTheFingerHalfAUnitLower) {
    TovraBehaviour* girl = MakeGirl(TovraTypes::tovra001, 0, -5);
    AnimalBehaviour* pet = MakeSeenPet(AnimalTypes::pet001, 6, -5);
    // Both grabbed 1.5 above their feet and 0.8 to the right.
    const Vector3 grip{0.8f, 1.5f, 0};
    DarnTouchRef herFinger = Finger(ScreenOf(Pos(girl) + grip));
    DarnTouchRef petFinger = pettest::Finger(camera, ScreenOf(Pos(pet) + grip));
    girl->touchableCollider.Get()->GetComponent<Touchable>()->Touch(herFinger);
    EXPECT_EQ(girl->state(), TovraState::Dragging);
    EXPECT_TRUE(room->isDraggingObject);
    EXPECT_EQ(room->draggingObject.Get(), girl->gameObject());
    EXPECT_NEAR(girl->touchOffset.x, -grip.x, 1e-3f);
    EXPECT_NEAR(girl->touchOffset.y, -grip.y, 1e-3f);
    pet->OnTouch(petFinger);

    const Vector3 girlAim = Pos(girl) + grip + Vector3{-2, 2, 0};
    const Vector3 petAim = Pos(pet) + grip + Vector3{-2, 2, 0};
    const float z = Pos(girl).z;
    pettest::MoveFinger(herFinger, ScreenOf(girlAim));
    pettest::MoveFinger(petFinger, ScreenOf(petAim));
    Step(60);
    // The girl hangs by the point she was grabbed at (0.5 lower); the pet is pulled to the finger itself.
    EXPECT_NEAR(Pos(girl).x, girlAim.x - grip.x, 0.05f);
    EXPECT_NEAR(Pos(girl).y, girlAim.y - grip.y - 0.5f, 0.05f);
    EXPECT_NEAR(Pos(girl).z, z, 0.01f);
    EXPECT_NEAR(Pos(pet).x, petAim.x, 0.05f);
    EXPECT_NEAR(Pos(pet).y, petAim.y - 0.5f, 0.05f);
    // Picking a girl up plays no sound; the pet's pick-up does.
    EXPECT_FALSE(HasSound(girl));
}

TEST_F(GirlsTest, ALetGoGirlIsMadeKinematicBeforeGettingUpSoAFlickDoesNotThrowHer) {
    TovraBehaviour* girl = MakeGirl(TovraTypes::tovra003, 0, -5);
    AnimalBehaviour* pet = MakeSeenPet(AnimalTypes::pet002, 0, -9);
    DarnTouchRef herFinger = Finger(ScreenOf(Pos(girl) + Vector3{0, 1, 0}));
    DarnTouchRef petFinger = pettest::Finger(camera, ScreenOf(Pos(pet) + Vector3{0, 1, 0}));
    girl->OnTouch(herFinger);
    pet->OnTouch(petFinger);
    pettest::MoveFinger(herFinger, ScreenOf(Pos(girl) + Vector3{0, 3, 0}));
    pettest::MoveFinger(petFinger, ScreenOf(Pos(pet) + Vector3{0, 3, 0}));
    Step(60);
    // The same flick for both, far to the right, then the fingers lift.
    pettest::MoveFinger(herFinger, ScreenOf(Pos(girl) + Vector3{7, 1, 0}));
    pettest::MoveFinger(petFinger, ScreenOf(Pos(pet) + Vector3{7, 1, 0}));
    Step(1);
    ASSERT_GT(girl->rb.Get()->velocity().magnitude(), 12);
    LiftFinger(herFinger);
    LiftFinger(petFinger);
    Step(1);
    const Vector3 letGo = Pos(girl);
    const Vector3 petLetGo = Pos(pet);
    EXPECT_EQ(girl->state(), TovraState::GetBackUp);
    EXPECT_TRUE(girl->rb.Get()->isKinematic());
    EXPECT_EQ(girl->interact_type, TovraInteractionTypes::Drop);
    EXPECT_FALSE(girl->touch);
    EXPECT_FALSE(room->isDraggingObject);
    EXPECT_EQ(room->draggingObject.Get(), nullptr);
    // She walks on from where she was let go; the pet flies off to the right.
    ASSERT_TRUE(RunUntil([&] { return girl->state() == TovraState::Walking; }, 2));
    EXPECT_NEAR(Pos(girl).x, letGo.x, 0.3f);
    Step(30);
    EXPECT_GT(Pos(pet).x - petLetGo.x, 2);
}

TEST_F(GirlsTest, TwoGirlsThatBumpWalkingTowardsEachOtherTalkWithoutASound) {
    TovraBehaviour* a = MakeGirl(TovraTypes::tovra001, -2.5f, -5);
    TovraBehaviour* b = MakeGirl(TovraTypes::tovra002, 2.5f, -5);
    WalkTo(a, 6, -5);
    WalkTo(b, -6, -5);
    ASSERT_TRUE(RunUntil([&] { return a->state() == TovraState::Talking; }, 6));
    EXPECT_EQ(b->state(), TovraState::Talking);
    TovraBehaviour* starter = a->dialog ? a : b;
    TovraBehaviour* partner = starter == a ? b : a;
    ASSERT_TRUE(starter->dialog);
    EXPECT_FALSE(partner->dialog);
    // The one on the left is the left side, whoever started.
    EXPECT_EQ(starter->dialog->animalLeft.Get(), a);
    EXPECT_EQ(starter->dialog->animalRight.Get(), b);
    EXPECT_FLOAT_EQ(RigZ(starter->rigAnimationGO), 0.05f);
    EXPECT_FLOAT_EQ(RigZ(partner->rigAnimationGO), 0.0f);
    EXPECT_TRUE(a->rb.Get()->isKinematic());
    EXPECT_FALSE(HasSound(a));
    EXPECT_FALSE(HasSound(b));
    EXPECT_EQ(CountLogs(engine::LogType::Error, "BeginCommunication"), 0);

    // The conversation runs out (at most 4 turns of 5 s) and both walk on, their rigs back at depth 0.
    ASSERT_TRUE(RunUntil([&] { return !starter->dialog; }, 25));
    // Both walk on (in a Short one the first may already have arrived and be waiting).
    for (auto* c : {a, b}) EXPECT_TRUE(c->state() == TovraState::Walking || c->state() == TovraState::Waiting) << int(c->state());
    EXPECT_FLOAT_EQ(RigZ(starter->rigAnimationGO), 0.0f);
    EXPECT_FALSE(HasSound(a));
    EXPECT_FALSE(HasSound(b));
}

TEST_F(GirlsTest, GirlsTalkOnlyFacingEachOtherAlongTheRoomsAxis) {
    TovraBehaviour* a = MakeGirl(TovraTypes::tovra001, -1.5f, -5);
    TovraBehaviour* b = MakeGirl(TovraTypes::tovra002, 1.5f, -5);
    struct Case {
        bool aRight, bRight;
        float angle;
        bool talks;
    };
    for (const Case& c : {Case{true, true, 0, false}, Case{false, false, 180, false}, Case{true, false, 90, false},
                          Case{true, false, 31, false}, Case{true, false, 29, true}, Case{false, true, 151, true}}) {
        SCOPED_TRACE(c.angle);
        a->SetState(TovraState::Waiting);
        b->SetState(TovraState::Waiting);
        a->updateAnimalDirection(!c.aRight);
        b->updateAnimalDirection(!c.bRight);
        TovraBehaviour::BeginCommunication(a, b, c.angle);
        EXPECT_EQ(bool(a->dialog), c.talks);
        EXPECT_EQ(a->state() == TovraState::Talking, c.talks);
        if (a->dialog) a->dialog->EndDialog();
        EXPECT_FALSE(a->dialog);
    }
}

TEST_F(GirlsTest, GirlsMeetingOutsideTheCamerasViewDoNotTalk) {
    TovraBehaviour* a = MakeGirl(TovraTypes::tovra001, 12, -5);
    TovraBehaviour* b = MakeGirl(TovraTypes::tovra002, 17, -5);
    WalkTo(a, 20, -5);
    WalkTo(b, 8, -5);
    EXPECT_FALSE(RunUntil([&] { return a->state() == TovraState::Talking || b->state() == TovraState::Talking; }, 3));
}

TEST_F(GirlsTest, AGirlStandingAgainstThePersonStationStepsBackToDepthMinusEight) {
    auto* station = engine::GameObject::Create("Tovra_dress");
    station->SetTag("TovraDress");
    station->transform()->SetPosition({3, pettest::FloorY(-5) + 1, -5});
    station->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 4.0f, 3.0f});
    TovraBehaviour* girl = MakeGirl(TovraTypes::tovra001, 0, -5);
    WalkTo(girl, 8, -5);
    ASSERT_TRUE(RunUntil([&] { return girl->destination.y == TovraBehaviour::kStationStayDepth; }, 8));
    EXPECT_EQ(girl->state(), TovraState::Walking);
    EXPECT_NEAR(girl->destination.x, Pos(girl).x, 0.05f);
    EXPECT_GE(CountLogs(engine::LogType::Error, "tovra collision touch TovraDress"), 1);
    // She heads for that depth rather than a new random target.
    ASSERT_TRUE(RunUntil([&] { return girl->state() != TovraState::Walking || girl->destination.y != -8; }, 8));
    EXPECT_LT(Pos(girl).z, -7);
}

TEST_F(GirlsTest, HerMetersFallWhileSheIsActiveNotWhileDraggedAndAreSavedUnderHerType) {
    SavedData::SetDouble("tovra002tovraHungerValue", 0.5);
    auto* manager = engine::GameObject::Create("AIManager")->AddComponent<AIManager>();
    TovraBehaviour* girl = MakeGirl(TovraTypes::tovra002, 0, -5);
    TovraAI* ai = girl->animalAI.Get();
    Step(10);
    // The room's manager knows her meters.
    ASSERT_EQ(manager->TovraAIList.size(), 1u);
    EXPECT_EQ(manager->TovraAIList[0].Get(), ai);
    EXPECT_TRUE(manager->AIList.empty());
    EXPECT_FLOAT_EQ(ai->foodMeter, 0.5f);
    EXPECT_FLOAT_EQ(ai->sleepMeter, 1.0f);
    EXPECT_EQ(SavedData::GetInt("tovra002tovraOfflineLoadHappened", 0), 1);
    ai->Tick(5);
    EXPECT_NEAR(ai->foodMeter, 0.5f - 1.0f / 720, 1e-6f);
    EXPECT_NEAR(SavedData::GetDouble("tovra002tovraSleepValue", 0), 1.0 - 1.0 / 720, 1e-6);
    DarnTouchRef finger = Finger(ScreenOf(Pos(girl)));
    girl->OnTouch(finger);
    const float held = ai->foodMeter;
    ai->Tick(5);
    EXPECT_EQ(ai->state, TovraAIState::Paused);
    EXPECT_FLOAT_EQ(ai->foodMeter, held);
    // An empty meter stays at 0 and shows nothing.
    ai->foodMeter = 0.0001f;
    LiftFinger(finger);
    Step(2);
    ai->Tick(5);
    EXPECT_FLOAT_EQ(ai->foodMeter, 0.0f);
}

TEST_F(GirlsTest, TimeAwayIsChargedOnceAtHerTypesFirstLoad) {
    struct Case {
        const char* what;
        std::optional<double> minutesAway; // none: the text is not a date
        bool chargedBefore;
        float meter;
    };
    const engine::DateTime now = engine::Clock::now();
    for (const Case& c : {Case{"half", 1500.0, false, 0.5f}, Case{"all", 3000.0, false, 0.0f}, Case{"more", 9000.0, false, 0.0f},
                          Case{"charged before", 3000.0, true, 1.0f}, Case{"unreadable", std::nullopt, false, 1.0f}}) {
        SCOPED_TRACE(c.what);
        SavedData::ResetForTests();
        ClearLogs();
        SavedData::SetString("tovraLastTime", c.minutesAway ? now.AddMinutes(-*c.minutesAway).ToText(engine::DateFormat::DateTimeSeconds) : std::string("not a date"));
        if (c.chargedBefore) SavedData::SetInt("tovra003tovraOfflineLoadHappened", 1);
        TovraBehaviour* girl = MakeGirl(TovraTypes::tovra003, 0, -5);
        Step(10);
        EXPECT_NEAR(girl->animalAI.Get()->foodMeter, c.meter, 1e-4f);
        EXPECT_NEAR(girl->animalAI.Get()->sleepMeter, c.meter, 1e-4f);
        EXPECT_EQ(SavedData::GetInt("tovra003tovraOfflineLoadHappened", 0), 1);
        EXPECT_EQ(CountLogs(engine::LogType::Warning, "tovraLastTime"), c.minutesAway ? 0 : 1);
        engine::GameObject::DestroyImmediate(girl->gameObject());
        room->tovras.clear();
    }
}

} // namespace
