/*
 * Tests the promote page, with its entry button, banner carousel, table and safe-area panel, and
 * then the coordinator that hides the big more-games buttons during an interstitial. Data() hands
 * banners and rows to PromoteManager, MakePage() builds the page by hand, and OpenP1 shows the
 * entry button. A tap on that button opens the default link until the pictures have been fetched,
 * and the sheet from then on. Default links are caught in opened, while an install button's link
 * is found among the recorded host calls. The coordinator's state is static, so it is reset before
 * and after each test.
 */
#include <gtest/gtest.h>

#include "GameTypes.h"
#include "app_frame/PromoteFixture.h"
#include "app_frame/ZAZidadiAction.h"
#include "engine/graphics/Camera.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "foundation/QuovaEventTriggerListener.h"
#include "panels/promotion/MoreGameBigButton.h"
#include "panels/promotion/PageView.h"
#include "panels/promotion/PromoteItems.h"
#include "panels/promotion/PromoteUIManager.h"
#include "panels/promotion/PromoteUIScript.h"

namespace {

constexpr float kWidth = 1280;
// 1280 / 2.7 is about 474.07, the banner height expected for the full screen width.
constexpr float kBanner = kWidth / 2.7f;

// Anchors from 0 to 1 with no size delta make the rectangle fill its parent, whatever the parent's
// size.
engine::RectTransform* Stretched(const char* name, engine::GameObject* parent) {
    auto* rect = engine::GameObject::Create(name, parent)->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    return rect;
}

class PromotePageTest : public PromoteFixture {
protected:
    void SetUp() override {
        PromoteFixture::SetUp();
        RegisterGameTypes();
        PromoteUIManager::ResetForTests();
        // Records the address instead of leaving the program; returning true tells the caller that
        // the link was opened.
        engine::Application::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The opener captures this fixture, so it must be taken out before the fixture is
        // destroyed.
        engine::Application::SetUrlOpener({});
        PromoteUIManager::ResetForTests();
        PromoteFixture::TearDown();
    }
    // The page as a reuser's template would lay it out: the background, the safe-area panel (second
    // child) with the sheet, its banner strip and table, and the input blocker.
    PromoteUIScript* MakePage(bool panelIsRect = true) {
        auto* go = engine::GameObject::Create("PromoteUI");
        // The object stays inactive until all of the page's handles are set, so that the page
        // script does not start with some of them still empty.
        go->SetActive(false);
        go->AddComponent<engine::RectTransform>();
        go->AddComponent<engine::Canvas>();
        auto* bg = Stretched("bgPanel", go);
        bg->gameObject()->AddComponent<engine::Image>()->color = {0, 0, 0, 0};
        engine::GameObject* panel = nullptr;
        // Without the rectangle the second child is a plain object, which the safe-area test uses
        // to make the page give up.
        if (panelIsRect) {
            panel = Stretched("SafeArea", go)->gameObject();
        } else {
            panel = engine::GameObject::Create("SafeArea", go);
        }
        auto* sheet = Stretched("P2", panel);
        auto* content = Stretched("root", sheet->gameObject());
        auto* view = engine::GameObject::Create("bannerView", content->gameObject())->AddComponent<engine::RectTransform>();
        // Stretched along the top edge: the width follows the parent, so only the height is left
        // for the page to set.
        view->SetAnchorMin({0, 1});
        view->SetAnchorMax({1, 1});
        view->SetPivot({0.5f, 1});
        view->gameObject()->AddComponent<engine::Image>();
        auto* strip = engine::GameObject::Create("bannerRoot", view->gameObject())->AddComponent<engine::RectTransform>();
        // Anchored at the left edge, so positions along the strip count from there.
        strip->SetAnchorMin({0, 0.5f});
        strip->SetAnchorMax({0, 0.5f});
        auto* pager = view->gameObject()->AddComponent<MoreGame::UI::PageView>();
        pager->content = engine::ComponentHandle<engine::RectTransform>(strip);
        pager->vertical = false;
        auto* table = engine::GameObject::Create("tableRoot", content->gameObject())->AddComponent<engine::RectTransform>();
        // Anchor and pivot are both the top left corner, so a y of minus the banner height puts
        // the table's top edge right under the banner.
        table->SetAnchorMin({0, 1});
        table->SetAnchorMax({0, 1});
        table->SetPivot({0, 1});
        auto* closeButton = engine::GameObject::Create("close", sheet->gameObject());
        closeButton->AddComponent<engine::RectTransform>();
        closeButton->AddComponent<engine::Image>();
        auto* mask = Stretched("Mask", go);
        mask->gameObject()->AddComponent<engine::Image>();

        auto* page = go->AddComponent<PromoteUIScript>();
        page->bgPanel = engine::ComponentHandle<engine::RectTransform>(bg);
        page->P2 = engine::ComponentHandle<engine::RectTransform>(sheet);
        page->root = engine::ComponentHandle<engine::RectTransform>(content);
        page->bannerView = engine::ComponentHandle<engine::RectTransform>(view);
        page->bannerRoot = engine::ComponentHandle<engine::RectTransform>(strip);
        page->tableRoot = engine::ComponentHandle<engine::RectTransform>(table);
        page->Mask = engine::ComponentHandle<engine::RectTransform>(mask);
        page->close = engine::ComponentHandle<engine::Button>(closeButton->AddComponent<engine::Button>());
        // Activation comes after the last handle is assigned, and the step gives the page a frame
        // before the test uses it.
        go->SetActive(true);
        Step();
        return page;
    }
    // The promote page's data: `banners` banners and `rows` rows whose pictures the service serves.
    void Data(int banners, int rows) {
        MoreGameDataModel data;
        // Items are shared by both lists. Data(2, 3) makes three: 0 and 1 go to the banners and
        // the table, 2 to the table only.
        for (int i = 0; i < std::max(banners, rows); ++i) {
            const std::string n = std::to_string(i);
            server().Route("GET", "/page/ban" + n + ".png", Picture(270));
            server().Route("GET", "/page/icon" + n + ".png", Picture(100));
            MoreGameBaseItem item;
            item.appName = "Game " + n;
            item.desc = "About game " + n;
            item.icon = server().Url("/page/icon" + n + ".png");
            item.banPic = server().Url("/page/ban" + n + ".png");
            item.launchUrl = "https://games.example.com/page" + n;
            if (i < banners) data.appBannerData.push_back(item);
            if (i < rows) data.appTableData.push_back(item);
        }
        // The data is in place before Manager() is called.
        PromoteManager::mMoreGameData = data;
        Manager();
    }
    // Sends down and up without a click; 0.25 s then covers the 0.2 s the listener waits after the
    // release.
    void TapEntry(PromoteUIScript* page) {
        auto* listener = page->MoreGameButton()->gameObject()->GetComponent<Quova::MODULE::EventTriggerListener>();
        ASSERT_NE(listener, nullptr);
        listener->OnPointerDown(nullptr);
        listener->OnPointerUp(nullptr);
        Run(0.25);
    }
    // Accepts null, and counts a component as hidden when any parent is inactive.
    static bool Active(engine::Component* c) { return c != nullptr && c->gameObject()->activeInHierarchy(); }
    std::vector<std::string> opened;
};

TEST_F(PromotePageTest, TheEntryButtonOpensTheDefaultLinkUntilThePicturesAreLoadedThenTheSheet) {
    Data(2, 3);
    PromoteUIScript* page = MakePage();
    page->OpenP1(false, {}, {}, {});
    MoreGameButtonScript* entry = page->MoreGameButton();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(Active(entry));
    EXPECT_FALSE(Active(page->P2.Get()));
    EXPECT_FALSE(Active(page->bgPanel.Get()));
    auto* rect = entry->gameObject()->GetComponent<engine::RectTransform>();
    EXPECT_EQ(rect->parent(), page->P2->parent()) << "the button fills the sheet's parent";
    EXPECT_EQ(rect->anchorMax(), engine::Vector2(1, 1));
    EXPECT_TRUE(Active(entry->en.Get()));
    EXPECT_FALSE(Active(entry->zh.Get()));
    // A second opening while the button is up changes nothing.
    page->P2->gameObject()->SetActive(true);
    // The sheet was switched on by hand just before. A real second opening would hide it again and
    // set isChinese to true; neither happens.
    page->OpenP1(true, {}, {}, {});
    EXPECT_TRUE(Active(page->P2.Get()));
    EXPECT_FALSE(page->isChinese);
    page->P2->gameObject()->SetActive(false);

    entry->DefaultURL = "https://store.example.com/dev";
    // This tap also makes the page look for its pictures, which starts their loading. The pumping
    // therefore has to come after it.
    TapEntry(page);
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example.com/dev"}) << "no picture is loaded yet";
    EXPECT_TRUE(Active(entry));
    Pump(10); // the manager fetches and caches the pictures the first look asked for

    TapEntry(page);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(Active(entry));
    // The mask covers the page while the sheet comes in and must be gone afterwards, or it would
    // go on blocking input.
    EXPECT_TRUE(Active(page->Mask.Get()));
    Run(1.0);
    EXPECT_FALSE(Active(page->Mask.Get()));
    EXPECT_TRUE(Active(page->bgPanel.Get()));
    EXPECT_EQ(page->P2->anchoredPosition(), engine::Vector2(0, 0));

    EXPECT_NEAR(page->bannerHeight, kBanner, 1e-3f);
    ASSERT_EQ(page->bannerRoot->childCount(), 2u);
    // Two banners make the strip 2560 wide, with the second one starting at x = 1280.
    EXPECT_EQ(page->bannerRoot->sizeDelta(), engine::Vector2(2 * kWidth, page->bannerHeight));
    for (std::size_t i = 0; i < 2; ++i) {
        auto* banner = dynamic_cast<engine::RectTransform*>(page->bannerRoot->GetChild(i));
        EXPECT_EQ(banner->anchoredPosition(), engine::Vector2(float(i) * kWidth, 0));
        EXPECT_EQ(banner->sizeDelta(), engine::Vector2(kWidth, page->bannerHeight));
    }
    ASSERT_EQ(page->tableRoot->childCount(), 3u);
    // Each row is 100 high, so three rows make 300 and the last one stands at y = -200.
    EXPECT_EQ(page->tableRoot->sizeDelta(), engine::Vector2(kWidth, 300));
    EXPECT_EQ(page->tableRoot->anchoredPosition(), engine::Vector2(0, -page->bannerHeight));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(dynamic_cast<engine::RectTransform*>(page->tableRoot->GetChild(i))->anchoredPosition(),
                  engine::Vector2(0, -100.0f * float(i)));
    // The content is as high as banner and table together: about 474.07 + 300 = 774.07.
    EXPECT_NEAR(page->root->sizeDelta().y, page->bannerHeight + 300, 1e-3f);

    // The first row's install button opens its game through the host.
    auto* row = page->tableRoot->GetChild(0)->gameObject()->GetComponent<TableItemScript>();
    row->installButton->onClick.Invoke();
    ASSERT_FALSE(host->calls().empty());
    EXPECT_EQ(host->calls().back().action, ZAZidadiAction::ACTION_VOID_OPENURL);
    EXPECT_EQ(host->calls().back().param.value_or(""), "https://games.example.com/page0");

    // The carousel turns every 3 s and wraps after the last banner.
    MoreGame::UI::PageView* pager = page->mPageView.Get();
    ASSERT_NE(pager, nullptr);
    // Setting the page's timer to 0 makes the turn due 3 s from here, however long the opening
    // took. 3.1 s then gives page 1, and another 3.1 s wraps to page 0.
    page->t = 0;
    Run(3.1);
    EXPECT_EQ(pager->currentPage(), 1);
    Run(3.1);
    EXPECT_EQ(pager->currentPage(), 0);

    int closed = 0;
    page->mOnClickClose = [&] { ++closed; };
    page->close->onClick.Invoke();
    // One second lets the closing animation end before the sheet, background and mask are checked.
    Run(1.0);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Active(page->P2.Get()));
    EXPECT_FALSE(Active(page->bgPanel.Get()));
    EXPECT_FALSE(Active(page->Mask.Get()));
    EXPECT_FALSE(Active(entry)) << "closing does not bring the entry back";
}

