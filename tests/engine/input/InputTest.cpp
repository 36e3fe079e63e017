/*
 * Feeds events to the engine and checks what Input reports frame by frame. Events are queued on
 * InputSystem, directly or by an attached InputScript, and show after the next Step, so a result
 * has to be read before stepping again. A script is numbered text lines: Parse or Load builds it,
 * ToText writes it back, and Attach binds it to the input, with optional callbacks for focus,
 * pause, clock and network lines. Frame numbers in a script start over after a wait line, which
 * several expected values rely on.
 */
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

InputEvent Mouse(InputEvent::Kind kind, float x, float y) {
    InputEvent e;
    e.kind = kind;
    e.position = {x, y};
    return e;
}
// The id given here is the device's own, not the fingerId that Input reports: 900 is seen as
// finger 0 further down.
InputEvent Finger(InputEvent::Kind kind, int id, float x, float y) {
    InputEvent e = Mouse(kind, x, y);
    e.fingerId = id;
    return e;
}

struct InputFrames : testsupport::EngineFixture {
    InputSystem& input() { return engine().Module<InputSystem>(); }
    std::vector<TouchPhase> Phases() {
        std::vector<TouchPhase> out;
        for (auto& t : Input::touches()) out.push_back(t.phase);
        return out;
    }
};

TEST_F(InputFrames, MouseIsAlsoFingerZeroThroughItsPhases) {
    input().Queue(Mouse(InputEvent::Kind::MouseDown, 10, 20));
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Stationary}));
    input().Queue(Mouse(InputEvent::Kind::MouseMove, 15, 20));
    Step();
    EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Moved}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition.x, 5);
    input().Queue(Mouse(InputEvent::Kind::MouseUp, 15, 20));
    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Ended}));
    // The touch is still listed in its Ended frame and leaves at this step, while the mouse
    // position keeps its last value.
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 15);
}

TEST_F(InputFrames, FirstRealFingerDrivesTheMouseButtonAndFingersTakeTheLowestFreeId) {
    input().Queue(Finger(InputEvent::Kind::TouchDown, 900, 50, 60));
    input().Queue(Finger(InputEvent::Kind::TouchDown, 901, 70, 80));
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 50) << "the first finger, not the second";
    input().Queue(Finger(InputEvent::Kind::TouchUp, 900, 50, 60));
    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // This extra frame lets the ended touch leave the list. Finger 901 stays down as id 1, so the
    // next touch makes two and fills the gap at 0.
    Step();
    input().Queue(Finger(InputEvent::Kind::TouchDown, 902, 1, 1));
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0) << "the freed id is handed out again";
    // Both fingers are still down, yet one touch is left from the next frame on.
    Input::SetMultiTouchEnabled(false);
    Step();
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputFrames, ATapWithinOneFrameStillBeginsAndPauseCancelsOnce) {
    // Down and up are queued before a single Step, and the tap is not lost: the release is held
    // back one frame, so Began and Ended can both be seen, and Ended carries the release position
    // (2, 2).
    input().Queue(Finger(InputEvent::Kind::TouchDown, 5, 1, 1));
    input().Queue(Finger(InputEvent::Kind::TouchUp, 5, 2, 2));
    Step();
    EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Began}));
    Step();
    EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Ended}));
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 2);

    input().Queue(Finger(InputEvent::Kind::TouchDown, 6, 1, 1));
    Step();
    // Ends the touch without a TouchUp event: it shows as Canceled for one frame and is then gone.
    input().CancelAll();
    Step();
    EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Canceled}));
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputFrames, KeysReportTheirDownAndUpFramesOnly) {
    InputEvent down;
    down.kind = InputEvent::Kind::KeyDown;
    down.key = KeyCode::Escape;
    input().Queue(down);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    // No new event, so the key counts as held: the down edge is over while GetKey stays true. In
    // the frame of the release GetKey is already false.
    Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    InputEvent up = down;
    up.kind = InputEvent::Kind::KeyUp;
    input().Queue(up);
    Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputFrames, TypedTextLastsOneFrameAndRoundTripsThroughScripts) {
    auto script = InputScript::Parse("2 text h\xc3\xa9 llo\n2 text !\n3 key LeftArrow\n");
    ASSERT_TRUE(script);
    ASSERT_EQ(script->lines().size(), 3u);
    // Compares text with text: what ToText writes must parse again and come out the same, however
    // the source was spaced or commented.
    EXPECT_EQ(InputScript::Parse(script->ToText())->ToText(), script->ToText());
    script->Attach(input());
    Step();
    EXPECT_EQ(Input::inputString(), "");
    Step();
    EXPECT_EQ(Input::inputString(), "h\xc3\xa9 llo!"); // a frame's pieces in order, spaces kept
    Step();
    EXPECT_EQ(Input::inputString(), "");
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
}

