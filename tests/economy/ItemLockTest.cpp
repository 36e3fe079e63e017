// Lock states on the real bar: the state each cell is derived to, cells that stay open, the replay of the
// last tap when cells open, the daily-login tip and the list of usable items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ItemBarFixture.h"
#include "economy/YQGameManager.h"
#include "shell/GameDataManager.h"
#include "economy/itemtip.h"
#include "economy/zerogift.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/DynamicAsset.h"

namespace {

using itembartest::ItemBarFixture;

bool Shows(engine::ObjectHandle& badge) { return badge.Get() && badge->activeSelf(); }

// The one badge a cell shows: "video", "heart", "gift" or "none".
std::string Badge(ScrollItemUtil* cell) {
    std::vector<std::string> shown;
    if (Shows(cell->m_GetFree)) shown.push_back("video");
    if (Shows(cell->m_heartjiaobiao)) shown.push_back("heart");
    if (Shows(cell->m_gift)) shown.push_back("gift");
    if (shown.empty()) return "none";
    return shown.size() == 1 ? shown[0] : "several";
}

using ItemLockTest = ItemBarFixture;

// "hat" in group B: hat_1 kind 5, hat_2 kind 6, hat_3 kind 4, hat_4 kind 1, hat_5 kind 3 (30 hearts); the
// extra cell 0 and the free hat_6 (kind 0).
TEST_F(ItemLockTest, EachKindIsDerivedToItsStateAndBadge) {
    struct Case {
        const char* key;
        const char* owned; // made owned before the bar is made
        const char* played; // listed in "played_particles_items"
        eItemState state;
        const char* badge;
        bool newDot;
    };
    const std::vector<Case> cases = {
        {"hat_1", "", "", eItemState::eItemEnable, "none", true},
        {"hat_2", "", "", eItemState::eItemEnable, "none", true},
        {"hat_3", "", "", eItemState::eItemNeedLogin, "gift", false},
        {"hat_3", "hat_3", "", eItemState::eItemEnable, "none", true},
        {"hat_4", "", "", eItemState::eItemEnable, "none", false},
        {"hat_5", "", "", eItemState::eItemNeedStar, "heart", false},
        {"hat_5", "hat_5", "", eItemState::eItemEnable, "none", true},
        {"hat_5", "", "hat_5", eItemState::eItemEnable, "none", false},
        {"hat_8", "", "", eItemState::eItemEnable, "none", true},
        {"hat_0", "", "", eItemState::eItemEnable, "none", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " owned " + c.owned + " played " + c.played);
        prefs().DeleteAll();
        if (*c.owned) YQGameManager::setItemGetted(c.owned);
        if (*c.played) prefs().SetString("played_particles_items", std::string("#") + c.played);
        ScrollBaseLayer* bar = page->MakeHatBar("hat");
        ASSERT_NE(bar, nullptr);
        Step(2);
        ScrollItemUtil* cell = Cell(bar, c.key);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getItemState(), c.state);
        EXPECT_EQ(Badge(cell), c.badge);
        EXPECT_EQ(cell->m_new.Get() && cell->m_new->activeSelf(), c.newDot);
        if (c.state == eItemState::eItemNeedStar) {
            auto* number = cell->m_heartjiaobiao->transform()->Find("numbertext");
            ASSERT_NE(number, nullptr);
            EXPECT_EQ(number->gameObject()->GetComponent<engine::Text>()->text, "30");
        }
        // Opening while the bar fills plays no burst.
        EXPECT_EQ(Bursts(bar), 0);
        engine::GameObject::DestroyImmediate(bar->gameObject());
    }
}

TEST_F(ItemLockTest, KindsFiveAndSixMakeEveryKindSixRowOwned) {
    ScrollBaseLayer* bar = page->MakeHatBar("hat");
    Step(2);
    int kindSix = 0;
    for (const ScrollItemsConfig& row : ScrollItemsConfigWrap::Dic()) {
        if (row.getType != 6) continue;
        ++kindSix;
        EXPECT_TRUE(YQGameManager::isItemGetted(row.key)) << row.key;
    }
    EXPECT_GT(kindSix, 2);
    // Kind 5 keys themselves are never added: every refresh that meets one sweeps again.
    EXPECT_FALSE(YQGameManager::isItemGetted("hat_1"));
    ASSERT_NE(bar, nullptr);
}

