// The egg shop over the real HUD and its shipped template: the cells in table order with their kinds
// and badges, the new-dot question, the heart purchase at the price and one heart below, the breathing
// heart boards, the preview scroll once a run, the recipe bubble and the zero-price gift bought from the
// shop, the room's hand-over exactly once on each road.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "economy/EggShop.h"
#include "economy/NoHeartDialogUtil.h"
#include "economy/YQGameManager.h"
#include "economy/zerogift.h"
#include "panels/ClaimCoinScript.h"
#include "foundation/RunaHelper.h"
#include "engine/ui/Image.h"
#include "engine/scene/Transform.h"
#include "engine/tween/SceneTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "foundation/DynamicAsset.h"
#include "room_objects/SynthesizerToyTip.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/DataManager.h"
#include "shell/GameUtil.h"
#include "shell/PopupWindowFactory.h"
#include "tables/PetConfigWrap.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace {

using engine::GameObject;
using ItemState = EggShopItem::ItemState;

class EggShopTest : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        if (HasFatalFailure()) return;
        hud = MakeHud();
        ASSERT_NE(hud, nullptr);
        PetConfigWrap::CurGroup.clear();
        ScrollItemsConfigWrap::CurGroup.clear();
        EggShop::OnUnlockPetAfterWindowClose = [this](const std::string& key) { handed.push_back("shop " + key); };
        zerogift::OnUnlockGiftAfterWindowClose = [this](const std::string& key) { handed.push_back("gift " + key); };
        Step();
    }
    void TearDown() override {
        EggShop::OnUnlockPetAfterWindowClose = nullptr;
        zerogift::OnUnlockGiftAfterWindowClose = nullptr;
        DataManager::GetInstance()->ClearGlobleData();
        HudFixture::TearDown();
    }
    EggShop* Open() {
        EggShop* shop = PopupWindowFactory::Create<EggShop>();
        if (shop == nullptr) return nullptr;
        shop->Show();
        Advance(1.0);
        return shop;
    }
    static bool Shown(const engine::ObjectHandle& go) { return go.Get() && go->activeInHierarchy(); }
    static bool Breathing(GameObject* go) { return engine::Tweens().IsTweening(GameUtil::EffectId(go, "playBreathAction")); }
    static void Click(GameObject* go) {
        ASSERT_NE(go, nullptr);
        // The egg's own click handler first; a cell is a button.
        if (auto* listener = go->GetComponent<Custom::EventTriggerListener>()) listener->OnPointerClick(nullptr);
        else go->GetComponent<engine::Button>()->onClick.Invoke();
    }
    static int Index(EggShop* shop, const std::string& key) {
        for (std::size_t i = 0; i < shop->_shopItems.size(); ++i)
            if (shop->_shopItems[i].key == key) return int(i);
        return -1;
    }

    CommonUI* hud = nullptr;
    std::vector<std::string> handed;
};