TEST_F(PromotePageTest, OneBannerStaysAndNoDataOpensTheDefaultLink) {
    PromoteUIScript* page = MakePage();
    page->OpenP1(false, {}, {}, {});
    page->MoreGameButton()->DefaultURL = "https://store.example.com/dev";
    EXPECT_FALSE(page->IsDataValid()) << "the manager has no page data";
    TapEntry(page);
    EXPECT_EQ(opened.size(), 1u);
    // Opened by its owner without entries, the carousel has no page to turn to.
    page->OnClickMoreGame(nullptr);
    // 4.5 s is longer than the 3 s between turns, so a turn falls due with no banners at all and
    // the page number must stay 0.
    Run(4.5);
    ASSERT_NE(page->mPageView.Get(), nullptr);
    EXPECT_EQ(page->bannerRoot->childCount(), 0u);
    EXPECT_EQ(page->mPageView->currentPage(), 0);
    page->Close();
    Run(1.0);

    Data(1, 1);
    // The answer is not used: the call is made for its side effect of asking for the pictures.
    // Once they have arrived, the same call returns true.
    page->IsDataValid();
    Pump(10);
    ASSERT_TRUE(page->IsDataValid());
    page->OnClickMoreGame(nullptr);
    Run(1.0);
    ASSERT_NE(page->mPageView.Get(), nullptr);
    // Again past one 3 s turn, now with a single banner, so no movement may be started.
    Run(3.5);
    EXPECT_EQ(page->mPageView->currentPage(), 0);
    EXPECT_FALSE(page->mPageView->_enableUpdate) << "the next page of the only page is itself";
}