TEST_F(ItemLockTest, AnOpenedCellStaysOpenAndARefreshThatOpensCellsReplaysTheLastTapOncePerCell) {
    ScrollBaseLayer* bar = Ready(page->MakeHatBar("hat"));
    ScrollItemUtil* hat1 = Cell(bar, "hat_1");
    ASSERT_NE(hat1, nullptr);
    EXPECT_TRUE(hat1->m_new->activeSelf());
    TapCell(hat1);
    ASSERT_EQ(page->log, std::vector<std::string>{"click hat_1"});
    EXPECT_TRUE(YQGameManager::isClickItem("hat_1"));
    EXPECT_FALSE(hat1->m_new->activeSelf());
    EXPECT_EQ(bar->GetCategoryChoosedKey("hat"), "hat_1");
    EXPECT_TRUE(hat1->isSelected());

    // Two heart-priced hats become owned elsewhere (a gift): one refresh opens both.
    YQGameManager::setItemGetted("hat_5");
    YQGameManager::setItemGetted("hat_7");
    page->log.clear();
    bar->refreshItems(false);
    EXPECT_EQ(page->log, (std::vector<std::string>{"click hat_1", "click hat_1"}));
    EXPECT_EQ(Cell(bar, "hat_5")->getItemState(), eItemState::eItemEnable);
    EXPECT_EQ(Cell(bar, "hat_7")->getItemState(), eItemState::eItemEnable);
    EXPECT_EQ(Bursts(bar), 2);

    // The store losing the keys does not close the cells again while they live.
    prefs().SetString("getted_items", "");
    page->log.clear();
    bar->refreshItems(false);
    EXPECT_EQ(Cell(bar, "hat_5")->getItemState(), eItemState::eItemEnable);
    EXPECT_TRUE(page->log.empty());
}

TEST_F(ItemLockTest, TheReplayStopsWhenThePageMakesTheCellsAnew) {
    ScrollBaseLayer* bar = Ready(page->MakeDressBar(page->PersonCategories()));
    Choose(bar, "hat");
    TapCell(Cell(bar, "hat_1"));
    // A page that changes category on every tap: the first replay makes new cells, the refresh stops there.
    int replays = 0;
    bar->OnItemCustomClick = [&](ScrollItemUtil*) {
        ++replays;
        bar->LoadItemsWithCategory("hat");
    };
    YQGameManager::setItemGetted("hat_5");
    YQGameManager::setItemGetted("hat_7");
    bar->refreshItems(false);
    EXPECT_EQ(replays, 1);
    // The cells were made anew after the owning: both open without a burst.
    EXPECT_EQ(Cell(bar, "hat_7")->getItemState(), eItemState::eItemEnable);
    EXPECT_EQ(Bursts(bar), 0);
}

TEST_F(ItemLockTest, ADailyLoginItemOpensTheTipWithItsIconAndWords) {
    ScrollBaseLayer* bar = Ready(page->MakeHatBar("hat"));
    TapCell(Cell(bar, "hat_3"));
    Advance(0.5);
    ASSERT_EQ(PopupWindowBase::GetOpenedWindCount(), 1);
    auto* tip = PopupWindowBase::OpenedWindowList()[0].Get();
    auto* shown = dynamic_cast<itemtip*>(tip);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getPath->GetComponent<engine::Text>()->text, "获取途径：<color=#FFFFFF>每日登录</color>");
    EXPECT_EQ(shown->iconImg->GetComponent<DynamicAsset>()->spriteName(), "icon_hat010");
    EXPECT_NE(shown->CloseButton.Get(), nullptr);
    EXPECT_TRUE(page->log.empty());
    EXPECT_EQ(Cell(bar, "hat_3")->getItemState(), eItemState::eItemNeedLogin);
    // Another key: no words; a key without a row keeps the template's and still binds the close button.
    shown->setIcon("hat_4");
    EXPECT_EQ(shown->getPath->GetComponent<engine::Text>()->text, "");
    shown->setIcon("nothing_1");
    EXPECT_EQ(shown->iconImg->GetComponent<DynamicAsset>()->spriteName(), "icon_hat009");
    EXPECT_NE(shown->CloseButton.Get(), nullptr);
}

TEST_F(ItemLockTest, AZeroPriceGiftItemOpensTheGiftWhoseSuccessOpensTheCellAndAppliesTheTap) {
    // The gift's pet model looks its dress pictures up as dynamic images this fixture has no loader for.
    failOnErrorLogs = false;
    ASSERT_NE(MakeHud(), nullptr);
    std::vector<std::string> room;
    zerogift::OnUnlockGiftAfterWindowClose = [&room](const std::string& key) { room.push_back(key); };
    GameDataManager::SetHeatNumber(9999);
    ScrollBaseLayer* bar = Ready(page->MakeDressBar(itembartest::ItemBarTestPage::PetCategories()));
    Choose(bar, "phair");
    ScrollItemUtil* cell = Cell(bar, "phair_1");
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->getItemState(), eItemState::eItemNeed0Purchased);
    EXPECT_EQ(Badge(cell), "gift");
    page->log.clear();
    TapCell(cell);
    engine::ComponentHandle<zerogift> gift(engine::GameObject::FindObjectOfType<zerogift>());
    ASSERT_NE(gift.Get(), nullptr);
    EXPECT_EQ(PopupWindowBase::GetOpenedWindCount(), 1);
    EXPECT_EQ(page->log, std::vector<std::string>{"begin phair_1"});
    page->log.clear();
    Advance(1.0);
    gift->buyBtn->GetComponent<Custom::EventTriggerListener>()->OnPointerClick(nullptr);
    EXPECT_EQ(room, std::vector<std::string>{"pet010"});
    EXPECT_TRUE(YQGameManager::isItemGetted("phair_1"));
    // The cell waits for the gift to hide; then it opens with its burst and the tap is applied.
    EXPECT_EQ(cell->getItemState(), eItemState::eItemNeed0Purchased);
    ASSERT_TRUE(StepUntil([&] { return gift.Get() == nullptr; }, 30));
    EXPECT_EQ(cell->getItemState(), eItemState::eItemEnable);
    EXPECT_EQ(Badge(cell), "none");
    EXPECT_EQ(page->log, std::vector<std::string>{"click phair_1"});
    EXPECT_EQ(bar->GetCategoryChoosedKey("phair"), "phair_1");
    EXPECT_EQ(Bursts(bar), 1);
    EXPECT_EQ(room.size(), 1u);
    zerogift::OnUnlockGiftAfterWindowClose = nullptr;
}

