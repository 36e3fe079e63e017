// The zero-price gift on its own, over the real HUD and its shipped template: the price against the
// wallet, the days label from the purchase day to the take-back, a close without buying, and a scene
// switch while the hearts fly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudFixture.h"
#include "economy/NoHeartDialogUtil.h"
#include "economy/YQGameManager.h"
#include "economy/zerogift.h"
#include "engine/core/DateTime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "foundation/RunaHelper.h"
#include "panels/ClaimCoinScript.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/PopupWindowFactory.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace {

using engine::GameObject;

class ZeroGiftTest : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        if (HasFatalFailure()) return;
        // The pet model's dress pictures are looked up as dynamic images this fixture has no loader for.
        failOnErrorLogs = false;
        hud = MakeHud();
        ASSERT_NE(hud, nullptr);
        ScrollItemsConfigWrap::CurGroup.clear();
        GameObject* events = GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        PBase::EventSystem = events;
        zerogift::OnUnlockGiftAfterWindowClose = [this](const std::string& key) { calls.push_back("room " + key); };
        SetDay(2026, 3, 10);
        Step();
    }
    void TearDown() override {
        zerogift::OnUnlockGiftAfterWindowClose = nullptr;
        PBase::EventSystem = {};
        HudFixture::TearDown();
    }
    void SetDay(int year, int month, int day) {
        wallClock().SetLocalNow(*engine::DateTime::FromParts(year, month, day, 15, 30));
    }
    // Opened as a bar or the shop opens it, with a success callback that records itself.
    zerogift* Open() {
        zerogift* gift = PopupWindowFactory::Create<zerogift>();
        if (gift == nullptr) return nullptr;
        gift->getSuccessCallback = [this] { calls.push_back("success"); };
        gift->Show();
        Advance(1.0);
        handle = gift;
        return gift;
    }
    static void Tap(GameObject* go) {
        ASSERT_NE(go, nullptr);
        if (auto* listener = go->GetComponent<Custom::EventTriggerListener>()) listener->OnPointerClick(nullptr);
        else go->GetComponent<engine::Button>()->onClick.Invoke();
    }
    static bool Shown(const engine::ObjectHandle& go) { return go.Get() && go->activeSelf(); }
    static GameObject* Child(const char* name) {
        GameObject* gift = GameObject::Find("zerogift(Clone)");
        return gift ? RunaHelper::FindGameObjectByNameInAllChildren(gift, name) : nullptr;
    }
    static bool Shown(const char* child) { return Child(child) && Child(child)->activeSelf(); }
    // Tracked events are counted from here on.
    static void FreshBatch() { shelltest::ForgetTrackedEvents(); }
    static bool InputOn() { return PBase::EventSystem.Get() && PBase::EventSystem->activeSelf(); }
    static std::vector<std::string> KindSevenRows() {
        std::vector<std::string> keys;
        for (const ScrollItemsConfig& row : ScrollItemsConfigWrap::Dic())
            if (row.getType == 7) keys.push_back(row.key);
        return keys;
    }
    // Whether the stored stage is as a purchase leaves it: bought that day, the pet and every kind-7 row
    // owned.
    static bool PackageWhole(const std::string& day) {
        auto& prefs = engine::Prefs::Shared();
        bool whole = prefs.GetInt(zerogift::kBoughtKey, 0) == 1 && prefs.GetString(zerogift::kDateKey, "") == day &&
            GameDataManager::IsOwnPet(zerogift::kPet);
        for (const std::string& key : KindSevenRows()) whole = whole && YQGameManager::isItemGetted(key);
        return whole;
    }

    CommonUI* hud = nullptr;
    engine::ComponentHandle<zerogift> handle;
    std::vector<std::string> calls;
};

TEST_F(ZeroGiftTest, SixHundredSixtySixHeartsBuyThePackageOneFewerOpensTheNoHeartDialog) {
    ASSERT_EQ(KindSevenRows().size(), 4u);
    GameDataManager::SetHeatNumber(665);
    zerogift* gift = Open();
    ASSERT_NE(gift, nullptr);
    ASSERT_TRUE(Shown(gift->buyBtn));
    Tap(gift->buyBtn.Get());
    ASSERT_NE(NoHeartDialogUtil::script(), nullptr);
    EXPECT_EQ(NoHeartDialogUtil::script()->countText->text, "+30");
    EXPECT_FALSE(PackageWhole("2026-03-10"));
    EXPECT_EQ(engine::Prefs::Shared().GetInt(zerogift::kBoughtKey, 0), 0);
    EXPECT_FALSE(GameDataManager::IsOwnPet(zerogift::kPet));
    EXPECT_TRUE(InputOn());
    EXPECT_TRUE(Shown(gift->buyBtn));
    NoHeartDialogUtil::script()->Close();
    Advance(0.5);

    GameDataManager::SetHeatNumber(666);
    FreshBatch();
    Tap(gift->buyBtn.Get());
    // Granted at the tap; the page takes no input while the hearts fly.
    EXPECT_TRUE(PackageWhole("2026-03-10"));
    EXPECT_EQ(calls, std::vector<std::string>{"room pet010"});
    EXPECT_FALSE(InputOn());
    EXPECT_EQ(Events("useHeart", R"("v1":"5","v2":"666")"), 1);
    Advance(1.5);
    EXPECT_TRUE(InputOn());
    EXPECT_FALSE(Shown(gift->buyBtn));
    EXPECT_FALSE(Shown(gift->closeBtn));
    EXPECT_EQ(Events("unlockItem", R"("v1":"6")"), 4);
    // Four seconds after the landing it hides, and only then calls its opener, once; the room got its egg
    // at the tap and gets nothing more.
    Advance(3.5);
    EXPECT_EQ(calls.size(), 1u);
    ASSERT_TRUE(StepUntil([&] { return handle.Get() == nullptr; }, 30));
    EXPECT_EQ(calls, (std::vector<std::string>{"room pet010", "success"}));
}

