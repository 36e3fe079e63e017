/*
 * Drives Model objects through simulated time and checks which animation Track0 reports, with
 * aniIdle as the state each show falls back to. Three sources start a show: the automatic timer, a
 * tap and the final show. Enabling the timer or the taps goes through a tween, so time has to
 * advance between the call and its effect, even with a delay of 0. The tests also read the model's
 * own counters and lists, the active tween count and the captured log.
 */
#include <gtest/gtest.h>

#include <set>

#include "ModelFixture.h"
#include "engine/graphics/Camera.h"
#include "engine/input/InputSystem.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/platform/Device.h"
#include "engine/tween/SceneTweens.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Physics2DRaycaster.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/EventTriggerListener.h"

namespace {

using ModelAnimationTest = modeltest::ModelFixture;

// The 13 s wait alone does not start a show: the switch happens when the running idle loop
// completes, so the start falls in a window after 13 s and not exactly on it.
TEST_F(ModelAnimationTest, RandomAnimationsWaitThirteenSecondsThenStartAtAnIdleLoopEnd) {
    Model* a = Make(persons, "Atovra_a");
    a->init("a", ModelState::Human, true);
    a->setAutoAnimationNames({"aniShow002"});
    a->setAutoAnimationEnable(true, 0, 13);
    double firstAt = -1;
    // Steps at most 960 frames, 16 s, and stops at the first change. If nothing starts, firstAt
    // stays -1 and the lower bound below fails.
    for (int frame = 0; frame < 60 * 16 && firstAt < 0; ++frame) {
        Play(1.0 / 60);
        // This is the clock's absolute reading, not time since enabling, so the bounds below rely
        // on the clock standing near zero when the test begins.
        if (Track0(a) != "aniIdle") firstAt = clock().nowMicros() / 1e6;
    }
    EXPECT_GE(firstAt, 13.0);
    EXPECT_LT(firstAt, 14.05) << "the first idle-loop completion after 13 s";
    EXPECT_EQ(Track0(a), "aniShow002");
    // The show ends (1 s), idle comes back and the next one waits another 13 s.
    Play(1.1);
    EXPECT_EQ(Track0(a), "aniIdle");
    // The wait counts from the end of the show: the last sample comes about 12.1 s after it, still
    // short of 13 s.
    for (int i = 0; i < 12; ++i) {
        Play(1.0);
        EXPECT_EQ(Track0(a), "aniIdle") << i;
    }
    // Switched off, nothing more starts.
    a->setAutoAnimationEnable(false, 0, 13);
    Play(15);
    EXPECT_EQ(Track0(a), "aniIdle");
}

// The index moves on before a name is played, so the first tap plays aniLay, entry 1, and aniHappy
// comes only after the list wraps. An ignored tap neither moves the index nor calls the callback.
TEST_F(ModelAnimationTest, TapsWalkTheTapListAndATapDuringASpecialAnimationChangesNothing) {
    Model* pet = Make(landPets, "pet001");
    pet->init("pet001", ModelState::Pet, true);
    int callbacks = 0;
    pet->setClickModelCallback([&] { ++callbacks; });
    pet->setClickAnimationFromConfig(); // aniHappy#aniLay#aniSquat
    pet->setClickAnimationEnable(true, 0);
    pet->playClickAnimation();
    EXPECT_EQ(callbacks, 0) << "the switch takes effect at the next tween update";
    Step(2);
    ASSERT_TRUE(pet->m_clickAniEnable);

    // The first tap comes through the pointer listener; a release that ends a drag is no tap.
    auto* listener = pet->gameObject()->GetComponent<EventTriggerListener>();
    ASSERT_NE(listener, nullptr);
    engine::PointerEventData drag;
    drag.dragging = true;
    listener->OnPointerClick(&drag);
    EXPECT_EQ(callbacks, 0);
    engine::PointerEventData tap;
    listener->OnPointerClick(&tap);

    std::vector<std::string> played = {Track0(pet)};
    pet->playClickAnimation(); // during aniLay
    EXPECT_EQ(Track0(pet), "aniLay");
    EXPECT_EQ(pet->m_aniIdx, 1);
    EXPECT_EQ(callbacks, 1);
    // Each tap waits for idle, since one made during a show would be ignored. Three taps here and
    // the listener's one give the four callbacks.
    for (int i = 0; i < 3; ++i) {
        while (Track0(pet) != "aniIdle") Play(0.1);
        pet->playClickAnimation();
        played.push_back(Track0(pet));
    }
    EXPECT_EQ(played, (std::vector<std::string>{"aniLay", "aniSquat", "aniHappy", "aniLay"}));
    EXPECT_EQ(callbacks, 4);
}

TEST_F(ModelAnimationTest, AFingerOnTheBodyColliderTapsTheModel) {
    // The room camera: orthographic size 3 on 800 x 600, so world (x, y) is screen (400 + 100x, 300 + 100y).
    engine::Device::SetScreen(800, 600, 160);
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->transform()->SetPosition({0, 0, -10});
    cameraObject->AddComponent<engine::Camera>()->orthographicSize = 3;
    cameraObject->AddComponent<engine::Physics2DRaycaster>();
    Model* pet = Make(landPets, "pet001");
    pet->gameObject()->AddComponent<engine::BoxCollider2D>()->SetSize({2, 2});
    pet->init("pet001", ModelState::Pet, true);
    pet->setClickAnimationFromConfig();
    pet->setClickAnimationEnable(true, 0);
    Step(2);
    // Each event gets its own frame, so press and release are handled one after the other.
    auto send = [&](engine::InputEvent::Kind kind, engine::Vector2 at) {
        engine::InputEvent e;
        e.kind = kind;
        e.position = at;
        engine::InputSystem::Current()->Queue(e);
        Step();
    };
    // Screen (700, 300) is world (3, 0), outside the 2 x 2 body; (420, 310) below is (0.2, 0.1),
    // inside it.
    send(engine::InputEvent::Kind::TouchDown, {700, 300}); // beside the body
    send(engine::InputEvent::Kind::TouchUp, {700, 300});
    EXPECT_EQ(Track0(pet), "aniIdle");
    send(engine::InputEvent::Kind::TouchDown, {420, 310});
    send(engine::InputEvent::Kind::TouchUp, {420, 310});
    EXPECT_EQ(Track0(pet), "aniLay");
    // The screen size is set through a static call and does not go away with this test's objects,
    // so it is set again here.
    engine::Device::SetScreen(1280, 720, 160);
}

TEST_F(ModelAnimationTest, FinalShowNeverPlaysTheLastNameAndPlaysAtMostTwo) {
    Model* a = Make(persons, "Atovra_a");
    a->init("a", ModelState::Human, true);
    std::multiset<std::string> seen;
    // The pick is random, so many runs are needed for both allowed names to turn up. Each run
    // leaves two of three names, which shows that the call refills the list; 40 shows of 1 s make
    // the finalTime of 40.
    for (int run = 0; run < 40; ++run) {
        ClearLogs();
        a->playFinalShowAnimation(0.5f, false);
        seen.insert(Track0(a));
        EXPECT_EQ(a->finishAnis.size(), 2u);
    }
    EXPECT_EQ(seen.count("aniShow003"), 0u);
    EXPECT_GT(seen.count("aniShow001"), 0u);
    EXPECT_GT(seen.count("aniShow002"), 0u);
    EXPECT_FLOAT_EQ(a->finalTime, 40) << "durations add up and are never reset";

    // With isLoop the second pick follows after the first one's length: two names, then no more.
    a->finalTime = 0;
    // Starts the log count afresh, so the 2 expected below covers just this looped call, one line
    // per pick.
    ClearLogs();
    a->playFinalShowAnimation(10, true);
    const std::string first = Track0(a);
    Play(1.05);
    const std::string second = Track0(a);
    EXPECT_NE(second, first);
    EXPECT_NE(second, "aniIdle");
    EXPECT_EQ(a->finishAnis.size(), 1u);
    Play(3);
    EXPECT_EQ(Track0(a), "aniIdle");
    EXPECT_EQ(CountLogs(engine::LogType::Log, "final show"), 2);

    // A one-name list plays that name once; the looped second call finds the list empty.
    a->finishAnis = {"aniShow003"};
    // Called directly because playFinalShowAnimation would refill the list and lose the single
    // name.
    a->PlayFinalAni(10, true);
    EXPECT_EQ(Track0(a), "aniShow003");
    Play(1.5);
    EXPECT_EQ(Track0(a), "aniIdle");
    EXPECT_TRUE(a->finishAnis.empty());
}

TEST_F(ModelAnimationTest, DelayedSwitchesAndTheSecondShowDieWithTheModel) {
    Model* a = Make(persons, "Atovra_a");
    a->init("a", ModelState::Human, true);
    a->setAutoAnimationEnable(true, 1.0f, 13);
    EXPECT_FALSE(a->m_autoAniEnable);
    a->setClickAnimationEnable(true, 1.0f);
    a->playFinalShowAnimation(10, true);
    // Proves that work is pending before the destroy; without it the zero below could pass with
    // nothing ever scheduled.
    ASSERT_GT(engine::Tweens().activeCount(), 0u);
    engine::GameObject::Destroy(a->gameObject());
    // Runs past the 1 s delays, so a callback that outlived the model would fire here.
    Play(2);
    EXPECT_EQ(engine::Tweens().activeCount(), 0u);

    Model* b = Make(persons, "Atovra_b");
    b->init("b", ModelState::Human, true);
    b->setAutoAnimationEnable(true, 0.5f, 13);
    Play(0.4);
    EXPECT_FALSE(b->m_autoAniEnable);
    Play(0.2);
    EXPECT_TRUE(b->m_autoAniEnable);
}

TEST_F(ModelAnimationTest, AModelWithoutATableRowLogsOnceAndStartsNoAnimation) {
    Model* x = Make(persons, "Atovra_x");
    x->init("x", ModelState::Human, true);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "Model x: no model row"), 1);
    EXPECT_EQ(Track0(x), "");
    x->playSpecialAnimation("aniClick", true);
    x->setAutoAnimationFromConfig();
    x->playFinalShowAnimation(5, true);
    Play(1);
    EXPECT_EQ(Track0(x), "");
    // The shorter text matches the warning from init too, so a count of 1 means the three calls
    // above added none.
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "no model row"), 1);
}

} // namespace