TEST_F(PromotePageTest, ThePanelFollowsTheSafeAreaAndAPanelThatIsNoRectangleEndsThePage) {
    // Set before the page is made, so it applies from the start. The anchors are fractions of the
    // screen: 64 / 1280 and 36 / 720 give 0.05, (64 + 1152) / 1280 and (36 + 648) / 720 give 0.95.
    engine::Device::SetSafeArea({64, 36, 1152, 648});
    PromoteUIScript* page = MakePage();
    engine::RectTransform* panel = page->Panel.Get();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->anchorMin(), engine::Vector2(0.05f, 0.05f));
    EXPECT_EQ(panel->anchorMax(), engine::Vector2(0.95f, 0.95f));
    EXPECT_EQ(CountLogs(engine::LogType::Log,
                        "New safe area applied to SafeArea: x=64, y=36, w=1152, h=648 on full extents w=1280, h=720"),
              1);
    page->ConformX = false;
    // Vertically 72 / 720 = 0.1 and (72 + 576) / 720 = 0.9; horizontally the area spans the whole
    // width.
    engine::Device::SetSafeArea({0, 72, 1280, 576});
    Step();
    EXPECT_EQ(panel->anchorMin(), engine::Vector2(0, 0.1f));
    EXPECT_EQ(panel->anchorMax(), engine::Vector2(1, 0.9f));
    // The area is the same as one frame ago, so the count stays at 2: one line for the start and
    // one for the change.
    Step();
    EXPECT_EQ(CountLogs(engine::LogType::Log, "New safe area applied to SafeArea"), 2) << "only a change is applied";

    failOnErrorLogs = false;
    PromoteUIScript* broken = MakePage(false);
    (void)broken;
    Step();
    // The message names the object that carries the page script, not the panel that lacks the
    // rectangle.
    EXPECT_EQ(CountLogs(engine::LogType::Error, "Cannot apply safe area - no RectTransform found on PromoteUI"), 1);
    // The broken page has removed itself; the one left is the first page.
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<PromoteUIScript>().size(), 1u);
}