TEST_F(ZeroGiftTest, TheDaysLabelCountsDownFromSixThenTheHeartsComeBackOnce) {
    GameDataManager::SetHeatNumber(9999);
    zerogift* gift = Open();
    ASSERT_NE(gift, nullptr);
    Tap(gift->buyBtn.Get());
    ASSERT_TRUE(StepUntil([&] { return handle.Get() == nullptr; }, 30));
    calls.clear();

    struct Case {
        int day;
        bool takeBack;
        const char* label;
    };
    // Bought on 10 March: that day shows 6, five days later 1, from the sixth day the take-back.
    for (const Case& c : {Case{10, false, "6"}, Case{12, false, "4"}, Case{15, false, "1"}, Case{16, true, ""}}) {
        SCOPED_TRACE(c.day);
        SetDay(2026, 3, c.day);
        zerogift* again = Open();
        ASSERT_NE(again, nullptr);
        EXPECT_FALSE(Shown(again->buyBtn));
        EXPECT_EQ(Shown(again->getBtn), c.takeBack);
        EXPECT_EQ(Shown(again->heartGetBtn), !c.takeBack);
        EXPECT_EQ(Shown("close"), c.takeBack);
        EXPECT_EQ(Shown("close_nostore"), !c.takeBack);
        if (!c.takeBack) {
            EXPECT_EQ(again->daysText->text, c.label);
            again->Hide(0);
            Advance(1.0);
            continue;
        }
        FreshBatch();
        Tap(again->getBtn.Get());
        EXPECT_EQ(engine::Prefs::Shared().GetInt(zerogift::kTakenBackKey, 0), 1);
        EXPECT_FALSE(InputOn());
        EXPECT_EQ(Events("getHeart", R"("v1":"15","v2":"666")"), 1);
        EXPECT_EQ(Events("freePackage", R"("v1":"2")"), 1);
        Advance(1.5);
        EXPECT_TRUE(InputOn());
        ASSERT_TRUE(StepUntil([&] { return handle.Get() == nullptr; }, 30));
    }
    // The take-back is no purchase: nobody is called.
    EXPECT_TRUE(calls.empty());
}

TEST_F(ZeroGiftTest, ABadPurchaseDayCountsAsToday) {
    engine::Prefs::Shared().SetInt(zerogift::kBoughtKey, 1);
    engine::Prefs::Shared().SetString(zerogift::kDateKey, "last tuesday");
    zerogift* gift = Open();
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->daysText->text, "6");
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "last tuesday"), 1);
}

TEST_F(ZeroGiftTest, ClosingWithoutBuyingCallsNobody) {
    zerogift* gift = Open();
    ASSERT_NE(gift, nullptr);
    ASSERT_TRUE(Shown("close"));
    Tap(Child("close"));
    ASSERT_TRUE(StepUntil([&] { return handle.Get() == nullptr; }, 30));
    Advance(5);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(engine::Prefs::Shared().GetInt(zerogift::kBoughtKey, 0), 0);
    EXPECT_EQ(CounterLayer(hud), "Default");
}

TEST_F(ZeroGiftTest, ASceneSwitchWhileTheHeartsFlyLeavesThePackageWhole) {
    engine::SceneManager::RegisterScene("Elsewhere", [](engine::Scene&) {});
    GameDataManager::SetHeatNumber(9999);
    zerogift* gift = Open();
    ASSERT_NE(gift, nullptr);
    Tap(gift->buyBtn.Get());
    Advance(0.5);
    engine::SceneManager::LoadScene("Elsewhere");
    Step(2);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(CommonUI::Instance(), nullptr);
    Advance(8);
    EXPECT_TRUE(PackageWhole("2026-03-10"));
    // The room got its egg once, at the tap; the opener that went with the scene is never called.
    EXPECT_EQ(calls, std::vector<std::string>{"room pet010"});
}

} // namespace