TEST_F(InputFrames, ScriptsLoadFromFilesOnly) {
    testsupport::TempDir dir;
    std::ofstream(dir / "tap.txt") << "# a tap\n2 down 10 10\n3 up 10 10\n";
    auto script = InputScript::Load(dir / "tap.txt");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->lines().size(), 2u);
    // A folder or a missing file answers none with a line, never an exception.
    failOnErrorLogs = false;
    // Each failed load logs an error, which is why the fixture's failure on error logs is switched
    // off first and the count below is 2.
    EXPECT_FALSE(InputScript::Load(dir.Path()));
    EXPECT_FALSE(InputScript::Load(dir / "none.txt"));
    EXPECT_EQ(CountLogs(LogType::Error, "input script: cannot read"), 2);
}

// Runs a script and records what every frame saw, as text.
std::string Replay(testsupport::EngineFixture& fixture, InputSystem& input, const InputScript& script, int frames,
                   const std::function<void(int)>& step) {
    // Attached before the first step, so that the script's frame 1 is the first frame traced.
    script.Attach(input);
    std::ostringstream trace;
    for (int i = 0; i < frames; ++i) {
        step(1);
        // One line for each frame: frame:button, then id/phase@x,y for each touch. "3:1
        // 0/1@120,100" is frame 3, button held, finger 0 in phase 1 (Moved) at (120, 100).
        trace << Time::frameCount() << ':' << Input::GetMouseButton(0);
        for (auto& t : Input::touches()) trace << ' ' << t.fingerId << '/' << int(t.phase) << '@' << t.position.x << ',' << t.position.y;
        trace << '\n';
    }
    (void)fixture;
    return trace.str();
}

TEST_F(InputFrames, ScriptsReplayExactlyAndRoundTripThroughText) {
    auto script = InputScript::Parse(
        "# a drag with the mouse and a second finger\n"
        "2 down 100 100\n3 move 120 100\n4 touch 7 300 300\n5 up 120 100\n6 lift 7 300 300\n7 key Escape\n");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->lines().size(), 6u);
    auto again = InputScript::Parse(script->ToText());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ToText(), script->ToText());
    std::string first = Replay(*this, input(), *script, 8, [this](int n) { Step(n); });
    EXPECT_NE(first.find("3:1 0/1@120,100"), std::string::npos) << first;
    // The script's touch 7 appears as finger 1, the lowest id free beside the mouse's 0, in phase
    // 0 (Began). The mouse did not move in this frame, so its phase is 2 (Stationary).
    EXPECT_NE(first.find("4:1 0/2@120,100 1/0@300,300"), std::string::npos) << first;
    EXPECT_EQ(Time::frameCount(), 8);
}

TEST(InputScriptParse, MalformedLinesAreRefusedWithTheirNumber) {
    Log::SetStderrEnabled(false);
    std::vector<std::string> seen;
    auto id = Log::AddListener([&](const LogMessage& m) { seen.push_back(m.condition); });
    EXPECT_FALSE(InputScript::Parse("1 down 1 1\n2 jump 3 4\n"));
    EXPECT_FALSE(InputScript::Parse("0 down 1 1\n"));
    EXPECT_FALSE(InputScript::Parse("x down 1 1\n"));
    EXPECT_FALSE(InputScript::Parse("1 key Banana\n"));
    EXPECT_FALSE(InputScript::Parse("1 text\n"));
    // Blank lines and comments alone make a valid script.
    EXPECT_TRUE(InputScript::Parse("\n# only a comment\n"));
    Log::RemoveListener(id);
    Log::SetStderrEnabled(true);
    ASSERT_FALSE(seen.empty());
    EXPECT_NE(seen[0].find("line 2"), std::string::npos);
}

} // namespace

