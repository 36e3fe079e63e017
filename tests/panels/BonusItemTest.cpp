// The daily bonus's day tiles and pointing finger on objects made in code: a claimed tile's pop and tick,
// a tile not yet due shaking and ignoring taps meanwhile, the claimable tile's claim and flight to the
// stage, a bad state, and the finger's blink rhythm with and without its condition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelFixture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Transform.h"
#include "engine/skeletonrender/SkeletonGraphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/SortLayerHelperScript.h"
#include "panels/BonusItemScript.h"
#include "panels/FingerHintScript.h"

namespace {

using engine::GameObject;

// The RectTransform goes on before T, so a graphic finds its layout component in place. The new
// part is returned as T, ready to be linked to a field.
template <class T>
T* Part(GameObject* parent, const char* name) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<engine::RectTransform>();
    return go->AddComponent<T>();
}

// Plays the part of the panel around a tile: it owns the stage the picture flies to and records
// the tile's three callbacks, so that tests can check how often and in what order they come.
class BonusItemTest : public paneltest::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        stage = Part<engine::Image>(popupUI, "giftRoot");
        stage->rectTransform()->SetAnchoredPosition({0, -100});
        // The 3 : 2 shape is what the expected sizes rest on: 190 x 126.67 in the tile and 450 x
        // 300 on the stage.
        icon = engine::Texture2D::Create(90, 60);
    }
    // The tile's parts are linked before it wakes, as a template copy does.
    BonusItemScript* MakeTile() {
        GameObject* root = GameObject::Create("day", popupUI);
        root->SetActive(false);
        root->AddComponent<engine::RectTransform>();
        auto* tile = root->AddComponent<BonusItemScript>();
        tile->blockBg = root->AddComponent<engine::Image>();
        tile->blockBgGlow = Part<engine::Image>(root, "glow");
        tile->itemBg = Part<engine::Image>(root, "itemBg");
        // The width behind the expected picture size: 95 % of 200 is 190.
        tile->itemBg->rectTransform()->SetSizeDelta({200, 200});
        tile->item = Part<engine::RawImage>(tile->itemBg->gameObject(), "item");
        tile->lightBg = Part<engine::RawImage>(tile->itemBg->gameObject(), "light");
        tile->mask = Part<engine::Image>(root, "mask");
        tile->rightMark = Part<engine::Image>(root, "tick");
        tile->nameOfDay = Part<engine::Text>(root, "name");
        tile->giftFly = GameObject::Create("giftFly", root)->AddComponent<SortLayerHelperScript>();
        tile->giftDay = GameObject::Create("giftDay", root)->AddComponent<SortLayerHelperScript>();
        root->SetActive(true);
        return tile;
    }
    // Starts the tile's coroutine and returns at once; tests then move time on themselves. The
    // claim callback sets Got before it returns, so a second tap in the same frame already meets a
    // claimed tile.
    void Show(BonusItemScript* tile, ItemState state) {
        tile->StartCoroutine(tile->Show(
            "loading", nullptr, "Day 1", icon, state, nullptr, nullptr, {1, 0, 0, 1},
            stage->rectTransform(),
            [this, tile] {
                ++claims;
                tile->SetState(ItemState::Got); /* as the panel does at a claim */
            },
            [this]() -> engine::Task {
                ++arrivals;
                // Glow and place are copied at the moment of the call, because the checks run some
                // frames later. With no picture under the stage the place becomes {-1, -1}, which
                // fails the check instead of reading a child that isn't there.
                arrivalGlow = stage->color;
                arrivalPlace = stage->transform()->childCount()
                    ? stage->transform()->GetChild(0)->GetComponent<engine::RectTransform>()->anchoredPosition()
                    : engine::Vector2{-1, -1};
                co_return;
            },
            [this] { ++shown; }));
    }
    engine::Image* stage = nullptr;
    std::shared_ptr<engine::Texture2D> icon;
    int claims = 0, arrivals = 0, shown = 0;
    engine::Color arrivalGlow;
    engine::Vector2 arrivalPlace;
};

