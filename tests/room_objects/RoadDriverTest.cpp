// The road driver on a small room: a stage pans a far toy into view and taps it, a wait that never
// holds fails, the stage ends with nothing left alive, the wall clock moves by the gap, the recorded
// script reads back from its text, and its replay runs the same stage; two fingers pinch and pan together
// and replay alike.
#include <gtest/gtest-spi.h>

#include <sstream>

#include "RoomTouchFixture.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "support/RoadDriver.h"

namespace {

using namespace roomtouch;
using testsupport::RoadDriver;

class RoadDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_received = &received;
        engine::Device::SetScreen(1920, 1080, 96);
    }
    void TearDown() override {
        g_received = nullptr;
        engine::Device::ResetForTests();
    }
    // The small room and a toy 12 units to the right, beyond the view.
    static void Boot(engine::Engine&) {
        const SmallRoom r = BuildSmallRoom();
        r.mover->isMoveCamera = true;
        engine::GameObject* toy = Box("FarToy", {12, 0, 0});
        Target(toy, TouchableTypes::Toy)->toy = toy->AddComponent<RecordingToy>();
    }
    static float CameraX() { return engine::GameObject::Find("RoomCamera")->transform()->position().x; }

    std::vector<Received> received;
};

TEST_F(RoadDriverTest, AStageRecordsAndItsScriptReplaysTheSameRun) {
    const engine::DateTime start = *engine::DateTime::FromParts(2026, 5, 1, 9, 30, 0);
    RoadDriver road(start);
    road.StartStage(Boot);
    road.Step();
    EXPECT_FALSE(RoadDriver::ScreenPointOf("FarToy")->x < 1920) << "starts out of view";
    ASSERT_TRUE(road.PanIntoView("FarToy", {960, 200}));
    const float x1 = CameraX();
    EXPECT_GT(x1, 2.0f);
    EXPECT_NEAR(RoadDriver::ScreenPointOf("FarToy")->x, 960, 300);
    ASSERT_TRUE(road.Tap("FarToy"));
    road.Step(2);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].touch->IsTap());
    EXPECT_NONFATAL_FAILURE(road.WaitFor([] { return false; }, 5, "nothing"), "waited 5 frames for nothing");
    const std::int64_t frames = engine::Time::frameCount();
    EXPECT_TRUE(road.EndStage({}));
    ASSERT_EQ(road.scripts().size(), 1u);
    const engine::InputScript& recorded = road.scripts()[0];
    EXPECT_GT(recorded.lines().size(), 4u);
    EXPECT_LE(recorded.lastFrame(), frames);

    road.Gap(60);
    EXPECT_EQ((engine::Clock::now() - start).ticks, engine::TimeSpan::FromSeconds(60).ticks);

    const auto text = engine::InputScript::Parse(recorded.ToText());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->ToText(), recorded.ToText()) << "the script reads back as written";

    received.clear();
    road.ReplayStage(0, Boot);
    EXPECT_EQ(engine::Time::frameCount(), frames);
    EXPECT_FLOAT_EQ(CameraX(), x1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].touch->IsTap());
    EXPECT_TRUE(road.EndStage({}));
    EXPECT_EQ(road.scripts().size(), 1u) << "a replay records nothing";
}

TEST_F(RoadDriverTest, TwoFingersPinchAndPanInTheSameFramesAndReplayAlike) {
    RoadDriver road(*engine::DateTime::FromParts(2026, 5, 1, 9, 30, 0));
    // Every touch the game sees, frame by frame.
    std::vector<std::string> seen;
    const auto boot = [&seen](engine::Engine& e) {
        Boot(e);
        e.AddStageHook(engine::FrameStage::Update, [&seen] {
            for (const engine::Touch& t : engine::Input::touches()) {
                std::ostringstream line;
                line << engine::Time::frameCount() << ' ' << t.fingerId << ' ' << int(t.phase) << ' ' << t.position.x << ' ' << t.position.y;
                seen.push_back(line.str());
            }
        });
    };
    const auto touchesAt = [&seen](std::int64_t frame) {
        std::vector<std::string> at;
        const std::string prefix = std::to_string(frame) + ' ';
        for (const std::string& l : seen)
            if (l.rfind(prefix, 0) == 0) at.push_back(l.substr(prefix.size()));
        return at;
    };
    road.StartStage(boot);
    road.Step();
    const std::int64_t down = road.frame() + 1;
    road.Pinch({960, 500}, 100, 300, 4);
    EXPECT_EQ(touchesAt(down), (std::vector<std::string>{"0 0 910 500", "1 0 1010 500"})) << "both come down in one frame";
    EXPECT_EQ(touchesAt(down + 4), (std::vector<std::string>{"0 1 810 500", "1 1 1110 500"})) << "and move together";
    EXPECT_EQ(touchesAt(down + 5), (std::vector<std::string>{"0 2 810 500", "1 3 1110 500"})) << "finger 1 lifts first";
    EXPECT_EQ(touchesAt(down + 6), (std::vector<std::string>{"0 3 810 500"}));

    road.TwoFingerPan({960, 500}, 200, {-300, 40}, 5);
    EXPECT_EQ(road.finger(), engine::Vector2(560, 540));
    EXPECT_EQ(road.secondFinger(), engine::Vector2(760, 540));
    // A second finger left down at the end is lifted with the first.
    road.DownBoth({300, 300}, {500, 300});
    EXPECT_TRUE(road.EndStage({}));

    const std::string script = road.scripts()[0].ToText();
    EXPECT_NE(script.find("touch 0 910 500"), std::string::npos);
    EXPECT_NE(script.find("drag 1 1110 500"), std::string::npos);
    EXPECT_NE(script.find("lift 1 500 300"), std::string::npos);
    const std::vector<std::string> played = seen;
    seen.clear();
    road.ReplayStage(0, boot);
    EXPECT_TRUE(road.EndStage({}));
    EXPECT_EQ(seen, played);
}

} // namespace