namespace {

// Records the application notices a component sees, with the frame each arrived in.
class Lifecycle : public Component {
public:
    // An entry is the frame number and a word, as in "2 blur", so one comparison covers both order
    // and timing.
    std::vector<std::string> seen;

protected:
    void OnApplicationFocus(bool focused) override { seen.push_back(std::to_string(Time::frameCount()) + (focused ? " focus" : " blur")); }
    void OnApplicationPause(bool paused) override { seen.push_back(std::to_string(Time::frameCount()) + (paused ? " pause" : " resume")); }
};

TEST_F(InputFrames, ApplicationLinesReachTheEnginesNoticesAndWaitsHoldTheScriptForSeconds) {
    auto script = InputScript::Parse(
        "2 focuslost\n2 pause\n2 wait 0.5  # half a second in the background\n"
        "1 resume\n1 focusgained\n3 down 5 5\n3 wait 0\n1 up 5 5\n");
    ASSERT_TRUE(script);
    EXPECT_EQ(InputScript::Parse(script->ToText())->ToText(), script->ToText());
    auto* watcher = GameObject::Create("watcher")->AddComponent<Lifecycle>();
    std::vector<bool> background;
    // The callbacks go by position: focus, pause, clock, network. The ones without a function here
    // belong to line kinds that this script does not use.
    script->Attach(input(), {[this](bool focused) { engine().SendApplicationFocus(focused); }, [this, &background](bool paused) {
                                 engine().SendApplicationPause(paused);
                                 background.push_back(paused); }, {}});
    std::vector<std::int64_t> downAt, upAt;
    for (int i = 0; i < 40; ++i) {
        Step();
        if (Input::GetMouseButtonDown(0)) downAt.push_back(Time::frameCount());
        if (Input::GetMouseButtonUp(0)) upAt.push_back(Time::frameCount());
    }
    // 30 frames of 1/60 s hold the script from frame 2; it goes on at frame 32.
    EXPECT_EQ(watcher->seen, (std::vector<std::string>{"2 blur", "2 pause", "32 resume", "32 focus"}));
    EXPECT_EQ(background, (std::vector<bool>{true, false}));
    // The frame that ends a wait counts as frame 1 of what follows: with the release at 32, "3
    // down" lands on 32 + 3 - 1 = 34. The wait of 0 in that frame ends at 35, again a frame 1,
    // where the up line runs.
    EXPECT_EQ(downAt, (std::vector<std::int64_t>{34}));
    EXPECT_EQ(upAt, (std::vector<std::int64_t>{35})) << "a wait of 0 ends at the next frame";
}

TEST(InputScriptParse, WaitsNeedSecondsAndComeAfterTheLinesBeforeThem) {
    Log::SetStderrEnabled(false);
    EXPECT_FALSE(InputScript::Parse("1 wait\n"));
    EXPECT_FALSE(InputScript::Parse("1 wait -2\n"));
    // Refused because the wait's frame 3 lies before frame 5 of the line above it. In the accepted
    // script the last line may go back to 2, since numbering starts over after the wait.
    EXPECT_FALSE(InputScript::Parse("5 down 1 1\n3 wait 1\n"));
    EXPECT_TRUE(InputScript::Parse("5 down 1 1\n5 wait 1.5\n2 down 1 1\n"));
    Log::SetStderrEnabled(true);
}

// The clock line moves the wall clock forward only, by the seconds after its plus sign.
TEST(InputScriptParse, ClockLinesJumpForwardBySeconds) {
    Log::SetStderrEnabled(false);
    // The plus sign is required and a plain decimal number must follow it: a bare number, a minus,
    // no amount, an exponent and a word are all refused.
    for (const char* bad : {"1 clock\n", "1 clock 60\n", "1 clock -60\n", "1 clock +\n", "1 clock +1e5\n", "1 clock +x\n"})
        EXPECT_FALSE(InputScript::Parse(bad)) << bad;
    Log::SetStderrEnabled(true);
    auto script = InputScript::Parse("3 clock +10800 # three hours away\n4 clock +0.5\n");
    ASSERT_TRUE(script);
    ASSERT_EQ(script->lines().size(), 2u);
    EXPECT_EQ(script->lines()[0].kind, InputScript::Line::Kind::Clock);
    EXPECT_EQ(script->lines()[0].seconds, 10800);
    // Writing back drops the trailing comment but keeps the plus sign, without which the line
    // would not parse again.
    EXPECT_EQ(script->ToText(), "3 clock +10800\n4 clock +0.5\n");
}

TEST_F(InputFrames, ClockAndNetworkLinesReachTheirNoticesAtTheirFramesAlsoAfterAWait) {
    auto script = InputScript::Parse("2 clock +3600\n2 offline\n2 wait 0.5\n1 clock +432000\n3 online\n");
    ASSERT_TRUE(script);
    EXPECT_EQ(InputScript::Parse(script->ToText())->ToText(), script->ToText());
    std::vector<std::pair<std::int64_t, double>> jumps;
    std::vector<std::pair<std::int64_t, bool>> network;
    script->Attach(input(), {{}, {}, [&jumps](double seconds) { jumps.emplace_back(Time::frameCount(), seconds); }, [&network](bool online) { network.emplace_back(Time::frameCount(), online); }});
    for (int i = 0; i < 40; ++i) Step();
    // The wait of 0.5 s takes 30 frames of 1/60 s from frame 2, so "1 clock" runs at 32 and "3
    // online" at 34. The 40 steps leave room for both.
    EXPECT_EQ(jumps, (std::vector<std::pair<std::int64_t, double>>{{2, 3600}, {32, 432000}}));
    EXPECT_EQ(network, (std::vector<std::pair<std::int64_t, bool>>{{2, false}, {34, true}}));
}

} // namespace
