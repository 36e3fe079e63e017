// The settings panel on the shipped templates: which template the inputs and the screen pick, the sound
// switch, and every button's bridge request with its exact text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelFixture.h"
#include "app_frame/RZSound2D.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "panels/GameSettingManager.h"
#include "panels/GameSettingPanelScript.h"

namespace {

using engine::GameObject;

// Every panel here is made through GameSettingManager::Show, as the game makes it, and the tests
// then read its handles or the calls the host recorded. The tests close each panel they open
// before showing the next.
class SettingPanelTest : public paneltest::PanelFixture {
protected:
    // The defaults fill in the app id, rate address and follow address, so the template carries
    // the show, rate and follow buttons. An empty argument drops its button. The result may be
    // null, so callers assert on it first.
    GameSettingPanelScript* Open(const std::string& appId = "app-7", const std::string& rate = "market://rate",
                                 const std::string& follow = "https://follow.example.com") {
        GameSettingPanelScript* panel = GameSettingManager::Show(
            "https://site.example.com/privacy_policy.html", "https://site.example.com/terms_of_use.html",
            "https://site.example.com/for_parents_android.html", nullptr, nullptr, appId, rate, follow,
            "help@example.com|Pet House Android V1.0.0");
        // Touches are still swallowed 0.4 s after Show, so 0.7 s puts the panel past its opening
        // before a test uses it.
        if (panel) Advance(0.7);
        return panel;
    }
    // Gives null when the container has no child of that name, which is how a button left out of
    // the template shows up.
    GameObject* Button(GameSettingPanelScript* panel, const std::string& name) {
        engine::Transform* found = panel->container->Find(name);
        return found ? found->gameObject() : nullptr;
    }
};

TEST_F(SettingPanelTest, TheTemplateNameFollowsTheInputsAndTheScreen) {
    struct Case {
        bool home, show, rate, follow, landscape;
        const char* name;
    };
    // The flags appear in the name in the order given, the last one choosing the ending "l" or
    // "p". No argument feeds the store part, which stays 0 in all four rows.
    const std::vector<Case> cases = {
        {false, true, true, true, true, "settingpanel_home0_store0_show1_rate1_follow1_l"},
        {false, false, false, false, false, "settingpanel_home0_store0_show0_rate0_follow0_p"},
        {false, true, false, true, false, "settingpanel_home0_store0_show1_rate0_follow1_p"},
        {true, false, true, false, true, "settingpanel_home1_store0_show0_rate1_follow0_l"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameSettingManager::PrefabName(c.home, c.show, c.rate, c.follow, c.landscape), c.name);

    // The shipped templates hold exactly the buttons their names promise, in both orientations.
    for (bool landscape : {true, false}) {
        // The screen has to be set before the panel is shown, because its shape picks the
        // template: 1280 by 720 gives "l", 720 by 1280 gives "p".
        engine::Device::SetScreen(landscape ? 1280 : 720, landscape ? 720 : 1280, 160);
        // Empty app id and follow address with a rate address must give show0, rate1 and follow0.
        GameSettingPanelScript* panel = Open("", "market://rate", "");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->gameObject()->name(),
                  std::string("settingpanel_home0_store0_show0_rate1_follow0_") + (landscape ? "l" : "p") + "(Clone)");
        EXPECT_NE(panel->rateUsBtn.Get(), nullptr);
        // Handles of buttons the template lacks stay empty, so panel code has to check them before
        // use.
        EXPECT_EQ(panel->followBtn.Get(), nullptr);
        EXPECT_EQ(panel->showBtn.Get(), nullptr);
        EXPECT_NE(panel->privacyBtn.Get(), nullptr);
        EXPECT_NE(panel->closeBtn.Get(), nullptr);
        EXPECT_EQ(panel->transform()->parent(), popupUI->transform());
        // Labels: the localised text in the label colour.
        auto* label = panel->privacyBtn->gameObject()->GetChild(1)->GetComponent<engine::Text>();
        EXPECT_EQ(label->text, "Privacy policy");
        EXPECT_NEAR(label->color.r, 0.176f, 1e-6);
        // The old panel gets half a second to go away before the loop turns the screen and shows
        // the next one.
        panel->Close();
        Advance(0.5);
    }
}

// The sound state is global and outlives a panel. One tap must therefore change the listener
// volume, the mute flag and the icon together, and a new panel must read the state instead of
// assuming sound is on.
TEST_F(SettingPanelTest, TheMusicTapSwitchesTheListenerTheMuteFlagAndTheIcon) {
    GameSettingPanelScript* panel = Open();
    ASSERT_NE(panel, nullptr);
    // Both sprites must exist, or the icon comparisons below could pass by matching null with
    // null.
    ASSERT_NE(panel->mMusicOn, nullptr);
    ASSERT_NE(panel->mMusicOff, nullptr);
    EXPECT_EQ(panel->musicIcon->sprite, panel->mMusicOn);
    Press(panel->musicBtn->gameObject());
    // A button acts only after it has sprung back, so the state is read a quarter of a second
    // after the press.
    Advance(0.25);
    EXPECT_EQ(engine::AudioListener::volume(), 0);
    EXPECT_TRUE(RZSound2D::Mute());
    EXPECT_EQ(panel->musicIcon->sprite, panel->mMusicOff);
    Press(panel->musicBtn->gameObject());
    Advance(0.25);
    EXPECT_EQ(engine::AudioListener::volume(), 1);
    EXPECT_FALSE(RZSound2D::Mute());
    EXPECT_EQ(panel->musicIcon->sprite, panel->mMusicOn);

    // A panel made while muted shows the muted icon at once.
    Press(panel->musicBtn->gameObject());
    Advance(0.25);
    panel->Close();
    Advance(0.5);
    GameSettingPanelScript* muted = Open();
    ASSERT_NE(muted, nullptr);
    // Nothing was pressed on this second panel, so its icon can only come from the mute state the
    // first one left.
    EXPECT_EQ(muted->musicIcon->sprite, muted->mMusicOff);
}

TEST_F(SettingPanelTest, EachButtonNamesItselfThenSendsItsRequest) {
    struct Case {
        const char* button;
        int action;
        std::string param;
    };
    // Each address comes from Open's arguments: the three site pages gain the ending "|||1", the
    // follow address and contact text go out unchanged, and the rate address lands in the third
    // comma-separated field.
    const std::vector<Case> cases = {
        {"follow", 1, "https://follow.example.com"},
        {"privacy", 1, "https://site.example.com/privacy_policy.html|||1"},
        {"userterms", 1, "https://site.example.com/terms_of_use.html|||1"},
        {"forparents", 1, "https://site.example.com/for_parents_android.html|||1"},
        {"contactus", 2, "help@example.com|Pet House Android V1.0.0"},
        {"rateus", 23, ",,market://rate,0"},
    };
    for (const Case& c : cases) {
        GameSettingPanelScript* panel = Open();
        ASSERT_NE(panel, nullptr);
        std::vector<std::string> heard;
        // A copy of the names heard so far, taken at the moment the host receives the action. It
        // equals the button's name only if OnClickedBtn ran first; with the order reversed it
        // would be empty.
        std::vector<std::string> heardByAction;
        panel->OnClickedBtn = [&](const std::string& name) { heard.push_back(name); };
        probeHost->onAction = [&](int) { heardByAction = heard; };
        // Drops whatever the host recorded earlier, so the count of one below belongs to this
        // press alone.
        host->ClearCalls();
        Press(Button(panel, c.button));
        EXPECT_TRUE(host->calls().empty()) << c.button; // the action waits for the button to spring back
        Advance(0.25);
        ASSERT_EQ(host->calls().size(), 1u) << c.button;
        EXPECT_EQ(host->calls()[0].action, c.action) << c.button;
        EXPECT_EQ(host->calls()[0].param, c.param) << c.button;
        EXPECT_EQ(heardByAction, std::vector<std::string>{c.button});
        // These six requests leave the panel open, unlike the show button's.
        EXPECT_FALSE(panel->IsClosing()) << c.button;
        // The handler refers to variables of this loop pass, so it must be removed before they go
        // out of scope.
        probeHost->onAction = nullptr;
        panel->Close();
        Advance(0.5);
    }
}

TEST_F(SettingPanelTest, RealTouchesReachTheButtonsOnlyWhileThePanelStandsStill) {
    // Queued touches find a button through the event system and the raycaster on the popup canvas,
    // so both must exist before the first tap.
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    popupUI->AddComponent<engine::GraphicRaycaster>();
    // Queues one event and runs one frame, so a tap's down and up arrive in separate frames.
    auto finger = [this](engine::InputEvent::Kind kind, engine::Vector3 at) {
        engine::InputEvent e;
        e.kind = kind;
        e.position = {at.x, at.y};
        engine::InputSystem::Current()->Queue(e);
        Step();
    };
    auto tapMusic = [&](GameSettingPanelScript* panel) {
        // The position is read again for every tap because the panel moves or scales while it
        // opens and closes.
        const engine::Vector3 at = panel->musicBtn->transform()->position();
        finger(engine::InputEvent::Kind::TouchDown, at);
        finger(engine::InputEvent::Kind::TouchUp, at);
    };
    // Show is called directly because Open would wait 0.7 s and skip the opening phase under test.
    GameSettingPanelScript* panel = GameSettingManager::Show("p", "t", "f", nullptr, nullptr, "a", "r", "w", "c");
    ASSERT_NE(panel, nullptr);
    Advance(0.4); // the body stands at full size, but the panel is not ready yet
    // Near full size, the button is where the finger lands, so a tap without effect means that
    // input is held back, not that it missed.
    ASSERT_GT(panel->container->localScale().x, 0.95f);
    tapMusic(panel);
    Advance(0.3);
    EXPECT_EQ(engine::AudioListener::volume(), 1) << "swallowed while opening";

    tapMusic(panel);
    Advance(0.3);
    EXPECT_EQ(engine::AudioListener::volume(), 0) << "heard once open";

    panel->Close();
    // No time passes between Close and this tap. A tap that got through would switch the volume
    // from 0 back to 1.
    tapMusic(panel);
    Advance(0.3);
    EXPECT_EQ(engine::AudioListener::volume(), 0) << "swallowed while closing";
}

TEST_F(SettingPanelTest, TheShowButtonClosesThePanelBeforeTheAwardDialog) {
    GameSettingPanelScript* panel = Open();
    ASSERT_NE(panel, nullptr);
    int closed = 0;
    panel->OnClosed = [&] { ++closed; };
    // Set from inside the host callback, since only there can the order be seen: the panel must
    // already be closing when action 29 arrives.
    bool closingAtDialog = false;
    probeHost->onAction = [&](int action) {
        if (action == 29) closingAtDialog = panel->IsClosing();
    };
    // The panel is destroyed during the test, so a handle is kept; it turns null where a raw
    // pointer would dangle.
    engine::ObjectHandle handle = panel->gameObject()->handle();
    host->ClearCalls();
    Press(panel->showBtn->gameObject());
    Advance(0.25);
    ASSERT_EQ(host->calls().size(), 1u);
    EXPECT_EQ(host->calls()[0].action, 29);
    // The parameter is the app id, a bar, then the award page address: "app-7|" and the address.
    EXPECT_EQ(host->calls()[0].param, "app-7|" + GameSettingPanelScript::AwardPageUrl());
    EXPECT_TRUE(closingAtDialog);
    probeHost->onAction = nullptr;
    Advance(0.5);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(closed, 1);
}

TEST_F(SettingPanelTest, TheCloseButtonClosesOnceThroughBothItsWirings) {
    GameSettingPanelScript* panel = Open();
    ASSERT_NE(panel, nullptr);
    int closed = 0;
    std::vector<std::string> heard;
    panel->OnClosed = [&] { ++closed; };
    panel->OnClickedBtn = [&](const std::string& name) { heard.push_back(name); };
    engine::ObjectHandle handle = panel->gameObject()->handle();
    Tap(panel->closeBtn->gameObject());
    // Closing has begun by the time Tap returns, without the quarter-second wait the other buttons
    // need.
    EXPECT_TRUE(panel->IsClosing());
    Advance(0.6);
    EXPECT_EQ(handle.Get(), nullptr);
    // However many times the button is wired to close, OnClosed must run once, and this button
    // does not report its name to OnClickedBtn.
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(heard.empty());
}

TEST_F(SettingPanelTest, TheFollowIconIsTheChannelLanguagesNetwork) {
    for (const char* language : {"english", "chinese"}) {
        host->settings().language = language;
        // The language lookup is reset after the setting changes and before the panel is made, so
        // the icon is chosen for the new language.
        I18N::ResetForTests();
        GameSettingPanelScript* panel = Open();
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->followIcon.Get(), nullptr);
        ASSERT_NE(panel->followIcon->sprite, nullptr);
        const char* icon = std::string(language) == "chinese" ? "imgs/tik_tok" : "imgs/facebook";
        EXPECT_EQ(panel->followIcon->sprite, engine::Resources::Load<engine::Sprite>(icon)) << language;
        panel->Close();
        Advance(0.5);
    }
}

} // namespace
