// The page base: the loading wait before touch comes on, music and bookkeeping by page number, the
// framework object's listener and save driver, the A/B group, the catalogue cells' lock children and
// their purchase, the back key and the teardown.
#include <string>
#include <vector>

#include "economy/HudFixture.h"
#include "app_frame/RZSound2D.h"
#include "app_frame/ZAZidadi.h"
#include "economy/NoHeartDialogUtil.h"
#include "economy/YQGameManager.h"
#include "economy/CommonUI.h"
#include "engine/audio/AudioListener.h"
#include "engine/host/DesktopHost.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "shell/AbTest.h"
#include "shell/BrindlecapHelper.h"
#include "shell/Darnquill.h"
#include "shell/DataManagerShortcuts.h"
#include "shell/GameDataManager.h"
#include "shell/LoadingScene.h"
#include "shell/PBase.h"
#include "shell/SavedData.h"
#include "tables/PetConfigWrap.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace {

using engine::GameObject;

// A page of a given number that counts its hooks.
template <PageNumber N, PageNumber StartNumber = N>
class TestPage : public PBase {
public:
    PageNumber GetPageNum() const override { return N; }
    // The drawing page has its own number but starts as another page; with the default argument
    // both numbers are the same.
    PageNumber getStartGameNumber() const override { return StartNumber; }
    int awoken = 0, finished = 0;

protected:
    void SuperAwake() override { ++awoken; }
    void OnFinishLoading() override { ++finished; }
};

// Runs pages on a desktop host that records its calls, on top of the HUD fixture. Pages share much
// static state: the loading flag, the tap callback, the cell list, the table groups and the last
// page number. It is reset around the tests so that none inherits another's.
class PageBaseTest : public hudtest::HudFixture {
protected:
    void SetUp() override {
        hudtest::HudFixture::SetUp();
        auto h = std::make_unique<engine::DesktopHost>();
        // The plain pointer is taken before the move, since ownership passes to SetHost; it is
        // good until TearDown sets the host to null.
        host = h.get();
        engine::SetHost(std::move(h));
        ZAZidadi_Android::ResetStoreNameForTests();
        SavedData::ResetForTests();
        AbTest::isForceGroup = true;
        AbTest::forceGroup = AbTest::ABTestGroup::DGroup;
        AbTest::curGroup = AbTest::ABTestGroup::None;
        LoadingScene::IsLoading = false;
        PBase::m_clickItemCallback = nullptr;
        PBase::s_lastGameNumber = PageNumber::P000;
        PetConfigWrap::CurGroup.clear();
        ScrollItemsConfigWrap::CurGroup.clear();
        eventSystem = GameObject::Create("EventSystem");
        // The tests read whether touch is on from the active flag of this object, which
        // SetSceneTouchEnable switches.
        eventSystem->AddComponent<engine::EventSystem>();
    }
    void TearDown() override {
        LoadingScene::IsLoading = false;
        PBase::m_clickItemCallback = nullptr;
        // The list is static and refers to this test's cells, so it is emptied before the base
        // fixture's teardown.
        PBase::m_scrollItemList.clear();
        PetConfigWrap::CurGroup.clear();
        ScrollItemsConfigWrap::CurGroup.clear();
        AbTest::curGroup = AbTest::ABTestGroup::None;
        // The base fixture goes down while the host is still set; the host is dropped last, so
        // code that runs during teardown can still call it.
        hudtest::HudFixture::TearDown();
        SavedData::ResetForTests();
        engine::SetHost(nullptr);
    }
    template <class Page>
    Page* Make() {
        // The page's waking happens inside AddComponent, so statics a test wants it to see must be
        // set before Make.
        return GameObject::Create("Page")->AddComponent<Page>();
    }
    GameObject* App() const { return GameObject::Find(PBase::kApplicationObject); }
    int Actions(int action) const {
        int n = 0;
        for (const auto& call : host->calls())
            if (call.action == action) ++n;
        return n;
    }
    void Key(engine::InputEvent::Kind kind, engine::KeyCode key) {
        engine::InputEvent e;
        e.kind = kind;
        e.key = key;
        engine::InputSystem::Current()->Queue(e);
    }

    GameObject* eventSystem = nullptr;
    engine::DesktopHost* host = nullptr;
};