TEST_F(BonusItemTest, AClaimedTileGrowsInThenShowsItsOverlayAndBouncesItsTick) {
    BonusItemScript* tile = MakeTile();
    // Read before Show: waking alone has to bring the tile to scale 0 and hide the overlay and the
    // light, or they would flash up before the pop.
    EXPECT_EQ(tile->transform()->localScale().x, 0);
    EXPECT_FALSE(tile->mask->gameObject()->activeSelf());
    EXPECT_FALSE(tile->lightBg->gameObject()->activeSelf());
    Show(tile, ItemState::Got);
    // The picture fits the background at 95 %: 190 wide, 2 : 3 high.
    EXPECT_NEAR(tile->item->rectTransform()->sizeDelta().x, 190, 1e-3);
    EXPECT_NEAR(tile->item->rectTransform()->sizeDelta().y, 190 * 60.0f / 90.0f, 1e-3);
    EXPECT_EQ(tile->nameOfDay->text, "Day 1");
    // Time since Show: at 0.2 s the picture's 0.25 s are not over, at 0.3 s the overlay is up and
    // the tick still growing, and at 0.6 s both pops have ended and the shown callback has come
    // once.
    Advance(0.2);
    EXPECT_FALSE(tile->mask->gameObject()->activeSelf()) << "the overlay waits for the picture's 0.25 s";
    Advance(0.1);
    EXPECT_TRUE(tile->mask->gameObject()->activeSelf());
    EXPECT_LT(tile->rightMark->transform()->localScale().x, 1);
    EXPECT_EQ(shown, 0);
    Advance(0.3);
    EXPECT_NEAR(tile->transform()->localScale().x, 1, 1e-4) << "the tile's own 0.35 s pop";
    EXPECT_NEAR(tile->rightMark->transform()->localScale().x, 1, 1e-4);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(tile->blockBgGlow->gameObject()->activeSelf());
}

TEST_F(BonusItemTest, ATileNotYetDueShakesItsPictureAndIgnoresTapsWhileItShakes) {
    BonusItemScript* tile = MakeTile();
    Show(tile, ItemState::Normal);
    // Lets the 0.35 s pop end first, so the scale read below comes from the shake and not from the
    // opening.
    Advance(0.5);
    tile->OnClick();
    EXPECT_FALSE(tile->takesTouches());
    Advance(0.1);
    const engine::Vector3 during = tile->item->transform()->localScale();
    tile->OnClick(); // ignored: the shake keeps its own clock
    // Touches must be back 0.1 + 0.25 = 0.35 s after the first tap. The second tap, 0.1 s in, must
    // not put that off.
    Advance(0.25);
    EXPECT_TRUE(tile->takesTouches());
    EXPECT_EQ(claims, 0);
    // The scale in the middle of the shake differs from the one at its end, which shows that the
    // picture really moved.
    EXPECT_NE(during.x, tile->item->transform()->localScale().x);
    EXPECT_FALSE(tile->mask->gameObject()->activeSelf());
}

TEST_F(BonusItemTest, TheClaimableTileClaimsOnceAndFliesItsPictureToTheStageBeforeTheGlow) {
    BonusItemScript* tile = MakeTile();
    Show(tile, ItemState::PreGot);
    EXPECT_TRUE(tile->blockBgGlow->gameObject()->activeSelf());
    EXPECT_TRUE(tile->giftDay->gameObject()->activeSelf());
    EXPECT_EQ(tile->giftDay->LayerValue(), 50);
    Advance(0.5);
    EXPECT_TRUE(tile->lightBg->gameObject()->activeSelf());
    // Both taps come with no frame between them. The first runs the claim callback, which sets
    // Got, and so takes down the light and the day's effect at once; the second then finds nothing
    // to claim.
    tile->OnClick();
    tile->OnClick(); // the tile is claimed now: a second tap claims nothing
    EXPECT_EQ(claims, 1);
    EXPECT_FALSE(tile->lightBg->gameObject()->activeSelf());
    EXPECT_FALSE(tile->giftDay->gameObject()->activeSelf());
    Step();
    // Fatal on failure, because the places checked below are relative to the stage and mean
    // nothing under another parent.
    ASSERT_EQ(tile->item->transform()->parent(), stage->transform());
    EXPECT_TRUE(tile->giftFly->gameObject()->activeSelf());
    EXPECT_EQ(stage->color.a, 0);
    // By now the picture has landed. Its scale is 450 / 90 = 5 across and 300 / 60 = 5 down, so
    // both sides fit exactly and the size is 450 x 300.
    Advance(0.72);
    EXPECT_NEAR(tile->item->rectTransform()->anchoredPosition().x, 0, 1e-3);
    EXPECT_NEAR(tile->item->rectTransform()->anchoredPosition().y, 35, 1e-3);
    EXPECT_NEAR(tile->item->rectTransform()->sizeDelta().x, 450, 1e-3); // 90 x 60 fills 450 x 300
    EXPECT_FALSE(tile->giftFly->gameObject()->activeSelf());
    EXPECT_LT(stage->color.a, 1) << "the glow lights after the picture has landed";
    EXPECT_EQ(arrivals, 0);
    // The arrival callback waits for the glow: it is still uncalled at the landing, and when it
    // comes the stage has to be fully white with the picture in place.
    Advance(0.35);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(arrivalGlow, engine::Color::white());
    EXPECT_NEAR(arrivalPlace.y, 35, 1e-3);
}