TEST_F(EggShopTest, OneCellPerPetRowInTableOrderWithItsKindAndBadge) {
    YQGameManager::setItemGetted("unused"); // the owned items play no part here
    GameDataManager::SetOwnPet("pet006", true);
    EggShop* shop = Open();
    ASSERT_NE(shop, nullptr);
    const auto& rows = PetConfigWrap::Dic();
    ASSERT_EQ(shop->_shopItems.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(shop->_shopItems[i].key, rows[i].key);
    EXPECT_LT(Index(shop, "pet003"), Index(shop, "pet002"));

    struct Case {
        const char* key;
        ItemState kind, state;
        int price;
        const char* badge;
        const char* picture;
    };
    const std::vector<Case> cases = {
        {"tovra002", ItemState::NeedHeart, ItemState::NeedHeart, 50, "heartboard", "gift-box01"},
        {"tovra003", ItemState::Free, ItemState::Free, 0, "", "gift-box02"}, // type 5
        {"pet001", ItemState::Free, ItemState::Free, 0, "", "egg001"},
        {"pet003", ItemState::Compound, ItemState::Compound, 0, "unlock", "egg003"},
        {"pet006", ItemState::NeedHeart, ItemState::Free, 60, "", "egg006"}, // owned
        {"pet010", ItemState::ZeroGift, ItemState::ZeroGift, 0, "zeroGift", "egg010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EggShopItem* item = shop->Item(c.key);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->configType, c.kind);
        EXPECT_EQ(item->state, c.state);
        EXPECT_EQ(item->heartCount, c.price);
        EXPECT_EQ(item->gameObject->name(), c.key);
        const std::string badge = c.badge;
        EXPECT_EQ(Shown(item->heartBoard), badge == "heartboard");
        EXPECT_EQ(Shown(item->compoundIcon), badge == "unlock");
        EXPECT_EQ(Shown(item->zeroGiftIcon), badge == "zeroGift");
        ASSERT_TRUE(Shown(item->eggIcon));
        EXPECT_FALSE(Shown(item->petIcon));
        EXPECT_EQ(item->eggIcon->GetComponent<DynamicAsset>()->spriteName(), c.picture);
        EXPECT_NE(item->eggIcon->GetComponent<engine::Image>()->sprite, nullptr);
        if (badge == "heartboard") {
            EXPECT_EQ(item->heartText->text, std::to_string(c.price));
        }
    }
    // The template cell stays hidden; only the cells show.
    EXPECT_FALSE(shop->baseItem->activeSelf());
    // Two rows of twelve in table order, so the bred pets whose bubble turns left end their rows.
    ASSERT_EQ(rows.size(), 24u);
    Step();
    auto at = [&](std::size_t i) { return shop->_shopItems[i].gameObject->transform()->position(); };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].key);
        EXPECT_NEAR(at(i).y, at(i < 12 ? 0 : 12).y, 1e-3);
        if (i % 12 != 0) EXPECT_GT(at(i).x, at(i - 1).x);
    }
    EXPECT_GT(at(0).y, at(12).y);
    EXPECT_EQ(shop->_shopItems[11].key, "pet009");
    EXPECT_EQ(shop->_shopItems[23].key, "pet021");
}

TEST_F(EggShopTest, CanBuyEggAsksForAnUnownedHeartRowTheWalletCanPay) {
    struct Case {
        int hearts;
        std::vector<const char*> owned;
        bool can;
    };
    // Heart rows (english): tovra002 50, pet002 10, pet006 60, pet011 40, ...
    const std::vector<Case> cases = {
        {9, {}, false},
        {10, {}, true},
        {39, {"pet002"}, false},
        {40, {"pet002"}, true},
        {9999, {"tovra002", "pet002", "pet006", "pet007", "pet008", "pet011", "pet014", "pet015", "pet019", "pet020"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hearts) + " hearts, " + std::to_string(c.owned.size()) + " owned");
        engine::Prefs::Shared().DeleteAll();
        GameDataManager::SetHeatNumber(c.hearts);
        for (const char* key : c.owned) GameDataManager::SetOwnPet(key, false);
        EXPECT_EQ(EggShop::CanBuyEgg(), c.can);
    }
    // The HUD's mark follows it.
    engine::Prefs::Shared().DeleteAll();
    GameDataManager::SetHeatNumber(10);
    hud->RefreshEggShopDot();
    GameObject* mark = RunaHelper::FindGameObjectByNameInAllChildren(hud->animButton.Get(), "new");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->activeSelf());
}