// The page looks at the loading flag at intervals. While loading is on, touch stays off and
// OnFinishLoading is not called, however long it takes; the first look after it ends does both.
TEST_F(PageBaseTest, TouchStaysOffUntilLoadingHasGoneThenFinishesOnce) {
    LoadingScene::IsLoading = true;
    auto* page = Make<TestPage<PageNumber::P001>>();
    EXPECT_EQ(page->awoken, 1);
    PBase::SetSceneTouchEnable(false); // as the overlay leaves the page
    Step();
    Advance(1.0);
    EXPECT_FALSE(eventSystem->activeSelf());
    EXPECT_EQ(page->finished, 0);

    // The overlay goes halfway between two looks: the next look turns touch on and finishes, once.
    Advance(0.05);
    LoadingScene::IsLoading = false;
    Advance(0.1);
    EXPECT_TRUE(eventSystem->activeSelf());
    EXPECT_EQ(page->finished, 1);
    EXPECT_TRUE(page->finishedLoading());
    // A later load does not start the wait again: the finished count stays at 1 and touch stays
    // off as set.
    LoadingScene::IsLoading = true;
    PBase::SetSceneTouchEnable(false);
    Advance(1.0);
    EXPECT_EQ(page->finished, 1);
    EXPECT_FALSE(eventSystem->activeSelf());
}

// Each page is made, run for a frame and torn down before the next, so the clip and the page name
// are read while it is the only one. The order matters too: the last page torn down decides the
// number left behind.
TEST_F(PageBaseTest, MusicAndRunningPageByNumberAndTheDrawingPageCountsAsThePictureGame) {
    struct Case {
        std::function<PBase*()> make;
        const char* clip;
        const char* runPage;
    };
    const std::vector<Case> cases = {
        {[this] { return Make<TestPage<PageNumber::P000>>(); }, "bgm_main", "Main"},
        {[this] { return Make<TestPage<PageNumber::P001>>(); }, "bgm_dress", "p001_dress"},
        {[this] { return Make<TestPage<PageNumber::P002>>(); }, "bgm_jump", "p002_jump"},
        {[this] { return Make<TestPage<PageNumber::P003>>(); }, "bgm_dress", "p003_hatdiy"},
        {[this] { return Make<TestPage<PageNumber::P004>>(); }, "bgm_ball", "p004_basketball"},
        {[this] { return Make<TestPage<PageNumber::P005>>(); }, "bgm_dress", "p005_choosepic"},
        {[this] { return Make<TestPage<PageNumber::P005_2, PageNumber::P005>>(); }, "bgm_dress", "p005_draw"},
    };
    for (const Case& c : cases) {
        RZSound2D::StopBackgroundMusic();
        PBase* page = c.make();
        Step();
        EXPECT_EQ(RZSound2D::LastPlayingBgMusicName(), c.clip) << c.runPage;
        EXPECT_EQ(GameDataManager::getRunPageName(), c.runPage);
        GameObject::DestroyImmediate(page->gameObject());
    }
    // The drawing page was torn down last: it leaves the picture game's number behind.
    EXPECT_EQ(PBase::s_lastGameNumber, PageNumber::P005);
    EXPECT_EQ(PBase::s_curRunGameNumber, PageNumber::P005);
    // The drawing page's own number has no music key, so its bgm_dress in the table belongs to the
    // start number P005 that it reports.
    EXPECT_EQ(PBase::MusicKeyOf(PageNumber::P005_2), "");
}

// The framework object carries one listener for the pages: the room P000 switches it off, the next
// page switches it on again. The last two pages are alive together and still leave a single
// Darnquill, so a page must look for one before adding it.
TEST_F(PageBaseTest, ListenerOffInTheRoomOnlyAndOneSaveDriver) {
    GameObject* app = App();
    ASSERT_NE(app, nullptr);
    auto* listener = app->GetComponent<engine::AudioListener>();
    ASSERT_NE(listener, nullptr);
    auto* room = Make<TestPage<PageNumber::P000>>();
    EXPECT_FALSE(listener->enabled());
    GameObject::DestroyImmediate(room->gameObject());
    Make<TestPage<PageNumber::P004>>();
    EXPECT_TRUE(listener->enabled());
    Make<TestPage<PageNumber::P002>>();
    EXPECT_EQ(app->GetComponents<Darnquill>().size(), 1u);
}

TEST_F(PageBaseTest, WithoutTheFrameworkObjectAPageMakesItWithItsDriver) {
    GameObject::DestroyImmediate(App());
    RZSound2D::ResetForTests();
    Make<TestPage<PageNumber::P003>>();
    GameObject* app = App();
    ASSERT_NE(app, nullptr);
    EXPECT_NE(app->GetComponent<RZApplication>(), nullptr);
    EXPECT_NE(app->GetComponent<Darnquill>(), nullptr);
}