TEST_F(ItemLockTest, UsableItemsAreTheOwnedThenTheFreeOfEachCategoryWithRepeatsKept) {
    YQGameManager::setItemGetted("hat_4");
    ScrollBaseLayer* bar = page->MakeHatBar("hat");
    const std::vector<std::string> used = bar->GetCanUsedItems({"hat"});
    std::vector<std::string> want = {"", "hat_4"};
    for (int n = 1; n <= 21; ++n) {
        const ScrollItemsConfig* row = ScrollItemsConfigWrap::Tem("hat_" + std::to_string(n));
        ASSERT_NE(row, nullptr);
        if (row->getType == 0 || row->getType == 1) want.push_back(row->key);
    }
    EXPECT_EQ(used, want);
    EXPECT_EQ(std::count(used.begin(), used.end(), "hat_4"), 2);
    EXPECT_EQ(bar->m_canUsedItems, want);
    EXPECT_EQ(std::find(used.begin(), used.end(), "hat_22"), used.end());
}

} // namespace

namespace {

class HeartPurchaseTest : public ItemBarFixture {
protected:
    void SetUp() override {
        ItemBarFixture::SetUp();
        hud = MakeHud();
        GameDataManager::setRunPageName("p003_hatdiy");
        // "part" in group B: part_2 costs 20 hearts, part_4 40.
        bar = Ready(page->MakeHatBar("part"));
        ASSERT_NE(bar, nullptr);
    }
    static bool InputOn() {
        engine::GameObject* events = engine::GameObject::Find("EventSystem");
        return events != nullptr && events->activeInHierarchy();
    }
    CommonUI* hud = nullptr;
    ScrollBaseLayer* bar = nullptr;
};

TEST_F(HeartPurchaseTest, EnoughHeartsBuyTheItemAtOnceAndTheBarOpensItWhenTheHeartsHaveFlown) {
    GameDataManager::SetHeatNumber(20);
    ScrollItemUtil* cell = Cell(bar, "part_2");
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->getItemState(), eItemState::eItemNeedStar);
    engine::GameObject* events = engine::GameObject::Find("EventSystem");
    TapCell(cell);
    // Owned before the flight ends; no input meanwhile.
    EXPECT_TRUE(YQGameManager::isItemGetted("part_2"));
    EXPECT_FALSE(events->activeSelf());
    EXPECT_EQ(cell->getItemState(), eItemState::eItemNeedStar);
    EXPECT_TRUE(page->log.empty());
    EXPECT_EQ(Events("useHeart", R"("v1":"4","v2":"20")"), 1); // HatGame, the price

    Advance(1.5); // the flight, within the tracking batch's 2 s
    EXPECT_TRUE(events->activeSelf());
    EXPECT_EQ(cell->getItemState(), eItemState::eItemEnable);
    EXPECT_EQ(Badge(cell), "none");
    // The tap is applied without a second one, with its burst and the unlock report.
    EXPECT_EQ(page->log, std::vector<std::string>{"click part_2"});
    EXPECT_EQ(bar->GetCategoryChoosedKey("part"), "part_2");
    EXPECT_EQ(Bursts(bar), 1);
    EXPECT_EQ(Events("unlockItem", R"("v1":"1","v2":"p003_hatdiy","v3":"part_2")"), 1);
}

TEST_F(HeartPurchaseTest, OneHeartTooFewOpensTheNoHeartDialogAndChangesNothing) {
    GameDataManager::SetHeatNumber(19);
    ScrollItemUtil* cell = Cell(bar, "part_2");
    TapCell(cell);
    Advance(2);
    EXPECT_EQ(Logged("NoHeartDialogUtil.Show(30, true)"), 1);
    EXPECT_FALSE(YQGameManager::isItemGetted("part_2"));
    EXPECT_EQ(cell->getItemState(), eItemState::eItemNeedStar);
    EXPECT_EQ(GameDataManager::GetHeartNumber(), 19);
    EXPECT_TRUE(InputOn());
    EXPECT_TRUE(page->log.empty());
    EXPECT_EQ(Events("useHeart"), 0);
}

} // namespace
