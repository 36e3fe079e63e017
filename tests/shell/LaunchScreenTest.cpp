// The launch screen's parts on the real launch canvas (taken from the first scene's document without
// the rest of the start) and on small trees: the language panels, the publishing lines, the bar and its
// runner, and the launch overlay's switches.
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "app_frame/I18N.h"
#include "engine/json/Json.h"
#include "engine/scene/GameObject.h"
#include "engine/skeletonrender/SkeletonGraphic.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/SettingReader.h"
#include "shell/Common.h"
#include "shell/LaunchSceneScript.h"
#include "shell/LaunchSwitches.h"
#include "support/TempDir.h"

namespace {

class LaunchScreenTest : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        shelltest::ShellFixture::SetUp();
        engine::Folders::SetResources(testsupport::ContentPath("resources"));
        engine::Resources::ClearCache();
        I18N::ResetForTests();
        Settings({});
    }
    void TearDown() override {
        shelltest::ShellFixture::TearDown();
        I18N::ResetForTests();
        SettingReader::SetResourceLoader({});
        engine::Resources::ClearCache();
        engine::Folders::ResetToDefaults();
    }
    static void Settings(std::function<void(SettingAsset&)> change) {
        SettingReader::SetResourceLoader([change](std::string_view) {
            auto settings = std::make_unique<SettingAsset>();
            settings->code1 = "c1", settings->code2 = "c2", settings->code3 = "c3";
            settings->code4 = "c4", settings->code5 = "c5", settings->code6 = "c6";
            if (change) change(*settings);
            return settings;
        });
    }
    void Language(const std::string& language) {
        host->settings().language = language;
        I18N::ResetForTests();
    }
    // The launch canvas of the first scene's document, alone.
    LaunchSceneScript* MakeCanvas() {
        auto text = engine::Resources::Load<engine::TextAsset>("Scenes/Launch.scene");
        if (!text) return nullptr;
        auto doc = engine::ParseJson(text->text());
        for (const engine::Json& root : (*doc)["roots"])
            if (root["name"] == "Canvas") return engine::ObjectTemplate(root).Instantiate()->GetComponent<LaunchSceneScript>();
        return nullptr;
    }
    static bool Active(const engine::ObjectHandle& o) { return o && o->activeSelf(); }
};

// The channel's language picks the panel, the bar, runner and label; the publishing lines show only
// for Chinese players with showQuovaGameCode; the health notice follows its switch.
TEST_F(LaunchScreenTest, TheChannelsLanguagePicksThePanelAndThePublishingLines) {
    struct Case {
        std::string language;
        bool showCode, showHealth;
        bool chinese;
        std::string lines;
    };
    const std::string lines = "c6 c3 \nc2\nc1 c4 c5";
    const Case cases[] = {{"english", true, false, false, ""}, {"chinese", true, true, true, lines}, {"chinese", false, false, true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language + (c.showCode ? " with codes" : " without codes"));
        Language(c.language);
        Settings([c](SettingAsset& s) {
            s.showQuovaGameCode = c.showCode;
            s.showHealthNotice = c.showHealth;
        });
        LaunchSceneScript* script = MakeCanvas();
        ASSERT_NE(script, nullptr);
        Step(2);
        EXPECT_EQ(Active(script->Panel_CN), c.chinese);
        EXPECT_EQ(Active(script->Panel_EN), !c.chinese);
        EXPECT_EQ(script->ProgressBar.Get(), c.chinese ? script->ProgressBar_CN.Get() : script->ProgressBar_EN.Get());
        EXPECT_EQ(script->Loading.Get(), c.chinese ? script->Loading_CN.Get() : script->Loading_EN.Get());
        EXPECT_EQ(script->LoadingText.Get(), c.chinese ? script->LoadingText_CN.Get() : script->LoadingText_EN.Get());
        EXPECT_EQ(script->CopyRightText->text, c.lines);
        EXPECT_EQ(script->HealthText->gameObject()->activeSelf(), c.showHealth);
        EXPECT_EQ(script->loadingStr, c.chinese ? "加载中" : "Loading");
        EXPECT_EQ(script->loadingStrLength, c.chinese ? 3 : 7) << "characters, not bytes";
        EXPECT_EQ(script->LoadingText->font, I18N::Font(true));
        engine::GameObject::DestroyImmediate(script->gameObject());
    }
    EXPECT_EQ(LaunchSceneScript::GetCopyRightString(), lines);
}