// The group is read while the page is being made, so no frame is needed before the tables show it.
TEST_F(PageBaseTest, GroupBSetsBothTablesToB) {
    AbTest::curGroup = AbTest::ABTestGroup::BGroup;
    Make<TestPage<PageNumber::P001>>();
    EXPECT_EQ(PetConfigWrap::CurGroup, "b");
    EXPECT_EQ(ScrollItemsConfigWrap::CurGroup, "b");

    // Another group leaves them as they are.
    PetConfigWrap::CurGroup = "";
    ScrollItemsConfigWrap::CurGroup = "";
    AbTest::curGroup = AbTest::ABTestGroup::DGroup;
    Make<TestPage<PageNumber::P001>>();
    EXPECT_EQ(PetConfigWrap::CurGroup, "");
    EXPECT_EQ(ScrollItemsConfigWrap::CurGroup, "");
}

TEST_F(PageBaseTest, TheBackKeySendsActionSixteenOncePerPress) {
    Make<TestPage<PageNumber::P001>>();
    Step();
    host->ClearCalls();
    Key(engine::InputEvent::Kind::KeyDown, engine::KeyCode::Escape);
    // Three frames down and three up again: holding the key must not repeat the action.
    Step(3);
    Key(engine::InputEvent::Kind::KeyUp, engine::KeyCode::Escape);
    Step(3);
    EXPECT_EQ(Actions(16), 1);
    // The menu key counts when it comes up.
    Key(engine::InputEvent::Kind::KeyDown, engine::KeyCode::Menu);
    Step(2);
    EXPECT_EQ(Actions(16), 1);
    Key(engine::InputEvent::Kind::KeyUp, engine::KeyCode::Menu);
    Step(2);
    EXPECT_EQ(Actions(16), 2);
    for (const auto& call : host->calls())
        if (call.action == 16) {
            // value_or tells a missing parameter from an empty one: the action must carry an empty
            // string.
            EXPECT_EQ(call.param.value_or("none"), "");
        }
}

// The tweens move an object that is not the page's child, so the teardown has to clear the shared
// tweens and not just the page's own motion. After 10 frames of 5 s they are far from done, and
// OnKill must run without OnComplete.
TEST_F(PageBaseTest, TeardownKillsEveryTweenWithoutCompletingIt) {
    auto* page = Make<TestPage<PageNumber::P002>>();
    GameObject* mover = GameObject::Create("Mover");
    int completed = 0, killed = 0;
    for (float x : {1.0f, 2.0f}) {
        engine::TweenPosition(engine::Tweens(), *mover->transform(), {x, 0, 0}, 5).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    }
    Step(10);
    GameObject::DestroyImmediate(page->gameObject());
    EXPECT_EQ(killed, 2);
    EXPECT_EQ(completed, 0);
    Advance(6);
    EXPECT_EQ(completed, 0);
}

// Both passes read the HUD right after the page is made. The room keeps the game, animation and
// settings buttons and hides home; the other page does the reverse and hides the parents of the
// first two as well.
TEST_F(PageBaseTest, TheRoomKeepsItsButtonsAndOtherPagesShowOnlyHome) {
    for (PageNumber number : {PageNumber::P000, PageNumber::P004}) {
        PBase* page = number == PageNumber::P000 ? static_cast<PBase*>(Make<TestPage<PageNumber::P000>>())
                                                 : static_cast<PBase*>(Make<TestPage<PageNumber::P004>>());
        CommonUI* hud = CommonUI::Instance();
        ASSERT_NE(hud, nullptr);
        ASSERT_EQ(hud->gameObject()->parent(), gameUI);
        const bool room = number == PageNumber::P000;
        const std::string where = room ? "room" : "basketball";
        EXPECT_FALSE(hud->nextButton->activeSelf()) << where;
        EXPECT_FALSE(hud->randomBtn->activeSelf()) << where;
        EXPECT_EQ(hud->homeButton->activeSelf(), !room) << where;
        EXPECT_EQ(hud->settingButton->activeSelf(), room) << where;
        for (GameObject* hidden : {hud->gameButton.Get(), hud->animButton.Get(), hud->heartButton.Get(),
                                   hud->gameButton->parent(), hud->animButton->parent()})
            if (!room) {
                EXPECT_FALSE(hidden->activeSelf()) << where << " " << hidden->name();
            }
        if (room) {
            EXPECT_TRUE(hud->gameButton->activeInHierarchy());
            EXPECT_TRUE(hud->animButton->activeInHierarchy());
        }
        // The base gives the random button the debug popup and the zero-price gift no action.
        int bound = 0;
        for (auto& bind : hud->_callbackBinds) {
            if (bind.go.Get() == hud->freeShopButton.Get()) {
                EXPECT_FALSE(bind.callback) << where;
            }
            if (bind.go.Get() == hud->randomBtn.Get() && bind.callback) {
                // Running the bound action opens a popup, and the single window counted below
                // shows that one tap opens just one.
                bind.callback();
                ++bound;
            }
        }
        EXPECT_EQ(bound, 1) << where;
        EXPECT_EQ(PopupWindowBase::GetOpenedWindCount(), 1) << where;
        // Closes the popup and removes the HUD and the page, so the next pass counts its windows
        // from zero and gets a HUD of its own.
        PopupWindowBase::ClearOnLoading();
        GameObject::DestroyImmediate(hud->gameObject());
        GameObject::DestroyImmediate(page->gameObject());
    }
}

