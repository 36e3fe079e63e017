/*
 * Runs an Animator on a small two-object scene frame by frame and checks which state plays, what
 * its curves write and which events it sends. The fixture builds four states by hand around one
 * integer parameter, and the relay on the same object records each event as text, so a test
 * compares the whole sequence at once. Events can act back on the animator while it is advancing,
 * by resetting the parameter or stopping it. The last test builds the same kind of data from a
 * JSON template. Frames last a sixtieth of a second, so 30 steps are half a second.
 */
#include <gtest/gtest.h>

#include "engine/animator/Animator.h"
#include "engine/animator/AnimatorTypes.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/ObjectTemplate.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Stands in for the game's relay component: records what the clip events called.
class Relay : public Component {
public:
    std::vector<std::string> calls;
    // Must be set before a clip event fires, because two of the handlers use it without a check.
    Animator* animator = nullptr;
    bool stopOnEnd = false;

    // Clip events carry a method's name as text, and this table ties that text to the member
    // function. An event whose name is not listed here would not reach the relay.
    static void DeclareMessages(MessageTable<Relay>& t) {
        t.On("ChangeWheelDirection", &Relay::ChangeWheelDirection);
        t.On("ResetTrickNumber", &Relay::ResetTrickNumber);
        t.On("EndAnimationCompleted", &Relay::EndAnimationCompleted);
        t.On("IdleCycleCompleted", &Relay::IdleCycleCompleted);
    }
    void ChangeWheelDirection(int direction) { calls.push_back("wheel " + std::to_string(direction)); }
    // Clearing the number from inside the event keeps the trick from repeating: once idle plays
    // again, a number still at 1 or 2 would meet its transition at once.
    void ResetTrickNumber() {
        calls.push_back("reset");
        animator->SetInteger("trickNum", 0);
    }
    void EndAnimationCompleted() {
        calls.push_back("end");
        if (stopOnEnd) animator->Stop();
    }
    void IdleCycleCompleted() { calls.push_back("idle"); }
};

// Leaves the curves empty; a test that needs a moving property adds them afterwards.
AnimatorClip Clip(std::string name, float length, bool loop, std::vector<AnimatorEvent> events = {}) {
    AnimatorClip c;
    c.name = std::move(name);
    c.length = length;
    c.loop = loop;
    c.events = std::move(events);
    return c;
}

class AnimatorTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* go = GameObject::Create("Skater");
        board = GameObject::Create("Board", go);
        relay = go->AddComponent<Relay>();
        animator = go->AddComponent<Animator>();
        relay->animator = animator;
        // The parameter has to be declared here, since setting an undeclared one only logs a
        // warning.
        animator->parameters = {{"trickNum", 0}};

        AnimatorState idle{"idle", Clip("skate_idle", 1, true, {{1, "IdleCycleCompleted", 0}}), 1, ""};
        // The path names the child object. Height goes from 0 to 2 within half a second, so at 0.2
        // s it is 2 * 0.2 / 0.5 = 0.8.
        AnimatorCurve lift{"Board", "localPosition.y", {{0, 0}, {0.5f, 2}}, false};
        AnimatorState trick1{"trick1", Clip("skate_trick1", 0.5f, false, {{0.25f, "ChangeWheelDirection", -1}, {0.5f, "ResetTrickNumber", 0}}),
                             1, "idle"};
        trick1.clip.curves = {lift};
        // The last field names the state that follows when the clip ends. Both tricks return to
        // idle, while skate_end has no follower. This clip's events sit exactly at its start and
        // its end, the two places where one is easily lost or sent twice.
        AnimatorState trick2{"trick2", Clip("skate_trick2", 1, false, {{0, "ChangeWheelDirection", 1}, {1, "ResetTrickNumber", 0}}),
                             1, "idle"};
        AnimatorState end{"skate_end", Clip("skate_end", 0.5f, false, {{0.5f, "EndAnimationCompleted", 0}}), 1, ""};
        animator->states = {idle, trick1, trick2, end};
        animator->transitions = {{"idle", "trick1", "trickNum", AnimatorConditionMode::Equals, 1, false, 1},
                                 {"idle", "trick2", "trickNum", AnimatorConditionMode::Equals, 2, false, 1}};
    }
    GameObject* board = nullptr;
    Relay* relay = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, PlaysStatesByNameOnTheFrameClock) {
    animator->Play("idle");
    EXPECT_EQ(animator->currentClipName(), "skate_idle");
    Step(30);
    EXPECT_NEAR(animator->stateTime(), 0.5f, 1e-4);
    // 61 frames in total come to about 1.017 s, just past the one-second loop, so the event at
    // time 1 has fired once and the second round has barely begun.
    Step(31); // a loop ends: its event once
    EXPECT_EQ(relay->calls, std::vector<std::string>{"idle"});

    // Speed scales the clip's clock: 6 frames / 60 * 2 = 0.2 s of clip time.
    animator->speed = 2; // a trick clip keys the board's height
    animator->Play("trick1");
    Step(6);
    EXPECT_NEAR(animator->stateTime(), 0.2f, 1e-4);
    EXPECT_NEAR(board->transform()->localPosition().y, 0.8f, 1e-3);

    // Sprite properties: the renderer's tint and switch.
    auto* sprite = board->AddComponent<SpriteRenderer>();
    // Index 1 is trick1, the state now playing, so curves added in the middle of a clip must take
    // effect on the next frame.
    animator->states[1].clip.curves.push_back({"Board", "color.a", {{0, 1}, {0.5f, 0}}, false});
    animator->states[1].clip.curves.push_back({"Board", "enabled", {{0, 1}, {0.3f, 0}}, true});
    // Seven frames at double speed are 0.2333 s: alpha is 1 - 0.2333 / 0.5, about 0.533, and the
    // switch is still on because its second key lies at 0.3 s.
    Step(1);
    EXPECT_NEAR(sprite->color.a, 1 - 0.2333f / 0.5f, 1e-3);
    EXPECT_TRUE(sprite->enabled());
    // Ten frames are 0.3333 s, past the key at 0.3 s, so the renderer is now off.
    Step(3);
    EXPECT_FALSE(sprite->enabled());
    EXPECT_NEAR(animator->stateTime(), 0.3333f, 1e-3);

    animator->SetEnabled(false); // holds the pose
    // Ten running frames would add another 0.333 s and carry the half-second clip past its end, so
    // an unchanged time shows that the clock really stood still.
    Step(10);
    EXPECT_NEAR(animator->stateTime(), 0.3333f, 1e-3);
    animator->SetEnabled(true);

    animator->Play("missing"); // logged, nothing changes
    EXPECT_EQ(animator->currentStateName(), "trick1");
    EXPECT_EQ(CountLogs(LogType::Warning, "no state named missing"), 1);
    animator->Stop();
    EXPECT_FALSE(animator->isPlaying());
    EXPECT_EQ(animator->currentClipName(), "");
}

