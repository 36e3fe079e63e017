// The scroll move of the effect helpers and the random item sway.
#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "shell/GameUtil.h"
#include "shell/RandomItemShake.h"
#include "support/GameFixture.h"
#include "world/World.h"

namespace {

using engine::GameObject;
using engine::RectTransform;

// Exercises two moving parts of the shell over a headless canvas: the delayed scroll move of
// GameUtil and the sway of RandomItemShake. The tests build small hierarchies by hand, let a frame
// pass so the components can start, then advance the clock in fixed amounts and read positions.
// Every time used is therefore part of an expectation, and changing a delay or a duration means
// recomputing the advances around it.
class ScrollAndShake : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Device::SetScreen(800, 600, 160);
        canvas = GameObject::Create("GameUI");
        canvas->AddComponent<engine::Canvas>();
    }
    void TearDown() override {
        GameFixture::TearDown();
        engine::Device::ResetForTests();
    }
    RectTransform* Rect(const char* name, GameObject* parent, engine::Vector2 size) {
        GameObject* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        return rt;
    }
    // A 200 x 200 vertical list with 600 units of content hung from its top.
    engine::ScrollRect* List() {
        RectTransform* view = Rect("List", canvas, {200, 200});
        // A size delta of 0 across means full width once the anchors below span 0 to 1, so the
        // content is 200 wide. With 600 units in a 200 unit view there are 400 to scroll, and a
        // normalized 0.5 is 200 units.
        RectTransform* content = Rect("Content", view->gameObject(), {0, 600});
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0, 1});
        content->SetAnchoredPosition({0, 0});
        auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        return scroll;
    }
    GameObject* canvas = nullptr;
};

TEST_F(ScrollAndShake, MoveScrollWaitsThenMovesAndCallsBackAndANewMoveReplacesTheOld) {
    engine::ScrollRect* list = List();
    Step();
    const float start = list->verticalNormalizedPosition();
    int done = 0;
    // The move takes 0.5 s after a wait of 0.2 s. At 0.15 s the list still stands at its start,
    // and the further 0.6 s passes the end at 0.7 s.
    GameUtil::moveScroll(list, 0, 0.5f, 0.2f, [&done] { ++done; });
    Step();
    Advance(0.15);
    EXPECT_NEAR(list->verticalNormalizedPosition(), start, 1e-4); // still waiting
    Advance(0.6);
    EXPECT_NEAR(list->verticalNormalizedPosition(), 0, 1e-3);
    EXPECT_EQ(done, 1);

    // Adding 10 rather than 1 tells the two callbacks apart: done would read 11 if the replaced
    // move still reported its end.
    GameUtil::moveScroll(list, 1, 1, 0, [&done] { done += 10; });
    Step();
    Advance(0.3);
    GameUtil::moveScroll(list, 0.5f, 0.2f, 0); // kills the first: its callback never runs
    // Together with the 0.3 s before, this outlasts the first move's full second, so a survivor
    // would have pulled the list to 1 and called back.
    Advance(1.2);
    EXPECT_NEAR(list->verticalNormalizedPosition(), 0.5f, 1e-3);
    EXPECT_EQ(done, 1);
    GameUtil::moveScroll(nullptr, 0, 1, 0);
}

TEST_F(ScrollAndShake, OneItemSwaysAtATimeAndUnlockAllStopsIt) {
    GameObject* shelf = GameObject::Create("Shelf");
    auto* shake = shelf->AddComponent<RandomItemShake>();
    RectTransform* a = Rect("A", shelf, {10, 10});
    RectTransform* b = Rect("B", shelf, {10, 10});
    a->SetLocalPosition({0, 5, 0});
    b->SetLocalPosition({0, 7, 0});
    shake->objList = {engine::ComponentHandle<RectTransform>(a), engine::ComponentHandle<RectTransform>(b)};
    shake->amount = 2;
    shake->speed = 3;
    Step();
    ASSERT_EQ(shake->beginPos.size(), 2u);
    EXPECT_GE(shake->shakeTime, 2);
    EXPECT_LE(shake->shakeTime, 4);
    Advance(0.5);
    // The swaying item is picked at random, so the test asks the component which one it is instead
    // of assuming A.
    RectTransform* moving = shake->itemIndex == 0 ? a : b;
    RectTransform* still = moving == a ? b : a;
    EXPECT_GT(std::fabs(moving->localPosition().x), 0.0f);
    EXPECT_EQ(still->localPosition().x, 0.0f);
    EXPECT_EQ(a->localPosition().y, 5); // y and z kept

    GameObject* room = GameObject::Create("Room");
    // The flag is set before the frame in which the new shaker starts, and that shaker is expected
    // to switch itself off.
    room->AddComponent<World>()->unlockAll = true;
    auto* off = GameObject::Create("Locked")->AddComponent<RandomItemShake>();
    Step();
    EXPECT_FALSE(off->enabled());
}

} // namespace