// ---- catalogue cells ----

class PageCellsTest : public PageBaseTest {
protected:
    void SetUp() override {
        PageBaseTest::SetUp();
        // Takes one key of each lock kind from the table instead of fixed names: getType 0 is
        // free, 1 a video item, 3 costs hearts. The first matching row wins.
        for (const ScrollItemsConfig& row : ScrollItemsConfigWrap::Dic()) {
            if (row.getType == 0 && freeKey.empty()) freeKey = row.key;
            if (row.getType == 1 && videoKey.empty()) videoKey = row.key;
            // A price above 1 leaves at least one heart at price - 1, so the short purchase below
            // is not a test of an empty purse.
            if (row.getType == 3 && heartKey.empty() && std::stoi(row.getTypeValue) > 1) {
                heartKey = row.key;
                price = std::stoi(row.getTypeValue);
            }
        }
        ASSERT_FALSE(freeKey.empty());
        ASSERT_FALSE(videoKey.empty());
        ASSERT_FALSE(heartKey.empty());
        page = Make<TestPage<PageNumber::P003>>();
        // The wait for loading has to end here, as the tap tests read the touch flag and expect it
        // on at the start.
        Advance(0.2); // loaded: touch is on
        ASSERT_EQ(page->finished, 1);
    }
    // A cell with the lock children a page's template gives it.
    GameObject* Cell(const std::string& key, bool withTip = true) {
        // The children begin in a state refresh has to change: AdBtn shown, BuyBtn and tip hidden.
        // An empty key stores no item_key, which makes a cell that refresh skips.
        GameObject* cell = GameObject::Create("Cell_" + key);
        GameObject::Create("AdBtn", cell);
        GameObject* buy = GameObject::Create("BuyBtn", cell, false);
        GameObject::Create("Text", buy)->AddComponent<engine::Text>();
        if (withTip) GameObject::Create("tip", cell, false);
        if (!key.empty()) DataManagerShortcuts::SaveUserData(cell, "item_key", key);
        // Refresh goes through this static list, so a cell left out of it would keep its first
        // state.
        PBase::m_scrollItemList.push_back(cell);
        return cell;
    }
    static GameObject* Child(GameObject* cell, const char* name) {
        for (std::size_t i = 0; i < cell->childCount(); ++i)
            if (cell->GetChild(i)->name() == name) return cell->GetChild(i);
        return nullptr;
    }
    static std::string PriceText(GameObject* cell) { return Child(Child(cell, "BuyBtn"), "Text")->GetComponent<engine::Text>()->text; }

    std::string freeKey, videoKey, heartKey;
    int price = 0;
    TestPage<PageNumber::P003>* page = nullptr;
};

TEST_F(PageCellsTest, RefreshShowsEachLockKindsChildren) {
    GameObject* free = Cell(freeKey);
    GameObject* video = Cell(videoKey);
    GameObject* heart = Cell(heartKey);
    GameObject* keyless = Cell("");
    PBase::checkVideoIsReady();

    EXPECT_FALSE(Child(free, "AdBtn")->activeSelf());
    EXPECT_FALSE(Child(video, "AdBtn")->activeSelf());
    EXPECT_TRUE(Child(video, "tip")->activeSelf()); // never tapped: the new dot breathes
    EXPECT_EQ(PBase::getLockType(video), PBase::LOCK_TYPE_UNLOCK);
    EXPECT_FALSE(Child(heart, "AdBtn")->activeSelf());
    EXPECT_TRUE(Child(heart, "BuyBtn")->activeSelf());
    EXPECT_EQ(PriceText(heart), std::to_string(price));
    EXPECT_TRUE(Child(keyless, "AdBtn")->activeSelf()); // skipped
    EXPECT_EQ(PBase::getLockType(keyless), PBase::LOCK_TYPE_FREELOCK);

    // A tapped video cell shows no dot; an owned heart cell no price.
    YQGameManager::setClickItem(videoKey);
    YQGameManager::setItemGetted(heartKey);
    PBase::refreshItems();
    EXPECT_FALSE(Child(video, "tip")->activeSelf());
    EXPECT_FALSE(Child(heart, "BuyBtn")->activeSelf());
}

