/*
 * Runs the promoted-games store, the panel that lists its games and the rotating button against a
 * loopback server. A test sets the server's answer, lets the store or panel fetch it, and then
 * checks the entries, rows, icons, logs or host calls that come of it. Time is advanced with Run
 * and the requests are given their turns with Pump, so a delay must be run through before its
 * answer can be pumped. The store and the panel are each reached through a shared instance, so
 * tests that need a new store destroy the old one first.
 */
#include <gtest/gtest.h>

#include "PromotionGamesFixture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "foundation/QuovaEventTriggerListener.h"
#include "panels/promotion/PromotionGameUI.h"

namespace {

// Adds access to the panel's rows and a way to open it with its requests already answered.
class PromotionGamesTest : public PromotionGamesFixture {
protected:
    // The panel's live rows (the template, inactive, left out).
    std::vector<PromotionGameItem*> Rows(PromotionGameUI* panel) const {
        std::vector<PromotionGameItem*> out;
        for (std::size_t i = 1; i < panel->_listRoot->childCount(); ++i) {
            engine::GameObject* row = panel->_listRoot->GetChild(i)->gameObject();
            // Rows come out in child order, which is why index 2 can be checked against the third
            // game. Destroyed rows are skipped, since they may still hang under the list.
            if (!row->isDestroyed()) out.push_back(row->GetComponent<PromotionGameItem>());
        }
        return out;
    }
    PromotionGameUI* OpenedPanel() {
        PromotionGameUI* panel = PromotionGameUI::Create();
        // A fatal assertion cannot be used here, because in GoogleTest it needs a function that
        // returns void.
        EXPECT_NE(panel, nullptr);
        // The turns must cover two stages, first the list and then the icons whose addresses it
        // contains.
        Pump(6);
        return panel;
    }
};

TEST_F(PromotionGamesTest, TheStoreAsksFiveSecondsInAndEveryFetchAppends) {
    server().Route("GET", kListPath, Json(Games(3)));
    PromotionItemManager* store = MakeStore();
    // Stops just short of the delay. The 0.2 s further down brings the total to 5.1 s, so the
    // request has to fall between the two checks.
    Run(4.9);
    Pump(2);
    EXPECT_EQ(server().Count(), 0u) << "nothing before 5 s";
    Run(0.2);
    Pump(3);
    const auto asked = server().Requests("GET", kListPath);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Query("appid"), "pethouse");
    ASSERT_EQ(store->TotalItemCount(), 3);
    // Both indexes just outside the range of 0 to 2 give null, so callers need not check the
    // bounds first.
    EXPECT_EQ(store->GetItemDataByIndex(-1), nullptr);
    EXPECT_EQ(store->GetItemDataByIndex(3), nullptr);
    const PromotionGameData* first = store->GetItemDataByIndex(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GameName, "Game 0");
    EXPECT_EQ(first->GamePath, "https://partner.example.com/p0");
    EXPECT_EQ(first->GamePackageUrl, "com.example.game0");
    EXPECT_EQ(first->ToString(), "游戏名字 Game 0 游戏路径 com.example.game0 游戏图标 " + server().Url("/games/0.png"));

    // Another start waits out the same delay again and adds to the list without clearing it, so
    // entries 3 to 5 repeat 0 to 2.
    store->Init();
    Run(5.1);
    Pump(3);
    ASSERT_EQ(store->TotalItemCount(), 6) << "a second fetch duplicates every entry";
    EXPECT_EQ(store->GetItemDataByIndex(3)->GameName, "Game 0");
    EXPECT_EQ(PromotionItemManager::Get(), store);
}

