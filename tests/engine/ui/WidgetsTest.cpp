/*
 * Drives scrolling lists, a button, a toggle, a slider and a grid through simulated touches and
 * checks the positions, values and callbacks that result. The fixture builds an event system and a
 * canvas on an 800 x 600 screen. Touches are queued on the input system and followed by a frame
 * step, so widgets react through normal event dispatch rather than direct calls. The tests share
 * one canvas and place their widgets at its centre, (400, 300), so a widget is destroyed and a
 * frame stepped before the next one is pressed there.
 */
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class WidgetsTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The screen size comes before the canvas because the coordinates in the tests assume 800
        // x 600; TearDown puts 1280 x 720 back.
        Device::SetScreen(800, 600, 160);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* go = GameObject::Create("GameUI");
        canvas = go->AddComponent<Canvas>();
        go->AddComponent<GraphicRaycaster>();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Device::SetScreen(1280, 720, 160);
    }
    // No position is set, so the rect stays centred on its parent; under the canvas that is pixel
    // (400, 300), which the touch coordinates rely on.
    static RectTransform* Rect(const char* name, GameObject* parent, Vector2 size) {
        auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        return rt;
    }
    void Finger(InputEvent::Kind kind, Vector2 at) {
        InputEvent e;
        e.kind = kind;
        e.position = at;
        InputSystem::Current()->Queue(e);
        // One frame per event: a swipe's step count is therefore also its speed, which decides how
        // far a list coasts after release.
        Step();
    }
    // A finger pressed at `from`, moved in `steps` equal frames to `to`, lifted there (or not).
    void Swipe(Vector2 from, Vector2 to, int steps, bool lift = true) {
        Finger(InputEvent::Kind::TouchDown, from);
        // With zero steps the loop is skipped, so nothing is divided by zero and the gesture
        // becomes a plain tap.
        for (int i = 1; i <= steps; ++i) Finger(InputEvent::Kind::TouchMove, from + (to - from) * (float(i) / steps));
        if (lift) Finger(InputEvent::Kind::TouchUp, to);
    }

    // A 200 x 200 vertical list in the middle of the screen with 600 units of content hung from its top.
    ScrollRect* MakeList(ScrollRect::MovementType type) {
        RectTransform* view = Rect("List", canvas->gameObject(), {200, 200});
        view->gameObject()->AddComponent<Image>();
        view->gameObject()->AddComponent<RectMask2D>();
        RectTransform* content = Rect("Content", view->gameObject(), {0, 600});
        // Anchored along the parent's top edge with a top-left pivot, the content takes the view's
        // width (size delta 0) and has y = 0 at the top of the list. Scrolling down raises y, up
        // to 600 - 200 = 400 at the end.
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0, 1});
        content->SetAnchoredPosition({0, 0});
        auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        scroll->movementType = type;
        return scroll;
    }
    static float ContentY(ScrollRect* s) { return s->content.Get()->anchoredPosition().y; }

    Canvas* canvas = nullptr;
};