// showStoreOrVideo answers false when the tap is left to the page and true when it was dealt with
// there, by a dialog or a purchase. The callback reports a completed purchase as unlock type and
// cell name, such as 2:Cell_ followed by the key.
TEST_F(PageCellsTest, TapsByKindAndAHeartCellBoughtAtExactlyItsPrice) {
    std::vector<std::string> unlocked;
    PBase::m_clickItemCallback = [&](UnlockType type, GameObject* item) {
        unlocked.push_back(std::to_string(static_cast<int>(type)) + ":" + item->name());
        EXPECT_FALSE(eventSystem->activeSelf()); // touch stays off until the hearts are spent
    };
    GameObject* video = Cell(videoKey);
    GameObject* heart = Cell(heartKey);
    PBase::refreshItems();

    EXPECT_FALSE(PBase::showStoreOrVideo(nullptr));
    EXPECT_FALSE(PBase::showStoreOrVideo(Cell("")));
    // A video cell is open: the tap is recorded, its dot hidden, and the page uses the item.
    EXPECT_FALSE(PBase::showStoreOrVideo(video));
    EXPECT_TRUE(YQGameManager::isClickItem(videoKey));
    EXPECT_FALSE(Child(video, "tip")->activeSelf());

    // One heart short: the no-heart dialog, the item stays locked, the tap is consumed.
    GameDataManager::SetHeatNumber(price - 1);
    ClearLogs();
    EXPECT_TRUE(PBase::showStoreOrVideo(heart));
    EXPECT_EQ(CountLogs(engine::LogType::Log, "NoHeartDialogUtil.Show(30, true)"), 1);
    EXPECT_FALSE(YQGameManager::isItemGetted(heartKey));
    EXPECT_TRUE(unlocked.empty());

    // Exactly the price: bought, the price button goes, touch goes off while the HUD flies the hearts to
    // the cell, then the page hears a heart unlock and touch comes back. The spending is tracked under the
    // hat page, the unlock at once.
    GameDataManager::SetHeatNumber(price);
    EXPECT_TRUE(PBase::showStoreOrVideo(heart));
    EXPECT_TRUE(YQGameManager::isItemGetted(heartKey));
    EXPECT_FALSE(Child(heart, "BuyBtn")->activeSelf());
    EXPECT_FALSE(eventSystem->activeSelf());
    EXPECT_EQ(Events("useHeart", "\"v1\":\"4\",\"v2\":\"" + std::to_string(price) + "\""), 1);
    EXPECT_EQ(Events("unlockItem", heartKey), 1);
    // The count reads MAX_HEART after the purchase, not the 0 that price minus price would give.
    EXPECT_EQ(GameDataManager::GetHeartNumber(), GameDataManager::MAX_HEART);
    // The callback falls between 1.35 s and 1.45 s after the tap; a change to the length of the
    // flight has to move these two steps with it.
    Advance(1.35);
    EXPECT_TRUE(unlocked.empty());
    Advance(0.1);
    EXPECT_EQ(unlocked, std::vector<std::string>{"2:Cell_" + heartKey});
    EXPECT_TRUE(eventSystem->activeSelf());
    // Owned now: a further tap goes to the page.
    EXPECT_FALSE(PBase::showStoreOrVideo(heart));
}

TEST_F(PageCellsTest, WithoutAHudAPurchaseStillCompletes) {
    // Nothing can fly the hearts, so touch must not stay off waiting for them.
    GameObject::DestroyImmediate(CommonUI::Instance()->gameObject());
    int heard = 0;
    PBase::m_clickItemCallback = [&](UnlockType, GameObject*) { ++heard; };
    GameObject* heart = Cell(heartKey);
    EXPECT_TRUE(PBase::showStoreOrVideo(heart));
    // No Advance comes before this: without a flight to wait for, the callback runs inside the tap
    // itself.
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(eventSystem->activeSelf());
}

} // namespace
