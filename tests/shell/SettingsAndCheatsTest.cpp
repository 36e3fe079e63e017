// The settings button's utility over the channel table (links, template, hidden buttons, page names,
// bookkeeping) and the hidden debug popup's rows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../panels/PanelFixture.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/templates/Resources.h"
#include "engine/prefs/Prefs.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "panels/GameSettingPanelScript.h"
#include "room_objects/ItemsDisplay.h"
#include "shell/BrindlecapHelper.h"
#include "shell/CheatSystem.h"
#include "shell/GameDataManager.h"
#include "shell/GameSettingUtil.h"
#include "shell/GameUtil.h"
#include "shell/LoadingScene.h"
#include "shell/PBase.h"
#include "shell/SavedData.h"
#include "shell/YQDataMangager.h"
#include "tables/CommonTemplate.h"
#include "tables/JumpGiftConfig.h"
#include "tables/PetConfigWrap.h"
#include "tables/ScrollItemsConfigWrap.h"
#include "shell/TrackingScope.h"

namespace {

using engine::GameObject;

// Opens the settings panel through GameSettingUtil under different channels and languages, and the
// debug popup from its shipped template, then compares what appears with the config tables. Input
// goes in through the host's settings and static keys; results are read from the panel's fields,
// the tracking batch, the logs and the saved stores. Much of that state is static and outlives a
// test, so both fixtures put it back on the way out. A panel has to be closed, and given time to
// finish, before the next one can open.
class SettingsUtilTest : public paneltest::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        shelltest::StartTrackingToNowhere("app7");
        GameSettingUtil::ResetForTests();
        GameUtil::qvPopupCount = 0;
        failOnErrorLogs = false; // every opening names its channel at error level
    }
    void TearDown() override {
        GameSettingUtil::ResetForTests();
        // One test points this key at a missing row. Left that way, later tests would lose the row
        // that unknown channels fall back to.
        GameSettingUtil::defaultChannelKey = "GOOGLE_PLAY";
        GameUtil::qvPopupCount = 0;
        PanelFixture::TearDown();
        BrindlecapHelper::ResetForTests();
    }
    // Counts the click events still waiting in the batch text by searching for their action field.
    // The search resumes one character past each hit, so every occurrence counts once.
    static int Clicks() {
        int n = 0;
        const std::string what = "\"$action\":\"clickButton\"";
        for (auto at = BrindlecapHelper::SEND_JSON.find(what); at != std::string::npos; at = BrindlecapHelper::SEND_JSON.find(what, at + 1)) ++n;
        return n;
    }
    // Names of the body's children that are there and shown.
    static std::set<std::string> Shown(GameSettingPanelScript* panel) {
        // A set, so the comparison ignores sibling order. Only direct children of the container
        // are looked at; a hidden button further down would not be noticed.
        std::set<std::string> names;
        GameObject* body = panel->container->gameObject();
        for (std::size_t i = 0; i < body->childCount(); ++i)
            if (body->GetChild(i)->activeSelf()) names.insert(body->GetChild(i)->name());
        return names;
    }
    void CloseAll(GameSettingPanelScript* panel) {
        panel->Close();
        // Closing needs some time to run out. The callers rely on this wait, because Show returns
        // null while a panel is still up.
        Advance(0.5);
    }
};

TEST_F(SettingsUtilTest, OnePanelAtATimeTrackedOnceScaledUpAndClosingEndsThePopupBookkeeping) {
    GameSettingPanelScript* panel = GameSettingUtil::Show();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_NE(BrindlecapHelper::SEND_JSON.find("\"v1\":\"1\""), std::string::npos) << BrindlecapHelper::SEND_JSON;
    EXPECT_EQ(GameUtil::qvPopupCount, 1);
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 1.40625f);
    EXPECT_EQ(panel->transform()->parent(), popupUI->transform());

    Advance(0.7);
    // The refused second opening must leave no trace: the click count and the popup count below
    // stay at 1. A count raised here would never be lowered, since only one panel closes.
    EXPECT_EQ(GameSettingUtil::Show(), nullptr);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(GameUtil::qvPopupCount, 1);

    CloseAll(panel);
    EXPECT_EQ(GameUtil::qvPopupCount, 0);
    // A second panel after the close shows that the utility has let go of the first one, and this
    // opening is tracked as a click of its own.
    GameSettingPanelScript* again = GameSettingUtil::Show();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Clicks(), 2);
    CloseAll(again);
}