TEST_F(PromotionGamesTest, AFailingServiceOrAFaultyAnswerKeepsWhatCameBefore) {
    // The cases provoke error lines on purpose, which would otherwise fail the test by themselves.
    failOnErrorLogs = false;
    struct Case {
        const char* name;
        testsupport::ScriptedAnswer answer;
        int entries;
        const char* line;
    } cases[] = {
        {"server error", testsupport::ScriptedAnswer::Status(500, "down"), 0, "服务器错误500"},
        {"not JSON", Json("{info: nope"), 0, "not an object"},
        {"second entry lacks its tag",
         Json(R"({"info":[{"Description":"A","PromoUrl":"p","Tag":"t","FilePath":"f"},{"Description":"B","PromoUrl":"p","FilePath":"f"}]})"), 1,
         "lacks one of"},
        {"moved", testsupport::ScriptedAnswer::Status(204), 0, "连接不成功204"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().Route("GET", kListPath, c.answer);
        // Each case must find its own line exactly once, so lines from the case before are
        // cleared.
        ClearLogs();
        PromotionItemManager* store = MakeStore();
        Run(5.1);
        Pump(3);
        EXPECT_EQ(store->TotalItemCount(), c.entries);
        // Errors and warnings are added together, so the check holds for either level as long as
        // the line appears once.
        EXPECT_EQ(CountLogs(engine::LogType::Error, c.line) + CountLogs(engine::LogType::Warning, c.line), 1);
        engine::GameObject::Destroy(store->gameObject());
        Step();
    }
}

TEST_F(PromotionGamesTest, APanelWhoseIconsAllLoadedIsHiddenAtCloseAndOpensAgainUnchanged) {
    server().Route("GET", kListPath, Json(Games(3)));
    PromotionItemManager* store = MakeStore(); // the panel's own fetch fills it
    PromotionGameUI* panel = OpenedPanel();
    EXPECT_EQ(panel->transform()->parent(), uiRoot->transform());
    ASSERT_EQ(Rows(panel).size(), 3u);
    // These two counts decide what closing does: when they are equal the panel is only hidden, and
    // when an icon is lacking it is destroyed.
    EXPECT_EQ(store->TotalDataCount, 3);
    EXPECT_EQ(store->DownloadIconCount, 3);
    EXPECT_EQ(Rows(panel)[2]->textGameName->text, "Game 2");
    ASSERT_NE(Rows(panel)[2]->rawImage->texture, nullptr);
    EXPECT_FALSE(panel->_btnClose->activeSelf()) << "hidden for the first 2 s";
    Run(2.0);
    EXPECT_TRUE(panel->_btnClose->activeSelf());

    Rows(panel)[1]->rawImage->gameObject()->GetComponent<engine::Button>()->Press();
    // The host receives the game's tag and not its promotion address.
    EXPECT_EQ(Calls(kOpenGame), std::vector<std::string>{"com.example.game1"});

    // The number of requests so far is remembered as a baseline, so that reopening can be shown to
    // add none.
    const std::size_t asked = server().Requests("GET", kListPath).size();
    auto* close = panel->_btnClose->GetComponent<Quova::MODULE::EventTriggerListener>();
    ASSERT_NE(close, nullptr);
    close->OnPointerDown(nullptr);
    close->OnPointerUp(nullptr);
    Run(0.25); // the click comes after the release's spring-back
    // The same instance is still registered after closing, and this is what Open shows again with
    // its rows intact.
    ASSERT_EQ(PromotionGameUI::Instance(), panel);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    PromotionGameUI::Open();
    Pump(3);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(panel->_btnClose->activeSelf()) << "hidden again for 2 s";
    EXPECT_EQ(Rows(panel).size(), 3u);
    EXPECT_EQ(server().Requests("GET", kListPath).size(), asked) << "shown again without fetching";
}

TEST_F(PromotionGamesTest, AnIconThatFailsMakesCloseDestroyAndAFailedFetchHidesWithBothCountsZero) {
    // Icons 0 and 1 are served and icon 2 points to a path with no picture, so two of three
    // downloads succeed.
    server().Route("GET", kListPath, Json(Games(3, 2)));
    MakeStore();
    PromotionGameUI* panel = OpenedPanel();
    ASSERT_EQ(Rows(panel).size(), 3u);
    EXPECT_EQ(PromotionItemManager::Get()->DownloadIconCount, 2);
    EXPECT_EQ(Rows(panel)[2]->rawImage->texture, nullptr);
    panel->Close();
    Step();
    EXPECT_EQ(PromotionGameUI::Instance(), nullptr) << "destroyed, not kept";

    server().Route("GET", kListPath, testsupport::ScriptedAnswer::Status(500));
    // The old store still holds its three games, so it has to go before a failed fetch can leave
    // both counts at zero.
    engine::GameObject::Destroy(PromotionItemManager::Get()->gameObject());
    Step();
    PromotionItemManager* fresh = MakeStore();
    PromotionGameUI* failed = OpenedPanel();
    EXPECT_EQ(fresh->TotalDataCount, 0);
    EXPECT_EQ(fresh->DownloadIconCount, 0);
    EXPECT_TRUE(Rows(failed).empty());
    failed->Close();
    Step();
    // Zero of zero counts as complete, so the empty panel is hidden and kept just like a fully
    // loaded one.
    EXPECT_EQ(PromotionGameUI::Instance(), failed);
    EXPECT_FALSE(failed->gameObject()->activeSelf());
}

TEST_F(PromotionGamesTest, AnIconAddressThatIsNoWebAddressReadsNothing) {
    const std::string local = (dir / "local.png").string();
    // The file really exists and holds a valid picture, so an empty texture can only come from the
    // address being refused. The row itself is still built.
    engine::Files::WriteBytes(local, engine::AsBytes(Png(128)));
    server().Route("GET", kListPath,
                   Json(R"({"info":[{"Description":"Local","PromoUrl":"p","Tag":"t","FilePath":"file://)" + local + R"("}]})"));
    MakeStore();
    PromotionGameUI* panel = OpenedPanel();
    ASSERT_EQ(Rows(panel).size(), 1u);
    EXPECT_EQ(Rows(panel)[0]->rawImage->texture, nullptr);
    EXPECT_EQ(PromotionItemManager::Get()->DownloadIconCount, 0);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "only http and https addresses"), 1);
}

TEST_F(PromotionGamesTest, TheRotatingButtonDrawsFromSevenIndexesAndGoesIdleOnAMissingOne) {
    PromotionItemManager* store = FilledStore(2);
    ASSERT_EQ(store->TotalItemCount(), 2);
    engine::GameObject* go = engine::GameObject::Create("PromotionGameButton", uiRoot);
    // The children are created before the button component is added, and the test never assigns
    // them, so the component has to find its image and text by itself.
    engine::GameObject::Create("RawImage", go)->AddComponent<engine::RawImage>();
    engine::GameObject::Create("Text", go)->AddComponent<engine::Text>();
    auto* button = go->AddComponent<PromotionGameButton>();
    Pump(3);
    EXPECT_EQ(button->textGameName->text, "Game 0");
    ASSERT_NE(button->rawImage->texture, nullptr);
    // Each refresh lands on one of seven indexes; with two entries most of them are missing.
    int idle = 0, shown = 0;
    // The first refresh has a delay of its own, and the later ones share another. Entries exist
    // only at indexes 0 and 1.
    for (int i = 0; i < 12; ++i) {
        Run(i == 0 ? PromotionGameButton::kFirstRefreshSeconds : PromotionGameButton::kRefreshSeconds);
        Pump(3);
        // A null item is the idle state: the button cannot be pressed and its text is empty.
        if (button->itemData) {
            ++shown;
            EXPECT_TRUE(button->btnNavigate->interactable);
            EXPECT_EQ(button->textGameName->text, button->itemData->GameName);
        } else {
            ++idle;
            EXPECT_FALSE(button->btnNavigate->interactable);
            EXPECT_EQ(button->textGameName->text, "");
            EXPECT_NE(button->rawImage->texture, nullptr) << "the last icon stays";
        }
    }
    // Both outcomes must have come up in the twelve refreshes, or one branch of the loop would
    // have checked nothing.
    EXPECT_GT(idle, 0);
    EXPECT_GT(shown, 0);
}

} // namespace