TEST_F(EggShopTest, TheExactPriceBuysTheEggAndHandsItOverAtOnceOneHeartLessOpensTheDialog) {
    GameDataManager::SetHeatNumber(49);
    EggShop* shop = Open();
    ASSERT_NE(shop, nullptr);
    EggShopItem* item = shop->Item("tovra002");
    Click(item->gameObject.Get());
    EXPECT_NE(NoHeartDialogUtil::script(), nullptr);
    EXPECT_EQ(NoHeartDialogUtil::script()->countText->text, "+30");
    EXPECT_FALSE(GameDataManager::IsOwnPet("tovra002"));
    EXPECT_EQ(item->state, ItemState::NeedHeart);
    EXPECT_TRUE(handed.empty());
    NoHeartDialogUtil::script()->Close();
    Advance(0.5);

    GameDataManager::SetHeatNumber(50);
    Click(item->gameObject.Get());
    // Owned and handed over at the purchase; the shop takes no more taps.
    EXPECT_TRUE(GameDataManager::IsOwnPet("tovra002"));
    EXPECT_EQ(item->state, ItemState::Free);
    EXPECT_FALSE(Shown(item->heartBoard));
    EXPECT_EQ(handed, std::vector<std::string>{"shop tovra002"});
    EXPECT_FALSE(shop->_itemCanClick);
    EXPECT_EQ(Events("useHeart", R"("v1":"6","v2":"50")"), 1);
    EXPECT_EQ(Events("unlockItem"), 0);
    Click(shop->Item("pet002")->gameObject.Get()); // ignored
    EXPECT_EQ(handed.size(), 1u);

    // The hearts land: the report, then the shop goes a second later; nothing is handed over again.
    Advance(1.5); // the flight, within the tracking batch's 2 s
    EXPECT_EQ(Events("unlockItem", R"("v1":"1","v2":"Main","v3":"tovra002","v4":"tovra","v5":"tovra002")"), 1);
    Advance(1.2);
    EXPECT_EQ(GameObject::Find("Illustrations(Clone)"), nullptr);
    EXPECT_EQ(handed.size(), 1u);
}

TEST_F(EggShopTest, HeartBoardsBreatheWhileTheWalletHoldsThePrice) {
    GameDataManager::SetHeatNumber(55);
    GameDataManager::SetOwnPet("pet002", true);
    EggShop* shop = Open();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(Breathing(shop->Item("tovra002")->heartBoard.Get())); // 50
    EXPECT_FALSE(Breathing(shop->Item("pet006")->heartBoard.Get())); // 60
    EXPECT_FALSE(Breathing(shop->Item("pet002")->heartBoard.Get())); // owned: never
    GameDataManager::SetHeatNumber(45);
    hud->OnHeartValueChange();
    EXPECT_FALSE(Breathing(shop->Item("tovra002")->heartBoard.Get()));
}

TEST_F(EggShopTest, ThePreviewScrollPlaysAtTheFirstOpeningOfARunOnly) {
    // The furthest the list scrolls by itself over the opening and two seconds after.
    auto furthest = [this](EggShop* shop) {
        float most = 0;
        for (int frame = 0; frame < 150; ++frame) {
            Step();
            most = std::max(most, shop->scrollRect->horizontalNormalizedPosition());
        }
        return most;
    };
    EggShop* shop = PopupWindowFactory::Create<EggShop>();
    ASSERT_NE(shop, nullptr);
    shop->Show();
    EXPECT_GT(furthest(shop), 0.9f);
    EXPECT_TRUE(DataManager::GetInstance()->ContainsGlobleData(EggShop::kPreviewKey));
    EXPECT_LT(shop->scrollRect->horizontalNormalizedPosition(), 0.05f);
    shop->Hide(0);
    Advance(1.5);
    EggShop* again = PopupWindowFactory::Create<EggShop>();
    ASSERT_NE(again, nullptr);
    again->Show();
    EXPECT_LT(furthest(again), 0.05f);
    EXPECT_TRUE(again->scrollRect->enabled());
    EXPECT_TRUE(again->_itemCanClick);
    // A new run (the global data gone) previews again.
    again->Hide(0);
    Advance(1.5);
    DataManager::GetInstance()->ClearGlobleData();
    EggShop* third = PopupWindowFactory::Create<EggShop>();
    third->Show();
    EXPECT_GT(furthest(third), 0.9f);
}