TEST_F(SettingsUtilTest, TheChannelDecidesTheLinksTheTemplateAndTheHiddenButtons) {
    struct Case {
        const char* channel;
        const char* templateName;
        std::set<std::string> shown;
    };
    const std::set<std::string> all = {"title", "music", "follow", "contactus", "rateus", "forparents", "userterms", "privacy", "show", "closeBtn"};
    auto without = [&](std::initializer_list<const char*> gone) {
        std::set<std::string> s = all;
        for (const char* g : gone) s.erase(g);
        return s;
    };
    // Each row gives the channel, the template expected for it and the buttons left visible. The
    // digits in the template name do not settle the buttons alone: XIAOMI and GOOGLE_PLAY share a
    // template, yet XIAOMI hides "follow" and "contactus". The sets are therefore written out per
    // channel.
    const std::vector<Case> cases = {
        {"GOOGLE_PLAY", "settingpanel_home0_store0_show1_rate1_follow1_l", all},
        {"OPPO", "settingpanel_home0_store0_show1_rate0_follow0_l", without({"rateus", "follow"})},
        {"VIVO", "settingpanel_home0_store0_show1_rate0_follow0_l", without({"rateus", "follow"})},
        {"HUAWEI_GAME", "settingpanel_home0_store0_show1_rate1_follow0_l", without({"follow", "contactus"})},
        {"HUAWEI", "settingpanel_home0_store0_show1_rate1_follow0_l", without({"follow", "contactus"})},
        {"XIAOMI", "settingpanel_home0_store0_show1_rate1_follow1_l", without({"follow", "contactus"})},
        {"TOUTIAO", "settingpanel_home0_store0_show1_rate1_follow1_l", without({"rateus"})},
        {"TAPTAP", "settingpanel_home0_store0_show1_rate1_follow1_l", without({"rateus", "follow"})},
        {"NO_SUCH_STORE", "settingpanel_home0_store0_show1_rate1_follow1_l", all}, // the default channel's row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        host->settings().channel = c.channel;
        // The made-up channel has no row, so its expected links are taken from GOOGLE_PLAY, the
        // default key.
        const CommonTemplate* row = CommonTemplate::Tem(std::string(c.channel) == "NO_SUCH_STORE" ? "GOOGLE_PLAY" : c.channel);
        ASSERT_NE(row, nullptr);
        GameSettingPanelScript* panel = GameSettingUtil::Show();
        ASSERT_NE(panel, nullptr);
        // Instantiating a template appends "(Clone)" to its name, which makes the object's name
        // proof of which template was chosen.
        EXPECT_EQ(panel->gameObject()->name(), std::string(c.templateName) + "(Clone)");
        EXPECT_EQ(Shown(panel), c.shown);
        EXPECT_EQ(panel->mAppId, row->THIS_APP_ID);
        EXPECT_EQ(panel->mContactUrl, row->EMAIL_FEEDBACK + ZAZidadi::Instance().GetThisAppVerName());
        EXPECT_EQ(CountLogs(engine::LogType::Error, std::string("channel ") + c.channel), 1);
        CloseAll(panel);
        // Cleared per case, so the count of exactly one channel line above starts from zero for
        // each channel.
        ClearLogs();
    }
    // An unknown channel is said once, however often the panel opens.
    host->settings().channel = "NO_SUCH_STORE";
    CloseAll(GameSettingUtil::Show());
    // The last case of the loop already opened with this channel and its logs were cleared
    // afterwards. Zero warnings here means the second opening did not repeat the message.
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "NO_SUCH_STORE"), 0);
}

TEST_F(SettingsUtilTest, WithoutTheDefaultRowThePanelOpensWithoutTheRowsLinksOrContact) {
    host->settings().channel = "NO_SUCH_STORE";
    // Now both the channel and the fallback key miss the table, so the panel has no row at all and
    // ends up on the template whose digits are all 0.
    GameSettingUtil::defaultChannelKey = "NOR_THIS_ONE";
    GameSettingPanelScript* panel = GameSettingUtil::Show();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->gameObject()->name(), "settingpanel_home0_store0_show0_rate0_follow0_l(Clone)");
    EXPECT_EQ(Shown(panel), (std::set<std::string>{"title", "music", "forparents", "userterms", "privacy", "closeBtn"}));
    // The contact link is built from the row and stays empty without one, while the policy links
    // come from the maker's site and survive.
    EXPECT_TRUE(panel->mContactUrl.empty());
    EXPECT_FALSE(panel->mPrivacyUrl.empty());
    CloseAll(panel);
}