// Adds a main camera to the page fixture, since the big buttons are tested within its view.
class PromoteCoordinatorTest : public PromotePageTest {
protected:
    // A big more-games button in the main camera's view.
    MoreGameBigButton* BigButton(const char* name) {
        auto* go = engine::GameObject::Create(name);
        go->AddComponent<engine::RectTransform>()->SetSizeDelta({2, 2});
        return go->AddComponent<MoreGameBigButton>();
    }
    void SetUp() override {
        PromotePageTest::SetUp();
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        // The camera stands back from the origin along z, so a 2 x 2 button left at the origin is
        // in front of it.
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<engine::Camera>()->orthographicSize = 5;
    }
};

TEST_F(PromoteCoordinatorTest, OnGooglePlayAnInterstitialHidesTheBigButtonsAndTheStopBringsThemBack) {
    PromoteUIManager::InitCallback();
    PromoteUIManager::InitCallback(); // a second set-up does not double the handlers
    MoreGameBigButton* button = BigButton("BigMoreGame");
    // The button is counted only after it has had a frame, so the step comes before showCount is
    // read.
    Step();
    EXPECT_TRUE(PromoteUIManager::isMoreGameShow);
    EXPECT_EQ(PromoteUIManager::showCount, 1);
    EXPECT_TRUE(button->gameObject()->activeSelf()) << "one element alone stays";

    PromoteUIManager::SendSyntheticCallback(ZAZidadiAction::_ACTION_VOID_CALLBACK_INTERSTITIAL_START);
    // The button and the interstitial make 2. Handlers registered twice would have counted the
    // interstitial twice.
    EXPECT_EQ(PromoteUIManager::showCount, 2);
    EXPECT_FALSE(button->gameObject()->activeSelf());
    // The hidden button is remembered here, which is how the stop knows what to bring back.
    EXPECT_EQ(PromoteUIManager::closedScripts.size(), 1u);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "PROMOTE: close BigMoreGame"), 1);
    EXPECT_FALSE(PromoteUIManager::isMoreGameCanShow());

    PromoteUIManager::SendSyntheticCallback(ZAZidadiAction::_ACTION_VOID_CALLBACK_INTERSTITIAL_STOP);
    // Read straight after the stop, before another frame has run: the count is 0 although the
    // button is active again.
    EXPECT_EQ(PromoteUIManager::showCount, 0);
    EXPECT_TRUE(button->gameObject()->activeSelf());
    EXPECT_TRUE(PromoteUIManager::closedScripts.empty());
    EXPECT_EQ(CountLogs(engine::LogType::Log, "PROMOTE: open BigMoreGame"), 1);

    // A button destroyed while hidden is skipped when the others come back.
    MoreGameBigButton* second = BigButton("SmallMoreGame");
    Step();
    PromoteUIManager::SendSyntheticCallback(ZAZidadiAction::_ACTION_VOID_CALLBACK_INTERSTITIAL_START);
    EXPECT_EQ(PromoteUIManager::closedScripts.size(), 2u);
    engine::GameObject::Destroy(second->gameObject());
    // The destruction has to be complete before the stop arrives, so that the stop meets a
    // remembered button that no longer exists.
    Step();
    PromoteUIManager::SendSyntheticCallback(ZAZidadiAction::_ACTION_VOID_CALLBACK_INTERSTITIAL_STOP);
    EXPECT_TRUE(button->gameObject()->activeSelf());
    EXPECT_TRUE(PromoteUIManager::closedScripts.empty());
    EXPECT_EQ(CountLogs(engine::LogType::Log, "PROMOTE: open SmallMoreGame"), 0);
}

