// Touches on item cells through the real event system: taps against drags, the drag-out and its
// thresholds, a locked item dragged out, a pen that may not be dragged, the copy's life, the drawn hat's
// copy, the scroll forwarding that stops once the grid is off, and a cancelled press.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ItemBarFixture.h"
#include "economy/DragScrollRect.h"
#include "economy/YQGameManager.h"
#include "engine/graphics/Camera.h"
#include "engine/platform/Folders.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/DynamicAsset.h"
#include "painting/Texture2DIO.h"
#include "shell/GameDataManager.h"

namespace {

using engine::Vector2;
using itembartest::ItemBarFixture;

// Presses, moves and releases go through the event system to a bar built on the "part" category,
// and the tests read the outcome from page->log, where callbacks leave entries such as "click
// part_1", "out part_1" and "end part_1". SetUp insists that part_1 is enabled, because a locked
// cell answers a touch by unlocking instead of by a tap or drag-out. Tests that touch more than
// once clear the log in between, so each expectation covers only the latest gesture.
class ItemCellTest : public ItemBarFixture {
protected:
    void SetUp() override {
        ItemBarFixture::SetUp();
        bar = Ready(page->MakeHatBar("part"));
        ASSERT_NE(bar, nullptr);
        part1 = Cell(bar, "part_1");
        ASSERT_NE(part1, nullptr);
        ASSERT_EQ(part1->getItemState(), eItemState::eItemEnable);
    }
    // Compared before and after a gesture, its y tells whether the grid has scrolled.
    Vector2 ContentAt() { return bar->m_itemsScroll->GetComponent<engine::RectTransform>()->anchoredPosition(); }
    // A press on the cell, one move by `by`, and the release there.
    void Drag(ScrollItemUtil* cell, Vector2 by) {
        // Read once before the press: the cell may move with the grid, while the finger's later
        // positions must stay relative to where it went down.
        const Vector2 at = At(cell);
        Down(at);
        Move(at + by);
        Up(at + by);
        Step();
    }
    // A vertical swipe: the drag begins where the finger has gone past the threshold, then moves on.
    void Swipe(ScrollItemUtil* cell, float dy) {
        // With dy 40 the finger ends 55 pixels above the press and never moves sideways, so the
        // drag-out to the left cannot start.
        const Vector2 at = At(cell);
        Down(at);
        Move(at + Vector2{0, 15});
        Move(at + Vector2{0, 15 + dy});
        Up(at + Vector2{0, 15 + dy});
        Step();
    }
    int Clones() {
        int n = 0;
        engine::GameObject* layer = bar->m_dragLayer.Get();
        // Each name containing "[clone]" adds 1, the others 0; a bar without a drag layer counts
        // as 0.
        for (std::size_t i = 0; layer && i < layer->childCount(); ++i)
            n += layer->GetChild(i)->name().find("[clone]") != std::string::npos;
        return n;
    }
    ScrollBaseLayer* bar = nullptr;
    ScrollItemUtil* part1 = nullptr;
};

TEST_F(ItemCellTest, APressAndReleaseIsATapAndAShortVerticalSwipeScrollsInstead) {
    TapCell(part1);
    EXPECT_EQ(page->log, std::vector<std::string>{"click part_1"});
    page->log.clear();
    const Vector2 before = ContentAt();
    Swipe(part1, 40);
    EXPECT_TRUE(page->log.empty());
    EXPECT_NE(ContentAt().y, before.y); // the grid followed the finger
    // The choice comes from the tap above; the swipe neither clears nor changes it.
    EXPECT_EQ(bar->GetCategoryChoosedKey("part"), "part_1");
}

TEST_F(ItemCellTest, TheDragOutStartsOnlyPast20PixelsLeftAndWithin30PixelsUpOrDown) {
    struct Case {
        Vector2 by;
        bool out;
    };
    // The left limit is exclusive and the vertical one inclusive: 21 left with 30 up goes out,
    // exactly 20 left does not, 21 left with 31 up does not, and 40 left with 30 down does.
    for (const Case& c : {Case{{-21, 30}, true}, Case{{-20, 0}, false}, Case{{-21, 31}, false}, Case{{-40, -30}, true}}) {
        SCOPED_TRACE(std::to_string(c.by.x) + ", " + std::to_string(c.by.y));
        page->log.clear();
        // A gesture that stays in the bar may scroll the grid, so every case starts again from the
        // top.
        bar->itemsScrollView()->SetVerticalNormalizedPosition(1);
        Step();
        Drag(part1, c.by);
        if (c.out)
            EXPECT_EQ(page->log, (std::vector<std::string>{"out part_1", "end part_1"}));
        else
            EXPECT_TRUE(page->log.empty());
        // Whether or not the item went out, the release must leave no copy behind and the grid
        // able to scroll.
        EXPECT_EQ(Clones(), 0);
        EXPECT_TRUE(bar->itemsScrollView()->enabled());
    }
}

// Every page has a world camera beside its overlay canvas; the finger's pixels are not the world's.
TEST_F(ItemCellTest, AWorldCameraOnThePageLeavesTheDragOutInScreenPixels) {
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    // Size 5 makes the view 10 world units high, so on a screen taller than 400 pixels a 40-pixel
    // move is less than one unit. Distances converted through this camera would never pass the
    // threshold of 20.
    cam->AddComponent<engine::Camera>()->orthographicSize = 5;
    cam->transform()->SetPosition({0, 0, -10});
    Step();
    for (const Vector2 by : {Vector2{-40, 5}, Vector2{-60, -20}}) {
        SCOPED_TRACE(std::to_string(by.x) + ", " + std::to_string(by.y));
        page->log.clear();
        bar->itemsScrollView()->SetVerticalNormalizedPosition(1);
        Step();
        Drag(part1, by);
        EXPECT_EQ(page->log, (std::vector<std::string>{"out part_1", "end part_1"}));
    }
    page->log.clear();
    Drag(part1, {-15, 0});
    EXPECT_TRUE(page->log.empty()) << "15 pixels are not yet out of the bar";
}

TEST_F(ItemCellTest, TheCopyFollowsTheFingerIsReadableInTheEndCallbackAndGoesRightAfter) {
    const Vector2 at = At(part1);
    // Neither this position nor the empty name can satisfy the checks below, so they fail if the
    // end callback never runs.
    Vector2 seenAt{-1, -1};
    std::string seenName;
    bar->OnItemCustomMoving = [this](ScrollItemUtil* cell) { page->log.push_back("move " + cell->getItemKey()); };
    page->onEnd = [&](ScrollItemUtil* cell) {
        // The copy has to be inspected in here, since getCloneNode() is null once the release has
        // been handled.
        engine::GameObject* copy = cell->getCloneNode();
        ASSERT_NE(copy, nullptr);
        seenName = copy->name();
        const engine::Vector3 p = copy->transform()->position();
        seenAt = {p.x, p.y};
    };
    Down(at);
    Move(at + Vector2{-30, 0});
    ASSERT_NE(part1->getCloneNode(), nullptr);
    engine::GameObject* copy = part1->getCloneNode();
    EXPECT_EQ(copy->parent(), bar->m_dragLayer.Get());
    EXPECT_EQ(copy->GetComponent<DynamicAsset>()->spriteName(), ScrollItemsConfigWrap::Tem("part_1")->IconName);
    EXPECT_FALSE(bar->itemsScrollView()->enabled());
    EXPECT_TRUE(YQGameManager::isClickItem("part_1"));
    // Only this second move reports "move part_1"; the first one, which took the item out, reports
    // "out part_1" instead.
    Move(at + Vector2{-300, 40});
    Up(at + Vector2{-300, 40});
    EXPECT_EQ(page->log, (std::vector<std::string>{"out part_1", "move part_1", "end part_1"}));
    EXPECT_NE(seenName.find("[clone]"), std::string::npos);
    EXPECT_NEAR(seenAt.x, at.x - 300, 1.0f);
    EXPECT_NEAR(seenAt.y, at.y + 40, 1.0f);
    EXPECT_EQ(part1->getCloneNode(), nullptr);
    EXPECT_EQ(Clones(), 0);
    EXPECT_TRUE(bar->itemsScrollView()->enabled());
}

TEST_F(ItemCellTest, ForwardingStopsForTheRestOfTheDragOnceTheGridIsOff) {
    const Vector2 at = At(part1);
    auto* forward = part1->gameObject()->GetComponent<DragScrollRect>();
    ASSERT_NE(forward, nullptr);
    EXPECT_EQ(forward->scrollRect.Get(), bar->itemsScrollView());
    Down(at);
    Move(at + Vector2{-30, 0});
    // Taken after the drag-out has switched the grid off, so any later change in y could only come
    // from moves still being forwarded.
    const Vector2 content = ContentAt();
    Move(at + Vector2{-30, -80});
    Move(at + Vector2{-30, -160});
    EXPECT_FALSE(forward->m_DragEnabled);
    EXPECT_EQ(ContentAt().y, content.y);
    Up(at + Vector2{-30, -160});
    Step();
    // The next drag scrolls again.
    Swipe(part1, 40);
    // The flag was false after the previous drag; a new drag turns it on again without any call
    // from the test.
    EXPECT_TRUE(forward->m_DragEnabled);
    EXPECT_NE(ContentAt().y, content.y);
}

TEST_F(ItemCellTest, DraggingAHeartPricedItemOutBuysItAndLiftsNothing) {
    // Exactly the price of part_2, so the purchase goes through and no heart is left over.
    GameDataManager::SetHeatNumber(20);
    ScrollItemUtil* part2 = Cell(bar, "part_2");
    ASSERT_EQ(part2->getItemState(), eItemState::eItemNeedStar);
    Drag(part2, {-40, 0});
    // Ownership is recorded at once, but the cell opens only after the wait below. Until then
    // nothing is logged and no copy exists.
    EXPECT_TRUE(YQGameManager::isItemGetted("part_2"));
    EXPECT_EQ(Clones(), 0);
    EXPECT_TRUE(page->log.empty());
    Advance(1.5);
    EXPECT_EQ(part2->getItemState(), eItemState::eItemEnable);
    // The finished purchase is applied as a tap, so the drag that started it ends in "click" and
    // never in "out" or "end".
    EXPECT_EQ(page->log, std::vector<std::string>{"click part_2"});
}

TEST_F(ItemCellTest, APenMayNotBeDraggedAndItsReleaseSelectsNothing) {
    ScrollBaseLayer* draw = Ready(page->MakeDrawBar());
    Choose(draw, "watercolor");
    page->log.clear();
    ScrollItemUtil* pen = Cell(draw, "watercolor_1");
    ASSERT_NE(pen, nullptr);
    EXPECT_FALSE(pen->m_isCanDrag);
    // 40 pixels left would take a draggable item out; here m_isCanDrag stops it, and having moved,
    // the release does not count as a tap either.
    Drag(pen, {-40, 0});
    EXPECT_TRUE(page->log.empty());
    EXPECT_TRUE(draw->m_isShowDialog);
    // An empty key means that nothing is chosen in the category.
    EXPECT_EQ(draw->GetCategoryChoosedKey("watercolor"), "");
}

TEST_F(ItemCellTest, ACancelledPressEndsLikeARelease) {
    const Vector2 at = At(part1);
    Down(at);
    // The finger has not moved, so the cancel takes the path of a release in place and logs a
    // click.
    Finger(engine::InputEvent::Kind::TouchCancel, at);
    Step();
    EXPECT_EQ(page->log, std::vector<std::string>{"click part_1"});
    EXPECT_EQ(Custom::EventTriggerListener::currentSelectedGameObject(), nullptr);
}

TEST_F(ItemCellTest, ADrawnHatsCopyKeepsItsPicture) {
    const std::string file = engine::Folders::persistent().string() + "/Hat1.png";
    // The file must exist before the bar is made, because saved hats become cells while the bar
    // fills. The category has 32 hats of its own, so the first saved one is phat_33.
    ASSERT_TRUE(Texture2DIO::SaveTexture(*engine::Texture2D::Create(60, 30), file));
    ScrollBaseLayer* hats = Ready(page->MakeHatBar("phat"));
    ScrollItemUtil* hat = Cell(hats, "phat_33");
    ASSERT_NE(hat, nullptr);
    auto* picture = hat->getSpriteSpecialIcon()->GetComponent<engine::Image>();
    ASSERT_NE(picture->sprite, nullptr);
    // The width of the saved texture, which shows that the cell displays the file's picture and
    // not a template sprite.
    EXPECT_EQ(picture->sprite->rect().width, 60);
    // The handlers as the listener calls them, with a finger moved 50 pixels to the left.
    engine::PointerEventData press;
    press.position = At(hat);
    hats->OnTouchBegin(hat->gameObject(), &press);
    engine::PointerEventData drag;
    drag.position = press.position + Vector2{-50, 0};
    hats->OnMoving(hat->gameObject(), &drag);
    engine::GameObject* copy = hat->getCloneNode();
    ASSERT_NE(copy, nullptr);
    // The copy shares the cell's sprite and also needs its 0.16 scale: the 60-pixel picture is
    // drawn 9.6 wide, where an unscaled copy would be over six times larger.
    EXPECT_EQ(copy->GetComponent<engine::Image>()->sprite, picture->sprite);
    EXPECT_FLOAT_EQ(copy->transform()->localScale().x, 0.16f);
    hats->OnTouchEnd(hat->gameObject(), &drag);
    EXPECT_EQ(hat->getCloneNode(), nullptr);
    Texture2DIO::Clear();
    // The persistent folder outlasts the test, and a file left there would add a cell to the next
    // "phat" bar.
    std::filesystem::remove(file);
}

} // namespace