// ProgressTo before the script has started already picks the controls and animates the bar; each call
// tweens from where the bar stands for 0.3 s and the runner rides the bar's front: from 0.9 to 1.0 it
// moves a tenth of the bar's width.
TEST_F(LaunchScreenTest, TheBarTweensAndTheRunnerRidesItsFront) {
    LaunchSceneScript* script = MakeCanvas();
    ASSERT_NE(script, nullptr);
    script->ProgressTo(0.9f); // in the creation frame, before Start
    ASSERT_EQ(script->ProgressBar.Get(), script->ProgressBar_EN.Get());
    EXPECT_FALSE(Active(script->Panel_CN));
    const float width = script->progressBarWidth;
    EXPECT_FLOAT_EQ(width, 720);
    auto* runner = script->Loading->gameObject()->GetComponent<engine::RectTransform>();
    const engine::Vector2 start = script->sourcePos;
    // The tween counts from the first frame after the call: 18 frames are 0.3 s less a frame.
    Step(18);
    EXPECT_LT(script->ProgressBar->value(), 0.9f) << "still moving after 0.3 s less a frame";
    Step(2);
    EXPECT_FLOAT_EQ(script->ProgressBar->value(), 0.9f);
    EXPECT_NEAR(runner->anchoredPosition().x, start.x + 0.9f * width, 1e-3);
    // Start does not pick again: a panel hidden meanwhile stays the chosen one's business.
    EXPECT_EQ(script->ProgressBar.Get(), script->ProgressBar_EN.Get());

    script->ProgressTo(1.0f);
    Step(2);
    const float early = runner->anchoredPosition().x;
    EXPECT_GT(early, start.x + 0.9f * width);
    Step(19);
    EXPECT_FLOAT_EQ(script->ProgressBar->value(), 1.0f);
    EXPECT_NEAR(runner->anchoredPosition().x - (start.x + 0.9f * width), 0.1f * width, 1e-3);
    EXPECT_FLOAT_EQ(runner->anchoredPosition().y, start.y);

    // A running tween goes with the launch screen.
    script->ProgressTo(0.5f);
    engine::GameObject::Destroy(script->gameObject());
    Step(30);
}

// The label's dots cycle: the text's first (length - 3 + count mod 4) characters every 0.5 s.
TEST_F(LaunchScreenTest, UpdateTextCyclesTheTrailingDots) {
    LaunchSceneScript* script = MakeCanvas();
    ASSERT_NE(script, nullptr);
    Step(2);
    script->loadingStr = "Loading...";
    script->loadingStrLength = 10;
    script->StartCoroutine(script->UpdateText());
    std::vector<std::string> seen = {script->LoadingText->text};
    for (int i = 0; i < 4; ++i) {
        Advance(0.5);
        seen.push_back(script->LoadingText->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading"}));
}

// The overlay's switches: the art by the channel's language, the launch tip by channel, the logo only
// for "HUAWEI", and the name rules of the language switch (the last matching rule wins).
TEST_F(LaunchScreenTest, TheLaunchOverlaysSwitches) {
    auto make = [](const std::vector<std::string>& names) {
        engine::GameObject* root = engine::GameObject::Create("GameLaunch");
        engine::GameObject* holder = engine::GameObject::Create("holder", root);
        for (const std::string& n : names) engine::GameObject::Create(n, holder);
        return root;
    };
    auto active = [](engine::GameObject* root, const std::string& name) {
        engine::GameObject* o = Common::FindGameObjectByNameInAllChildren(root, name);
        return o != nullptr && o->activeSelf();
    };
    struct ChannelCase {
        std::string channel, language;
        bool zh, tip, huaweiLogo;
    };
    const ChannelCase channels[] = {{"GOOGLE_PLAY", "english", false, false, false},
                                    {"HUAWEI_GAME", "chinese", true, true, false},
                                    {"HUAWEI", "chinese", true, false, true},
                                    {"OPPO", "english", false, true, false}};
    for (const ChannelCase& c : channels) {
        SCOPED_TRACE(c.channel);
        host->settings().channel = c.channel;
        host->settings().language = c.language;
        engine::GameObject* root = make({"en", "zh", "launchtip", "logo", "logo_huawei"});
        root->AddComponent<GameLauchEx>();
        root->AddComponent<SwitchHuaweiLogo>();
        EXPECT_EQ(active(root, "zh"), c.zh);
        EXPECT_EQ(active(root, "en"), !c.zh);
        EXPECT_EQ(active(root, "launchtip"), c.tip);
        EXPECT_EQ(active(root, "logo_huawei"), c.huaweiLogo);
        EXPECT_EQ(active(root, "logo"), !c.huaweiLogo);
        engine::GameObject::DestroyImmediate(root);
    }

    const std::vector<std::string> names = {"title@en", "title@zh", "tip_en", "tip_zh", "mixed@en_zh", "plain"};
    for (SystemLanguage language : {SystemLanguage::English, SystemLanguage::Chinese, SystemLanguage::ChineseTraditional}) {
        Settings([language](SettingAsset& s) { s.Language = language; });
        const bool zh = language != SystemLanguage::English;
        SCOPED_TRACE(zh ? "Chinese" : "English");
        engine::GameObject* root = make(names);
        Common::FindGameObjectByNameInAllChildren(root, "plain")->SetActive(false);
        auto* sw = root->AddComponent<SwitchObjectByLanguage>();
        EXPECT_EQ(active(root, "title@en"), !zh);
        EXPECT_EQ(active(root, "title@zh"), zh);
        EXPECT_EQ(active(root, "tip_en"), !zh);
        EXPECT_EQ(active(root, "tip_zh"), zh);
        EXPECT_EQ(active(root, "mixed@en_zh"), zh);
        EXPECT_FALSE(active(root, "plain")) << "a name without a marker keeps its state";
        EXPECT_EQ(sw->GetTargetLanguageObject("title")->name(), zh ? "title@zh" : "title@en");
        EXPECT_EQ(sw->GetTargetLanguageObject("tip")->name(), zh ? "tip_zh" : "tip_en");
        EXPECT_EQ(sw->GetTargetLanguageObject("plain"), nullptr);
        engine::GameObject::DestroyImmediate(root);
    }
}

} // namespace