TEST_F(SettingsUtilTest, PolicyPagesByTheChannelsLanguageAndTheParentsPageForAndroid) {
    for (const char* language : {"english", "chinese"}) {
        host->settings().language = language;
        I18N::ResetForTests();
        // Only Chinese adds a suffix: the privacy link ends in "privacy_policy_zh.html" for it and
        // in "privacy_policy.html" for English.
        const std::string zh = std::string(language) == "chinese" ? "_zh" : "";
        GameSettingPanelScript* panel = GameSettingUtil::Show();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->mPrivacyUrl, GameSettingUtil::makerSite + "privacy_policy" + zh + ".html");
        EXPECT_EQ(panel->mUserTermsUrl, GameSettingUtil::makerSite + "terms_of_use" + zh + ".html");
        EXPECT_EQ(panel->mForParentsUrl, GameSettingUtil::makerSite + "for_parents_android" + zh + ".html");
        CloseAll(panel);
    }
}

TEST_F(SettingsUtilTest, WithoutItsTemplateNothingOpensAndTheRoomIsNotLeftPaused) {
    const auto resources = engine::Folders::resources();
    // An empty folder stands in for the resources, so the template lookup has nothing to find. The
    // cache is cleared as well, since a template loaded by an earlier test could otherwise still
    // be served from memory.
    testsupport::TempDir empty{"petgame-no-panels"};
    engine::Folders::SetResources(empty.Path());
    engine::Resources::ClearCache();
    EXPECT_EQ(GameSettingUtil::Show(), nullptr);
    // The popup count must be back at 0 although no panel exists whose closing could lower it, and
    // the utility must hold no script.
    EXPECT_EQ(GameUtil::qvPopupCount, 0);
    EXPECT_EQ(GameSettingUtil::_script.Get(), nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "no settings panel template"), 1);
    // Puts the real folder back for the tests that follow. The checks above are EXPECTs, which
    // carry on after a failure, so this line is reached even when one of them does not hold.
    engine::Folders::SetResources(resources);
    engine::Resources::ClearCache();
}

// The debug popup on its shipped template: "mask", "frame" with the hidden row, the list and "close".
class CheatSystemTest : public paneltest::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        PBase::FillPageNames();
        PopupWindowBase::ResetForTests();
        // Switching the group leaves for the loading scene; an empty scene under that name gives
        // the switch something to load.
        engine::SceneManager::RegisterScene("Loading", [](engine::Scene&) {});
        failOnErrorLogs = false;
    }
    void TearDown() override {
        LoadingScene::IsLoading = false;
        // The group names are static and select which table rows are used, so a leftover "b" would
        // change the tables for later tests.
        PetConfigWrap::CurGroup.clear();
        ScrollItemsConfigWrap::CurGroup.clear();
        PopupWindowBase::ResetForTests();
        PanelFixture::TearDown();
    }
    // The shipped template, as the popup factory would make it.
    CheatSystem* Make() {
        const auto text = engine::Files::ReadText(testsupport::SourcePath("assets/packages/pet/prefabs/CheatSystem.prefab"));
        EXPECT_TRUE(text.has_value());
        // A missing file becomes an empty text here, so it shows up as failed expectations and a
        // null popup instead of an access to an empty optional.
        auto prefab = engine::ObjectTemplate::Parse(text.value_or(""), "CheatSystem");
        EXPECT_TRUE(prefab.has_value());
        if (!prefab) return nullptr;
        GameObject* root = prefab->Instantiate(popupUI->transform());
        return root ? root->GetComponent<CheatSystem>() : nullptr;
    }
    // Collects the row texts in list order and checks each row on the way: it must be shown, and
    // its colour must be opaque with red in 0.3 to 0.8 and green and blue in 0.2 to 0.8. The
    // colour is held to a range, not to one value.
    std::vector<std::string> Labels(CheatSystem* popup) {
        std::vector<std::string> labels;
        GameObject* list = popup->scrollContent.Get();
        for (std::size_t i = 0; i < list->childCount(); ++i) {
            GameObject* row = list->GetChild(i);
            EXPECT_TRUE(row->activeSelf());
            labels.push_back(row->GetComponentInChildren<engine::Text>()->text);
            const engine::Color c = row->GetComponent<engine::Image>()->color;
            EXPECT_TRUE(c.r >= 0.3f && c.r <= 0.8f && c.g >= 0.2f && c.g <= 0.8f && c.b >= 0.2f && c.b <= 0.8f && c.a == 1.0f);
        }
        return labels;
    }
    // Runs the click handler of the first row with this label directly, without pointer input. It
    // returns straight after the handler, so the list is not walked further if the handler changed
    // it. An unknown label fails the test but does not stop it.
    void Press(CheatSystem* popup, const std::string& label) {
        GameObject* list = popup->scrollContent.Get();
        for (std::size_t i = 0; i < list->childCount(); ++i)
            if (list->GetChild(i)->GetComponentInChildren<engine::Text>()->text == label) {
                list->GetChild(i)->GetComponent<engine::Button>()->onClick.Invoke();
                return;
            }
        ADD_FAILURE() << "no row " << label;
    }
};