TEST_F(EggShopTest, ARecipeEggShowsItsParentsInTheBubbleBesideTheCell) {
    struct Case {
        const char* key;
        float x;
        bool mirrored;
        const char *left, *right;
    };
    for (const Case& c : {Case{"pet003", 56, false, "egg009", "egg014"}, Case{"pet009", -56, true, "egg007", "egg015"},
                          Case{"pet021", -56, true, "egg008", "egg016"}}) {
        SCOPED_TRACE(c.key);
        EggShop* shop = Open();
        ASSERT_NE(shop, nullptr);
        SynthesizerToyTip* tip = shop->_tip.Get();
        ASSERT_NE(tip, nullptr);
        EggShopItem* item = shop->Item(c.key);
        Click(item->eggIcon.Get());
        EXPECT_TRUE(tip->gameObject()->activeSelf());
        EXPECT_EQ(tip->leftGo->GetComponent<DynamicAsset>()->spriteName(), c.left);
        EXPECT_EQ(tip->rightGo->GetComponent<DynamicAsset>()->spriteName(), c.right);
        EXPECT_EQ(tip->resultGo->GetComponent<DynamicAsset>()->spriteName(), std::string("egg") + (c.key + 3));
        EXPECT_EQ(tip->bg->transform()->localScale().x < 0, c.mirrored);
        Step();
        // Placed at the cell, then moved by the offset in the bubble's own parent.
        const engine::Vector3 cell = item->gameObject->transform()->position();
        engine::Transform* t = tip->transform();
        const engine::Vector3 back = t->localPosition() - engine::Vector3{c.x, 210, 0};
        t->SetLocalPosition(back);
        EXPECT_NEAR(t->position().x, cell.x, 1e-3);
        EXPECT_NEAR(t->position().y, cell.y, 1e-3);
        Step();
        // It grows, holds and shrinks.
        Advance(0.6);
        EXPECT_GT(t->localScale().x, 0.5f);
        Advance(1.6);
        EXPECT_NEAR(t->localScale().x, 0, 1e-4);
        shop->Hide(0);
        Advance(1.5);
    }
}

TEST_F(EggShopTest, TheZeroGiftBoughtFromTheShopOpensItsCellsAndHandsPet010OverOnce) {
    // The pet model's dress pictures are looked up as dynamic images this fixture has no loader for;
    // those lines are the model's, not the gift's.
    failOnErrorLogs = false;
    EggShop* shop = Open();
    ASSERT_NE(shop, nullptr);
    engine::ComponentHandle<EggShop> shopHandle(shop);
    Click(shop->Item("pet010")->gameObject.Get());
    Advance(1.0);
    zerogift* gift = GameObject::FindObjectOfType<zerogift>();
    ASSERT_NE(gift, nullptr);
    engine::ComponentHandle<zerogift> giftHandle(gift);
    ASSERT_TRUE(gift->buyBtn->activeSelf());
    gift->buyBtn->GetComponent<Custom::EventTriggerListener>()->OnPointerClick(nullptr);
    // Everything is granted at the tap; the room has its egg at once.
    EXPECT_EQ(handed, std::vector<std::string>{"gift pet010"});
    EXPECT_TRUE(GameDataManager::IsOwnPet("pet010"));
    // The gift hides 4 s after the hearts landed; its success opens the shop's zero-gift cells.
    ASSERT_TRUE(StepUntil([&] { return giftHandle.Get() == nullptr; }, 30));
    ASSERT_NE(shopHandle.Get(), nullptr);
    EXPECT_EQ(shopHandle->Item("pet010")->state, ItemState::Free);
    EXPECT_EQ(Events("unlockItem", R"("v1":"6","v2":"Main","v3":"pet010","v4":"petegg")"), 1);
    Advance(2.5);
    EXPECT_EQ(shopHandle.Get(), nullptr);
    EXPECT_EQ(handed, std::vector<std::string>{"gift pet010"});
}

TEST_F(EggShopTest, AGrownPersonShowsItsPictureMovedAfterTheFirstFrame) {
    GameDataManager::SetOwnPet("tovra001", true);
    GameDataManager::SetPetGrowUp("tovra001");
    GameDataManager::SetPetGrowUp("pet001");
    EggShop* shop = Open();
    ASSERT_NE(shop, nullptr);
    EggShopItem* person = shop->Item("tovra001");
    ASSERT_TRUE(Shown(person->petIcon));
    EXPECT_FALSE(Shown(person->eggIcon));
    EXPECT_EQ(person->petIcon->GetComponent<DynamicAsset>()->spriteName(), "white");
    const engine::Vector3 at = person->petIcon->transform()->localPosition();
    EXPECT_FLOAT_EQ(at.x, -3);
    EXPECT_FLOAT_EQ(at.y, -1);
    EXPECT_EQ(shop->Item("pet001")->petIcon->GetComponent<DynamicAsset>()->spriteName(), "pet001");
}

} // namespace
