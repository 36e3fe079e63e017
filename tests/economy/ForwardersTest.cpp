// The egg shop's drag dispatcher and the templates' unconditional forwarder, on a bare scroll view.
#include <gtest/gtest.h>

#include "economy/DragScrollRect.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "support/GameFixture.h"

namespace {

using engine::GameObject;
using engine::PointerEventData;

// Sends drag events straight to two forwarding components on an object inside a scroll view and
// reads the content's position to see whether the drags arrived. Each test starts with a vertical
// view over tall content and one child to carry the forwarder. No event system takes part, so the
// tests decide the order of begin, drag and end themselves.
class Forwarders : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Device::SetScreen(800, 600, 160);
        GameObject* canvas = GameObject::Create("UI");
        canvas->AddComponent<engine::Canvas>();
        GameObject* viewGo = GameObject::Create("View", canvas);
        viewGo->AddComponent<engine::Image>();
        viewGo->GetComponent<engine::RectTransform>()->SetSizeDelta({200, 200});
        viewGo->GetComponent<engine::RectTransform>()->SetPosition({400, 300, 0});
        GameObject* content = GameObject::Create("Content", viewGo);
        content->AddComponent<engine::Image>();
        // The content is 800 units taller than its view, which leaves room for a 50 pixel drag to
        // move it.
        content->GetComponent<engine::RectTransform>()->SetSizeDelta({200, 1000});
        view = viewGo->AddComponent<engine::ScrollRect>();
        view->content = content->GetComponent<engine::RectTransform>();
        view->horizontal = false;
        view->inertia = false;
        child = GameObject::Create("Egg", content);
        Step();
    }
    // One event object serves all three calls and only its position changes, so the scroll
    // distance has to come from the positions. The handlers are separate parameters so that both
    // forwarder classes can be driven here.
    void DragBy(engine::IBeginDragHandler& begin, engine::IDragHandler& drag, engine::IEndDragHandler& end, float dy) {
        PointerEventData d;
        d.position = {400, 300};
        begin.OnBeginDrag(&d);
        d.position = {400, 300 + dy};
        drag.OnDrag(&d);
        end.OnEndDrag(&d);
    }
    float ContentY() { return view->content->anchoredPosition().y; }
    engine::ScrollRect* view = nullptr;
    GameObject* child = nullptr;
};

TEST_F(Forwarders, TheDispatcherFindsItsViewAndStopsOnceTheViewIsOffUntilTheNextDrag) {
    auto* dispatcher = child->AddComponent<ScrollRectEventDispatcher>();
    Step();
    // Nothing in the test assigns scrollRect; the dispatcher has to find the view above it by the
    // end of that frame.
    ASSERT_EQ(dispatcher->scrollRect.Get(), view);
    const float start = ContentY();
    DragBy(*dispatcher, *dispatcher, *dispatcher, 50);
    EXPECT_NE(ContentY(), start);

    const float moved = ContentY();
    PointerEventData d;
    d.position = {400, 300};
    dispatcher->OnBeginDrag(&d);
    view->SetEnabled(false);
    d.position = {400, 350};
    dispatcher->OnDrag(&d);
    EXPECT_FALSE(dispatcher->_dragEnabled);
    // Enabling the view again must not revive the drag. The pointer goes on to 400, 100 pixels
    // from its start, so a revived drag would show in the position.
    view->SetEnabled(true);
    d.position = {400, 400};
    dispatcher->OnDrag(&d); // still off for this drag
    EXPECT_EQ(ContentY(), moved);
    dispatcher->OnEndDrag(&d);
    DragBy(*dispatcher, *dispatcher, *dispatcher, 50);
    EXPECT_TRUE(dispatcher->_dragEnabled);
    EXPECT_NE(ContentY(), moved);
}

TEST_F(Forwarders, TheFixPassesEverythingToItsMainScrollAndNothingWithoutOne) {
    auto* fix = child->AddComponent<ScrollRectFix>();
    const float start = ContentY();
    DragBy(*fix, *fix, *fix, 50); // no main scroll: nothing
    EXPECT_EQ(ContentY(), start);
    // The content has not moved so far, so the same start value still serves for the second drag.
    fix->mainScroll = view;
    DragBy(*fix, *fix, *fix, 50);
    EXPECT_NE(ContentY(), start);
}

} // namespace