TEST_F(PromoteCoordinatorTest, OnOtherChannelsNothingIsWatchedAndTheManagerAloneDecides) {
    // The channel is changed before InitCallback, so the set-up already runs under it.
    host->settings().channel = "HUAWEI";
    PromoteUIManager::InitCallback();
    MoreGameBigButton* button = BigButton("BigMoreGame");
    Step();
    PromoteUIManager::SendSyntheticCallback(ZAZidadiAction::_ACTION_VOID_CALLBACK_INTERSTITIAL_START);
    EXPECT_TRUE(button->gameObject()->activeSelf());
    EXPECT_FALSE(PromoteUIManager::isInterstitialShow);
    // On this channel the visible button is not counted either; with GOOGLE_PLAY the same button
    // gave 1.
    EXPECT_EQ(PromoteUIManager::showCount, 0);
    // Set by hand to show that the count plays no part here: the answer is false without entry
    // data and true with one entry, with the count at 2 both times.
    PromoteUIManager::showCount = 2;
    EXPECT_FALSE(PromoteUIManager::isMoreGameCanShow());
    Manager()->SetEntryDataForTests(std::vector<MoreGameEntryData>(1));
    EXPECT_TRUE(PromoteUIManager::isMoreGameCanShow());
    // Only the channel changes now. The entry is still there, but on GOOGLE_PLAY a count of 2 is
    // enough to refuse.
    host->settings().channel = "GOOGLE_PLAY";
    EXPECT_FALSE(PromoteUIManager::isMoreGameCanShow()) << "on GOOGLE_PLAY only with nothing else on screen";
}

} // namespace
