/*
 * Drives whole engine frames through the fixture and checks what happens in which order and at
 * what time. Hooks attached to frame stages record or count their calls, and Step runs frames
 * against a clock the tests control, so no result depends on real time. The tests cover stage
 * order, jobs posted to the main thread queue, hook changes and exceptions inside a stage, and the
 * link between real time, scaled time and fixed steps. Fixed steps depend on carried-over time, so
 * the number of frames already run matters to the expected values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Probe.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

namespace {

using engine::FrameStage;
using engine::GameObject;
using engine::Time;

using Frame = testsupport::EngineFixture;

TEST_F(Frame, StagesRunInTheDocumentedOrderAndHooksAttachToThem) {
    std::vector<std::string> seen;
    // Relies on the stages being numbered from 0 without gaps up to Count.
    for (int s = 0; s < int(FrameStage::Count); ++s) {
        auto stage = FrameStage(s);
        // stage is captured by value, since the hook runs long after this loop pass has ended.
        engine().AddStageHook(stage, [&seen, stage] { seen.push_back(engine::FrameStageName(stage)); });
    }
    Step(); // frame 1: no fixed step
    EXPECT_EQ(seen, (std::vector<std::string>{"HostMessages", "Input", "Start", "Update", "Tasks", "Tweens", "LateUpdate", "EndOfFrame", "DestroyFlush", "SceneChange", "Render"}));
    seen.clear();
    // The 66.7 ms hold three steps of 20 ms and leave 6.7 ms for a later frame. The three physics
    // and fixed stages repeat as a group for each step.
    SetFrameRate(20); // 16.7 ms carried + a 50 ms frame: three fixed steps
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"HostMessages", "Input", "Start", "PhysicsStep", "PhysicsContacts", "FixedUpdate", "PhysicsStep", "PhysicsContacts", "FixedUpdate", "PhysicsStep", "PhysicsContacts", "FixedUpdate", "Update", "Tasks", "Tweens", "LateUpdate", "EndOfFrame", "DestroyFlush", "SceneChange", "Render"}));
}

TEST_F(Frame, WorkerResultsReachTheMainThreadAtTheStartOfTheFrame) {
    std::vector<std::string> seen;
    engine().AddStageHook(FrameStage::Input, [&] { seen.push_back("input"); });
    engine::MainThreadQueue::Main().Post([&] { seen.push_back("job"); });
    // Post only queues the job; it runs when the frame drains the queue, ahead of the Input hooks.
    EXPECT_TRUE(seen.empty());
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"job", "input"}));
    engine::MainThreadQueue::Main().Post([&] { seen.push_back("late"); });
    engine().Shutdown(); // left-over results of this run are dropped, not run later
    // The queue is reached through a static call and not through this engine, so a job left in it
    // could run in a later test with a dead reference to seen.
    EXPECT_EQ(engine::MainThreadQueue::Main().pending(), 0u);
}

TEST_F(Frame, HooksAddedOrRemovedDuringAStageApplyFromTheNextPass) {
    int a = 0, b = 0;
    engine::Engine::StageHookId idB = 0;
    engine::Engine::StageHookId idA = engine().AddStageHook(FrameStage::Tweens, [&] {
        ++a;
        // idB doubles as the "already added" flag, so the second hook is added once. The count
        // runs a = 1, b = 0 after the first frame, then a = 2, b = 1.
        if (!idB) idB = engine().AddStageHook(FrameStage::Tweens, [&] { ++b; });
    });
    Step();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    Step();
    EXPECT_EQ(b, 1);
    engine().RemoveStageHook(idA);
    Step();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
}

TEST_F(Frame, AThrowingStageHookIsLoggedAndTheFrameGoesOn) {
    int later = 0;
    // An int and not a std::exception, so the engine has to catch any type. The next hook of the
    // same stage must still run, as must the later Render stage.
    engine().AddStageHook(FrameStage::Update, [] { throw 7; });
    engine().AddStageHook(FrameStage::Update, [&] { ++later; });
    engine().AddStageHook(FrameStage::Render, [&] { ++later; });
    Step();
    EXPECT_EQ(later, 2);
    EXPECT_EQ(CountLogs(engine::LogType::Exception, "Update stage hook"), 1);
    // The exception log is expected here, so the fixture must not fail the test for it.
    failOnErrorLogs = false;
}

TEST_F(Frame, TimeFollowsTheInjectedClockScaleAndFixedStep) {
    Step(60);
    EXPECT_EQ(Time::frameCount(), 60);
    EXPECT_DOUBLE_EQ(Time::timeAsDouble(), 1.0);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartupAsDouble(), 1.0);
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 60, 1e-6f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(engine().fixedTimeUs(), 1000000); // 50 fixed steps in one second

    // From here game time gains half of real time: 60 frames add 0.5 s to the scaled clock and 1 s
    // to the unscaled one.
    Time::SetTimeScale(0.5f);
    Step(60);
    EXPECT_NEAR(Time::timeAsDouble(), 1.5, 1e-5);
    EXPECT_NEAR(Time::unscaledTime(), 2.0f, 1e-5f);
    EXPECT_NEAR(Time::deltaTime(), 0.5f / 60, 1e-6f);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 60, 1e-6f);

    // At scale 0 no game time builds up, so no fixed step falls due, though the ten frames still
    // pass in real time.
    Time::SetTimeScale(0);
    int fixed = 0;
    engine().AddStageHook(FrameStage::FixedUpdate, [&] {
        ++fixed;
        EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f); // inside fixed steps the delta is the step
    });
    Step(10);
    EXPECT_EQ(fixed, 0);
    EXPECT_NEAR(Time::timeAsDouble(), 1.5, 1e-5);

    // A stall of 5 s advances game time by the capped delta and runs at most the capped steps.
    Time::SetTimeScale(1);
    clock().Advance(5000000);
    // Frame() is called directly so that the clock moves by exactly the 5 s stall. The hook's
    // counter was still 0, so it now holds this one frame's steps.
    engine().Frame();
    EXPECT_EQ(fixed, engine::Engine::kDefaultMaxFixedStepsPerFrame);
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 3, 1e-3f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0f + 10.0f / 60 + 5.0f, 1e-4f); // real time is never capped
}

} // namespace