TEST_F(BonusItemTest, AStateOutsideTheThreeIsLoggedAndChangesNothing) {
    BonusItemScript* tile = MakeTile();
    Show(tile, ItemState::Normal);
    Advance(0.5);
    // Switched off only after the tile has opened, so an error logged during the opening still
    // fails the test.
    failOnErrorLogs = false;
    tile->SetState(static_cast<ItemState>(7));
    EXPECT_EQ(CountLogs(engine::LogType::Error, "state"), 1);
    EXPECT_EQ(tile->mState, ItemState::Normal);
    EXPECT_FALSE(tile->mask->gameObject()->activeSelf());
}

class FingerHintTest : public paneltest::PanelFixture {
protected:
    // The object stays inactive until its graphic is linked, so the finger's waking code never
    // runs without one.
    FingerHintScript* MakeFinger() {
        GameObject* go = GameObject::Create("fingerHint", popupUI);
        go->SetActive(false);
        go->AddComponent<engine::RectTransform>();
        auto* finger = go->AddComponent<FingerHintScript>();
        finger->graphic = go->AddComponent<engine::SkeletonGraphic>();
        go->SetActive(true);
        return finger;
    }
    // Reads the graphic's enabled flag and not the object's activity, so a finger can be hidden
    // while its object stays active.
    bool Visible(FingerHintScript* f) const { return f->graphic->enabled(); }
};

TEST_F(FingerHintTest, TheFingerBlinksOverItsTargetOnlyInCyclesThatFindTheConditionTrue) {
    FingerHintScript* finger = MakeFinger();
    GameObject* target = GameObject::Create("target", popupUI);
    target->transform()->SetPosition({40, 50, 0});
    Step();
    EXPECT_FALSE(Visible(finger)) << "no target yet";
    bool ready = false;
    std::vector<bool> told;
    finger->SetFingerClickTarget(
        target->transform(), {0.3f, -0.4f, 0}, [&](bool on) { told.push_back(on); },
        [&] { return ready; });
    // The offset is added to the target's position: 40 + 0.3 = 40.3 and 50 - 0.4 = 49.6.
    EXPECT_NEAR(finger->transform()->position().x, 40.3f, 1e-4);
    EXPECT_NEAR(finger->transform()->position().y, 49.6f, 1e-4);
    // A cycle lasts 1.666 + 3 = 4.666 s. Counted from here, cycles start at about 4.67, 9.33 and
    // 14.0 s. The checks fall at 4.7 and 5.7 (false start, hidden), 9.4 and 10.9 (shown), 11.2 and
    // 13.9 (hidden), and 14.2 (shown again).
    Advance(4.7); // the first cycle began before the target: the next one starts now, and finds it false
    EXPECT_FALSE(Visible(finger));
    // Turned true just after a cycle has started: the condition is asked at the start only, so
    // this cycle stays hidden to its end.
    ready = true;
    Advance(1.0);
    EXPECT_FALSE(Visible(finger)) << "a false start hides the whole cycle";
    Advance(3.7);
    EXPECT_TRUE(Visible(finger));
    Advance(1.5);
    EXPECT_TRUE(Visible(finger)) << "shown for 1.666 s";
    Advance(0.3);
    EXPECT_FALSE(Visible(finger));
    Advance(2.7);
    EXPECT_FALSE(Visible(finger)) << "hidden for 3 s";
    Advance(0.3);
    EXPECT_TRUE(Visible(finger));
    // One report for each cycle begun with a target, holding what the condition said. The hiding
    // after 1.666 s is not reported, or there would be more entries.
    EXPECT_EQ(told, (std::vector<bool>{false, true, true}));

    finger->HideFinger();
    EXPECT_FALSE(Visible(finger));
    // Longer than two whole cycles (9.332 s), so a blink that had only been paused would have
    // shown the finger again by now.
    Advance(10);
    EXPECT_FALSE(Visible(finger)) << "hidden until a new target";
    // Without a condition a cycle counts as true, and the report callback may be left out as well.
    // The 4.7 s wait is longer than a cycle, so a new one is sure to start within it.
    finger->SetFingerClickTarget(target->transform(), {0, 0, 0}, nullptr, nullptr);
    Advance(4.7);
    EXPECT_TRUE(Visible(finger));
}

} // namespace