TEST_F(WidgetsTest, ScrollViewFollowsTheFingerThenCoastsUnderTheFixedClock) {
    ScrollRect* list = MakeList(ScrollRect::MovementType::Elastic);
    Step();
    EXPECT_NEAR(list->verticalNormalizedPosition(), 1, 1e-4f);
    // The drag begins at the threshold (10 px), so the content moves 90 of the 100 swiped.
    Swipe({400, 300}, {400, 400}, 10, false);
    EXPECT_NEAR(ContentY(list), 90, 1e-3f);
    EXPECT_TRUE(list->isDragging());
    // Lifted in a separate call so that the drag could be checked while the finger was still down.
    Finger(InputEvent::Kind::TouchUp, {400, 400});
    // Released while moving 10 px a frame: it coasts on, slower every frame, and stops.
    std::vector<float> ys;
    for (int i = 0; i < 240; ++i) {
        Step();
        ys.push_back(ContentY(list));
    }
    EXPECT_GT(ys[0], 90);
    EXPECT_GT(ys[10] - ys[9], ys[40] - ys[39]);
    // Exact equality: the coasting has to come to a full stop, not merely shrink towards one.
    EXPECT_EQ(ys[238], ys[239]);
    // Short of the 400 end, so the list stopped by slowing down and not by reaching its edge.
    EXPECT_LT(ys.back(), 400);
    EXPECT_EQ(list->velocity(), Vector2(0, 0));
    float coasted = ys.back();

    // The same gesture on a fresh list coasts the same way.
    GameObject::Destroy(list->gameObject());
    Step();
    ScrollRect* again = MakeList(ScrollRect::MovementType::Elastic);
    Step();
    // Frame for frame as before: ten moves, one frame for the lift, then 240 more, so the two
    // resting places can be compared.
    Swipe({400, 300}, {400, 400}, 10);
    for (int i = 0; i < 240; ++i) Step();
    EXPECT_NEAR(ContentY(again), coasted, 0.01f);
}

TEST_F(WidgetsTest, ScrollViewEdgesElasticAndClamped) {
    ScrollRect* elastic = MakeList(ScrollRect::MovementType::Elastic);
    Step();
    // Pulled down past the top: it stretches less than the finger moved, then springs back.
    Swipe({400, 300}, {400, 200}, 5, false);
    EXPECT_LT(ContentY(elastic), 0);
    EXPECT_GT(ContentY(elastic), -90);
    Finger(InputEvent::Kind::TouchUp, {400, 200});
    for (int i = 0; i < 120; ++i) Step();
    EXPECT_NEAR(ContentY(elastic), 0, 0.5f);
    EXPECT_NEAR(elastic->verticalNormalizedPosition(), 1, 0.01f);

    elastic->SetVerticalNormalizedPosition(0);
    // Normalized position runs from 1 at the top to 0 at the end, so 0 gives the full 400 of
    // hidden content and 0.5 gives 200.
    EXPECT_NEAR(ContentY(elastic), 400, 1e-3f);
    elastic->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(ContentY(elastic), 200, 1e-3f);
    GameObject::Destroy(elastic->gameObject());
    Step();

    ScrollRect* clamped = MakeList(ScrollRect::MovementType::Clamped);
    clamped->inertia = false;
    Step();
    Swipe({400, 200}, {400, 450}, 5, false); // 240 past the threshold: 400 is the end
    // Goes on to y = 700, well outside the view, whose top is at 400; the drag still belongs to
    // the list and the content must hold at its end.
    for (int i = 0; i < 5; ++i) Finger(InputEvent::Kind::TouchMove, {400, 500.0f + 50 * i});
    EXPECT_NEAR(ContentY(clamped), 400, 1e-3f);
    Finger(InputEvent::Kind::TouchUp, {400, 700});
    // Extra frames after the lift would show any drift or spring-back; with inertia off and
    // clamped movement there should be none.
    Step(10);
    EXPECT_NEAR(ContentY(clamped), 400, 1e-3f);
    EXPECT_NEAR(clamped->verticalNormalizedPosition(), 0, 1e-4f);

    // A disabled scroll view stops following the finger at once.
    clamped->SetVerticalNormalizedPosition(1);
    Swipe({400, 300}, {400, 350}, 3, false);
    float y = ContentY(clamped);
    clamped->SetEnabled(false);
    Finger(InputEvent::Kind::TouchMove, {400, 450});
    EXPECT_EQ(ContentY(clamped), y);
}