TEST_F(CheatSystemTest, TheRowsComeInOrderFromTheHiddenRow) {
    CheatSystem* popup = Make();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Labels(popup), (std::vector<std::string>{"解锁所有玩具", "解锁所有游戏", "获取爱心999", CheatSystem::kSpendAllLabel, "回到主场景", "A分组", "B分组", "C分组", "D分组"}));
    // The row the others are made from stays hidden. Labels has already required every child of
    // the list to be shown, so this one is not among them.
    EXPECT_FALSE(popup->baseItem->activeSelf());
    EXPECT_FALSE(popup->showCloseBtnNeedDelay);
    ASSERT_NE(popup->CloseButton.Get(), nullptr);
    EXPECT_EQ(popup->CloseButton->name(), "close");
}

TEST_F(CheatSystemTest, UnlockingAllToysTwiceGivesTheThirteenJumperGiftsWithOrWithoutTheFurnitureList) {
    CheatSystem* popup = Make();
    Press(popup, "解锁所有玩具");
    Press(popup, "解锁所有玩具");
    // Two presses still give 13 and not 26, so a gift that is already owned is not added again.
    EXPECT_EQ(YQDataMangager::GetItemCount(), 13);
    EXPECT_EQ(SavedData::GetInt("Item_" + JumpGiftConfig::Tem("1")->type + "_claimed", 0), 0); // no room, no furniture list

    // With a furniture list in the scene the same button also settles each gift's saved flags; the
    // item count must not move.
    GameObject::Create("Items")->AddComponent<ItemsDisplay>();
    Press(popup, "解锁所有玩具");
    EXPECT_EQ(YQDataMangager::GetItemCount(), 13);
    for (int key = 1; key <= 13; ++key) {
        const std::string type = JumpGiftConfig::Tem(std::to_string(key))->type;
        EXPECT_EQ(SavedData::GetInt("Item_" + type + "_claimed", 0), 1) << type;
        // The default of 1 is deliberate: a key that was never written reads as 1 and fails, where
        // a default of 0 would let it pass.
        EXPECT_EQ(SavedData::GetInt("Item_" + type + "_pending", 1), 0) << type;
    }
}

TEST_F(CheatSystemTest, UnlockingAllGamesOpensEveryPetsGame) {
    CheatSystem* popup = Make();
    Press(popup, "解锁所有游戏");
    int games = 0;
    for (const PetConfig& row : PetConfigWrap::Dic()) {
        if (row.game.empty()) continue;
        ++games;
        EXPECT_TRUE(GameDataManager::CanPlayGame(row.game)) << row.game;
    }
    // Guards the loop above: if no row named a game, it would check nothing and still pass.
    EXPECT_GT(games, 0);
}

TEST_F(CheatSystemTest, GroupBSwitchesTheTablesStoresTheGroupAndGoesBackToTheRoom) {
    CheatSystem* popup = Make();
    Press(popup, "B分组");
    // One press has to reach four places: the group of both tables, the stored preference, the
    // current group in memory and the request to load "Main". The tables use the short "b", the
    // preference the full "BGroup".
    EXPECT_EQ(PetConfigWrap::CurGroup, "b");
    EXPECT_EQ(ScrollItemsConfigWrap::CurGroup, "b");
    EXPECT_EQ(prefs().GetString(AbTest::kSavedGroupKey, ""), "BGroup");
    EXPECT_EQ(AbTest::curGroup, AbTest::ABTestGroup::BGroup);
    EXPECT_TRUE(LoadingScene::IsLoading);
    EXPECT_EQ(LoadingScene::sNextScene, "Main");
    EXPECT_FLOAT_EQ(LoadingScene::sLoadingWait, 1.0f);

    // Any other group clears the tables' group.
    LoadingScene::IsLoading = false;
    // Called directly rather than through a row. The tables fall back to an empty group, yet the
    // preference still records "CGroup", so the stored name cannot be derived from the tables.
    CheatSystem::SaveGroup(AbTest::ABTestGroup::CGroup);
    EXPECT_EQ(PetConfigWrap::CurGroup, "");
    EXPECT_EQ(ScrollItemsConfigWrap::CurGroup, "");
    EXPECT_EQ(prefs().GetString(AbTest::kSavedGroupKey, ""), "CGroup");
}

} // namespace