TEST_F(AnimatorTest, TrickNumberPicksTheTrickClipAndEventsCallRelayMethods) {
    animator->Play("idle");
    Step(2);
    animator->SetInteger("trickNum", 2);
    // One frame is enough for the idle transition whose threshold equals the number to be taken.
    Step(1);
    EXPECT_EQ(animator->currentClipName(), "skate_trick2");
    Step(1); // the event at the very start fires with its argument
    EXPECT_EQ(relay->calls, std::vector<std::string>{"wheel 1"});
    // The reset lies at 1 s, the very end of the clip, and must still be sent before idle takes
    // over. If it were dropped, the number would stay 2 and trick2 would start again.
    Step(60); // the clip's last event resets the number; the clip ends and idle follows
    EXPECT_EQ(relay->calls, (std::vector<std::string>{"wheel 1", "reset"}));
    EXPECT_EQ(animator->GetInteger("trickNum"), 0);
    EXPECT_EQ(animator->currentStateName(), "idle");

    relay->calls.clear();
    animator->SetInteger("trickNum", 1);
    Step(2);
    EXPECT_EQ(animator->currentClipName(), "skate_trick1");
    // Half a second covers the whole of trick1: the wheel event at 0.25 s with its argument -1,
    // then the reset at 0.5 s.
    Step(30);
    EXPECT_EQ(relay->calls, (std::vector<std::string>{"wheel -1", "reset"}));
    EXPECT_EQ(animator->currentStateName(), "idle");

    animator->SetInteger("nope", 3);
    EXPECT_EQ(CountLogs(LogType::Warning, "parameter 'nope' does not exist"), 1);
}

TEST_F(AnimatorTest, AHandlerMayStopTheAnimatorItIsCalledFrom) {
    relay->stopOnEnd = true;
    animator->states[3].next = "idle"; // would follow, but the handler stops first
    animator->Play("skate_end");
    // 40 frames run past the half-second clip. The animator must notice the stop when the handler
    // returns and not go on to the follower, which would leave it playing.
    Step(40);
    EXPECT_EQ(relay->calls, std::vector<std::string>{"end"});
    EXPECT_FALSE(animator->isPlaying());
}

TEST_F(AnimatorTest, TemplatesWriteStatesAndTransitions) {
    // The template refers to the component by its type name, so the types are registered before
    // the template is parsed and instantiated.
    RegisterAnimatorTypes();
    const auto tmpl = ObjectTemplate::Parse(R"({"name": "Tramp", "children": [{"name": "Bed"}], "components": [
        {"type": "Animator", "fields": {"defaultState": "trampoline", "speed": 1,
         "parameters": [{"name": "trickNum", "defaultInt": 0}],
         "states": [{"name": "trampoline", "clip": {"name": "trampoline", "length": 1, "loop": true,
             "curves": [{"path": "Bed", "property": "localScale.y", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 3}]}]}}],
         "transitions": [{"from": "", "to": "trampoline", "parameter": "trickNum", "mode": 2, "threshold": 5}]}}]})",
                                            "Tramp");
    ASSERT_TRUE(tmpl);
    GameObject* go = tmpl->Instantiate();
    auto* a = go->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->transitions.size(), 1u);
    // The mode is stored as a number, and 2 reads back as Greater. With the parameter at 0 and the
    // threshold at 5, this transition does not fire during the test.
    EXPECT_EQ(a->transitions[0].mode, AnimatorConditionMode::Greater);
    EXPECT_EQ(a->currentClipName(), "trampoline"); // the default state plays on enable
    Step(30);
    // Halfway through the one-second clip the scale is halfway from 1 to 3.
    EXPECT_NEAR(go->transform()->Find("Bed")->localScale().y, 2.0f, 1e-3);
}

} // namespace