TEST_F(WidgetsTest, ButtonToggleSliderAndGrid) {
    auto* button = Rect("Button", canvas->gameObject(), {100, 100})->gameObject();
    button->AddComponent<Image>();
    auto* b = button->AddComponent<Button>();
    int clicks = 0;
    auto id = b->onClick.AddListener([&] { ++clicks; });
    b->onClick.AddListener([&] { clicks += 10; });
    Swipe({400, 300}, {400, 300}, 0);
    // Both listeners ran on one tap: 1 + 10.
    EXPECT_EQ(clicks, 11);
    b->onClick.RemoveListener(id);
    EXPECT_EQ(b->onClick.listenerCount(), 1u);
    b->interactable = false;
    Swipe({400, 300}, {400, 300}, 0);
    EXPECT_EQ(clicks, 11);
    b->interactable = true;
    b->onClick.Invoke();
    // Only the second listener is left, so a direct Invoke adds 10 to the 11 that the tap on the
    // non-interactable button left unchanged.
    EXPECT_EQ(clicks, 21);
    b->onClick.RemoveAllListeners();
    GameObject::Destroy(button);
    Step();

    auto* toggleGo = Rect("Toggle", canvas->gameObject(), {100, 100})->gameObject();
    toggleGo->AddComponent<Image>();
    auto* toggle = toggleGo->AddComponent<Toggle>();
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    Swipe({400, 300}, {400, 300}, 0);
    Swipe({400, 300}, {400, 300}, 0);
    // The first tap reports false, so a new toggle starts switched on.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    GameObject::Destroy(toggleGo);
    Step();

    // A 400-wide slider from 0 to 10: a press at three quarters sets 7.5, a drag follows at once.
    auto* sliderGo = Rect("Slider", canvas->gameObject(), {400, 40})->gameObject();
    sliderGo->AddComponent<Image>();
    auto* slider = sliderGo->AddComponent<Slider>();
    slider->SetMaxValue(10);
    // Outside the slider's range, so the check below cannot pass unless the listener was called.
    float last = -1;
    slider->onValueChanged.AddListener([&](float v) { last = v; });
    Finger(InputEvent::Kind::TouchDown, {500, 300});
    // The slider spans x 200 to 600, so (500 - 200) / 400 = 0.75 of 10. The 2 px move that follows
    // gives 302 / 400, or 7.55, though it is shorter than the 10 px drag threshold.
    EXPECT_FLOAT_EQ(last, 7.5f);
    Finger(InputEvent::Kind::TouchMove, {502, 300});
    EXPECT_FLOAT_EQ(slider->value(), 7.55f);
    Finger(InputEvent::Kind::TouchMove, {900, 300});
    Finger(InputEvent::Kind::TouchUp, {900, 300});
    // x = 900 lies past the right end, so the value stops at the maximum; likewise -3 below ends
    // at 0.
    EXPECT_FLOAT_EQ(slider->value(), 10);
    slider->SetValue(-3);
    EXPECT_FLOAT_EQ(slider->value(), 0);

    // Grid: 3 columns of 100 x 50 with 10 spacing from the top-left inside a 10 padding.
    RectTransform* grid = Rect("Grid", canvas->gameObject(), {350, 400});
    auto* layout = grid->gameObject()->AddComponent<GridLayoutGroup>();
    layout->cellSize = {100, 50};
    layout->spacing = {10, 10};
    layout->padding = {10, 10, 10, 10};
    std::vector<RectTransform*> cells;
    // The 1 x 1 size is a throwaway: the layout gives the cells its own cellSize during the next
    // step.
    for (int i = 0; i < 5; ++i) cells.push_back(Rect("Cell", grid->gameObject(), {1, 1}));
    Step();
    Vector3 c[4];
    // Three columns fit because 3 x 100 + 2 x 10 = 320 is within the 330 left by the padding.
    // Index 4 is then row 4 / 3 = 1, column 4 % 3 = 1. Corner 1 is the top-left, expected at (345,
    // 430): one cell plus spacing is 110 across and 60 down.
    cells[4]->GetWorldCorners(c); // row 1, column 1
    EXPECT_NEAR(c[1].x, 400 - 175 + 10 + 110, 1e-3f);
    EXPECT_NEAR(c[1].y, 300 + 200 - 10 - 60, 1e-3f);
    EXPECT_FLOAT_EQ(layout->preferredSize().y, 10 + 50 + 10 + 50 + 10);
}

} // namespace
