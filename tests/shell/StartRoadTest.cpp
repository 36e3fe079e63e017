// The start road end to end on the real content, headless, on a fresh persistent folder: the first
// scene, the launch screen's bar, the bridge's start, the title sound, tracking against a recording
// loopback server, both packages, the 2-second pause and "Main".
#include <algorithm>
#include <string>
#include <vector>

#include "../app_frame/LaunchFixture.h"
#include "ShellFixture.h"
#include "app_frame/I18N.h"
#include "app_frame/LaunchScene.h"
#include "app_frame/RZApplication.h"
#include "app_frame/RZSound2D.h"
#include "app_frame/ZAZidadiAction.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/DynamicAsset.h"
#include "foundation/DynamicAssetManager.h"
#include "foundation/FoundationTypes.h"
#include "shell/ApplicationScene.h"
#include "shell/BrindlecapHelper.h"
#include "shell/FingerTips.h"
#include "shell/Darnquill.h"
#include "economy/CommonUI.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"
#include "panels/GameSettingManager.h"
#include "panels/GameSettingPanelScript.h"
#include "shell/GameSettingUtil.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Canvas.h"
#include "shell/GameDataManager.h"
#include "shell/SavedData.h"
#include "shell/LaunchSceneScript.h"
#include "shell/UpdateGetfreeRewardStatu.h"
#include "tables/CommonTemplate.h"
#include "world/P000Main.h"

namespace {

using testsupport::ScriptedAnswer;

class StartRoadTest : public LaunchFixtureOf<shelltest::ShellLoopbackFixture> {
protected:
    void SetUp() override {
        LaunchFixtureOf::SetUp();
        RegisterGameTypes(); // the real application class over the frame's stand-in name
        BrindlecapHelper::ResetForTests();
        UpdateGetfreeRewardStatu::ResetForTests();
        I18N::ResetForTests();
        DynamicAssetManager::LoadTextureBytesDelegate = nullptr;
        server().Route("POST", "/v1/track/*", ScriptedAnswer::Status(200));
        server().Route("GET", "/installs.do/brindle/*", ScriptedAnswer::Status(200));
        ASSERT_TRUE(engine::Files::WriteText(dir / "persistent/tracking_settings.json",
                                             R"({"url": ")" + server().Url("/") + R"(", "appId": "road1", "appKey": "00112233445566ff"})"));
        failOnErrorLogs = false; // the launcher's settings line is an error-level line by design
    }
    void TearDown() override {
        LaunchFixtureOf::TearDown();
        BrindlecapHelper::ResetForTests();
        UpdateGetfreeRewardStatu::ResetForTests();
        I18N::ResetForTests();
        DynamicAssetManager::LoadTextureBytesDelegate = nullptr;
    }

    void LoadLaunch() {
        LaunchScene::Register();
        ASSERT_TRUE(SceneResourcesManager::LoadSceneAsync(LaunchScene::kSceneName, engine::LoadSceneMode::Single));
    }
    static bool MainIsActive() {
        engine::Scene* active = engine::SceneManager::activeScene();
        return active != nullptr && active->name() == "Main";
    }
    // The host's calls of these actions, in order, as "action:param".
    std::vector<std::string> HostCalls(std::initializer_list<int> actions) const {
        std::vector<std::string> out;
        for (const engine::HostCall& c : host->calls())
            if (std::find(actions.begin(), actions.end(), c.action) != actions.end())
                out.push_back(std::to_string(c.action) + ":" + c.param.value_or("<none>"));
        return out;
    }
    static int PlayingClips(const std::string& name) {
        int n = 0;
        for (auto* source : engine::GameObject::FindObjectsOfType<engine::AudioSource>())
            if (source->clip() && source->clip()->name() == name && source->isPlaying()) ++n;
        return n;
    }
};

TEST_F(StartRoadTest, FromTheFirstSceneThroughTheLaunchScreenIntoMain) {
    RegisterFoundationTypes(); // as the runner does: the first page names the dynamic image component
    LoadLaunch();
    Step();
    engine::GameObject* app = engine::GameObject::Find("_QVLibraryRuna_");
    ASSERT_NE(app, nullptr);
    const engine::ComponentHandle<ApplicationScene> opener(app->GetComponent<ApplicationScene>());
    ASSERT_NE(opener.Get(), nullptr);
    EXPECT_EQ(RZApplication::AppInstance(), opener.Get());
    EXPECT_NE(app->GetComponent<UpdateGetfreeRewardStatu>(), nullptr);
    EXPECT_NE(app->GetComponent<RZSound2D>(), nullptr);
    EXPECT_EQ(ResourcesManager::SUBGAME_RESOURCES_DIRECTORY, "Assets/Game/pet/");

    // The bridge started for the host's channel, in the creation hook; the title sound plays.
    const CommonTemplate* row = CommonTemplate::Tem("GOOGLE_PLAY");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(HostCalls({ZAZidadiAction::_ACTION_VOID_MOREGAME_UPDATE, 136, 14}),
              (std::vector<std::string>{"21:,0," + row->THIS_APP_ID, "136:2", "14:"}));
    EXPECT_EQ(PlayingClips("titlesound"), 1);

    // The English launch screen (the desktop host's channel language): its bar, runner and label.
    auto* script = engine::GameObject::Find("Canvas")->GetComponent<LaunchSceneScript>();
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(engine::GameObject::Find("Canvas/Panel_EN") != nullptr);
    EXPECT_EQ(engine::GameObject::Find("Canvas/Panel_CN"), nullptr);
    EXPECT_EQ(script->ProgressBar.Get(), script->ProgressBar_EN.Get());
    EXPECT_EQ(script->CopyRightText->text, "");
    EXPECT_EQ(engine::GameObject::Find("Canvas/HealthText"), nullptr);
    const engine::ComponentHandle<LaunchSceneScript> launch(script);

    // The bar's marks as they are set, with the frame each came in (frame 1 is the creation hook's).
    std::vector<std::pair<float, int>> marks = {{script->targetProgress, 1}};
    int subGameReadyFrame = -1, mainFrame = -1, fullFrame = -1;
    for (int frame = 2; frame < 900 && mainFrame < 0; ++frame) {
        Step();
        if (launch && launch->targetProgress != marks.back().first) marks.push_back({launch->targetProgress, frame});
        if (launch && fullFrame < 0 && launch->ProgressBar->value() >= 1.0f) fullFrame = frame;
        if (subGameReadyFrame < 0 && package_managers::SubGame()->IsReady) subGameReadyFrame = frame;
        if (MainIsActive()) mainFrame = frame;
    }
    ASSERT_GT(mainFrame, 0) << "Main never became the active scene";
    const std::vector<float> values = {0.01f, 0.1f, 0.2f, 0.75f, 0.9f, 1.0f};
    const std::vector<double> at = {0, 0.1, 0.2, 0.35, 0.45, 0.65};
    ASSERT_EQ(marks.size(), values.size());
    for (std::size_t i = 0; i < marks.size(); ++i) {
        EXPECT_FLOAT_EQ(marks[i].first, values[i]);
        EXPECT_NEAR((marks[i].second - 1) / 60.0, at[i], 1.5 / 60) << "mark " << i;
    }
    // The last mark's 0.3 s tween fills the bar about 0.95 s after the start, whatever the packages do.
    EXPECT_NEAR((fullFrame - 1) / 60.0, 0.95, 2.5 / 60);
    // The launch screen stays for the 2-second pause after both packages are ready.
    ASSERT_GT(subGameReadyFrame, 0);
    EXPECT_GE(mainFrame - subGameReadyFrame, 120);
    EXPECT_LE(mainFrame - subGameReadyFrame, 125);

    // Tracking: the install event and the install request at the start, then "loading" in the first
    // batch, about 2 s in.
    Settle();
    const auto posts = server().Requests("POST", "/v1/track/*");
    ASSERT_GE(posts.size(), 2u);
    EXPECT_NE(posts[0].body.find("\"$install\""), std::string::npos);
    EXPECT_EQ(posts[0].path, "/v1/track/road1");
    EXPECT_EQ(server().Requests("GET", "/installs.do/brindle/*").size(), 1u);
    auto loading = std::find_if(posts.begin(), posts.end(), [](const auto& r) { return r.body.find("\"loading\"") != std::string::npos; });
    ASSERT_NE(loading, posts.end());
    EXPECT_NEAR(loading->time, 2.0, 0.1);

    // "Main" came from the game's package; the first scene went, the application object stayed.
    Step();
    EXPECT_EQ(package_managers::SubGame()->GamePackName, "pet");
    engine::GameObject* page = engine::GameObject::Find("MainPage");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetComponent<P000Main>(), nullptr);
    EXPECT_EQ(page->GetComponent<P000Main>()->GetPageNum(), PageNumber::P000);
    EXPECT_EQ(engine::GameObject::Find("Canvas"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("RunaGameLauncher"), nullptr);
    EXPECT_FALSE(launch) << "the launch screen went with the first scene";
    auto apps = engine::GameObject::FindObjectsOfType<RZApplication>();
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0]->gameObject(), app);
    EXPECT_EQ(app->GetComponents<Darnquill>().size(), 1u) << "one save driver";
    ASSERT_NE(opener.Get(), nullptr);
    EXPECT_EQ(opener->state(), ApplicationScene::OpeningState::Ended);
    EXPECT_TRUE(opener->openedFirstScene());
    EXPECT_NE(engine::GameObject::Find("__Brindle__cap__Helper__"), nullptr);
    EXPECT_NE(engine::GameObject::Find(RunaGameLauncher::kLogSwitcher), nullptr);

    // The first page's badge is a dynamic image read from the game's package.
    Step(2);
    engine::GameObject* badge = engine::GameObject::Find("StartBadge/Badge");
    ASSERT_NE(badge, nullptr);
    auto* image = badge->GetComponent<DynamicAsset>();
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->mainTexture());
    EXPECT_EQ(badge->GetComponent<engine::RawImage>()->texture, image->mainTexture());

    // The finger hints' panel, hints and hand come from the game's package.
    ClearLogs();
    engine::GameObject* parent = engine::GameObject::Create("HintParent");
    auto* tap = FingerTipHelper::PlayFingerClickTip(parent, {0, 0, 0}, 0, 1);
    auto* zoom = FingerTipHelper::PlayFingerZoomInTip(parent, {0, 0, 0}, 0, 1);
    auto* slide = FingerTipHelper::PlayFingerMoveTip(parent, engine::Vector3{0, 0, 0}, engine::Vector3{3, 0, 0}, 0, 1, 1);
    ASSERT_TRUE(tap && zoom && slide);
    Step();
    EXPECT_FLOAT_EQ(tap->GetComponent<FingerClickTip>()->_animDuration, 0.8f);
    EXPECT_FLOAT_EQ(zoom->GetComponent<FingerZoomInTip>()->_animDuration, 1.2f);
    EXPECT_NE(engine::GameObject::Find("HintParent/FingerTipPnl"), nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Warning), 0) << "the hint templates read cleanly";
}

// The packages decide nothing but the waits: a failed main package still leads to the game's
// package and "Main"; without any package both waits end and the launch screen stays.
TEST_F(StartRoadTest, PackageFailuresEndTheWaits) {
    std::filesystem::remove_all(dir / "streaming/AssetBundle/mainapp");
    LoadLaunch();
    Step();
    const engine::ComponentHandle<ApplicationScene> opener(engine::GameObject::FindObjectOfType<ApplicationScene>());
    ASSERT_NE(opener.Get(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return opener->state() == ApplicationScene::OpeningState::Ended; }));
    EXPECT_TRUE(package_managers::Main()->IsFailed());
    EXPECT_TRUE(opener->openedFirstScene());
    EXPECT_TRUE(MainIsActive());
}

TEST_F(StartRoadTest, WithoutPackagesTheLaunchScreenStays) {
    std::filesystem::remove_all(dir / "streaming/AssetBundle");
    LoadLaunch();
    Step();
    const engine::ComponentHandle<ApplicationScene> opener(engine::GameObject::FindObjectOfType<ApplicationScene>());
    ASSERT_NE(opener.Get(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return opener->state() == ApplicationScene::OpeningState::Ended; }));
    EXPECT_FALSE(opener->openedFirstScene());
    EXPECT_TRUE(package_managers::SubGame()->IsFailed());
    EXPECT_EQ(CountLogs(engine::LogType::Error, "ApplicationScene: the first scene Main cannot be loaded"), 1);
    EXPECT_EQ(engine::SceneManager::activeScene()->name(), LaunchScene::kSceneName);
    EXPECT_NE(engine::GameObject::Find("Canvas/Panel_EN/ProgressBar_EN"), nullptr);
}

// A second application object (the template instantiated once more) is removed by the frame and
// starts nothing: no second tracking client, bridge start, title sound or opening.
TEST_F(StartRoadTest, ADuplicateApplicationObjectRunsNoSecondStart) {
    LoadLaunch();
    Step();
    const auto startCalls = HostCalls({ZAZidadiAction::_ACTION_VOID_MOREGAME_UPDATE, 136, 14});
    ASSERT_EQ(startCalls.size(), 3u);
    auto prefab = engine::Resources::Load<engine::ObjectTemplate>(RunaGameLauncher::kApplicationTemplate);
    ASSERT_TRUE(prefab);
    prefab->Instantiate();
    Step(2);
    EXPECT_EQ(HostCalls({ZAZidadiAction::_ACTION_VOID_MOREGAME_UPDATE, 136, 14}), startCalls);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<ApplicationScene>().size(), 1u);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<BrindlecapHelper>().size(), 1u);
    EXPECT_EQ(PlayingClips("titlesound"), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "There can be only one instance for RZApplication"), 1);
}

// The host's background and foreground notices reach the application class through the frame's object:
// the background one is logged, both raise the frame's events.
TEST_F(StartRoadTest, TheHostsBackgroundNoticesReachTheApplicationClass) {
    auto* app = engine::GameObject::Create("_QVLibraryRuna_")->AddComponent<ApplicationScene>();
    int background = 0, foreground = 0;
    app->onApplicationDidEnterBackground.Subscribe([&background] { ++background; });
    app->onApplicationWillEnterForeground.Subscribe([&foreground] { ++foreground; });
    host->NotifyBackground(true);
    Step();
    host->NotifyBackground(false);
    Step();
    EXPECT_EQ(background, 1);
    EXPECT_EQ(foreground, 1);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "ApplicationDidEnterBackground"), 1);
}

// The bridge's start needs the channel's row: an unknown channel takes the default channel's row
// (logged once); without that row too the package name and app id steps are skipped with an error
// line and the rest goes on.
TEST_F(StartRoadTest, AChannelWithoutARowTakesTheDefaultChannelsRow) {
    const CommonTemplate* google = CommonTemplate::Tem("GOOGLE_PLAY");
    const CommonTemplate* amazon = CommonTemplate::Tem("AMAZON");
    ASSERT_TRUE(google && amazon);
    struct Case {
        std::string channel, defaultChannel, expect21;
        int errors;
    };
    const Case cases[] = {
        {"GOOGLE_PLAY", "GOOGLE_PLAY", "21:,0," + google->THIS_APP_ID, 0},
        {"STORE_WITHOUT_ROW", "GOOGLE_PLAY", "21:,0," + google->THIS_APP_ID, 0},
        {"STORE_WITHOUT_ROW_2", "AMAZON", "21:,0," + amazon->THIS_APP_ID, 0},
        {"STORE_WITHOUT_ROW_3", "NO_DEFAULT_ROW", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        Settings([c](SettingAsset& s) { s.DefaultChannel = c.defaultChannel; });
        host->settings().channel = c.channel;
        host->ClearCalls();
        ClearLogs();
        auto* app = engine::GameObject::Create("_QVLibraryRuna_")->AddComponent<ApplicationScene>();
        std::vector<std::string> expected = {"136:2", "14:"};
        if (!c.expect21.empty()) expected.insert(expected.begin(), c.expect21);
        EXPECT_EQ(HostCalls({ZAZidadiAction::_ACTION_VOID_MOREGAME_UPDATE, 136, 14}), expected);
        EXPECT_EQ(CountLogs(engine::LogType::Error, "ApplicationScene: no channel row"), c.errors);
        EXPECT_EQ(CountLogs(engine::LogType::Warning, "no row for the channel \"" + c.channel + "\""), c.channel == "GOOGLE_PLAY" ? 0 : 1);
        // Asked again, the same channel logs nothing more.
        CommonTemplate::OfChannel(c.channel);
        EXPECT_LE(CountLogs(engine::LogType::Warning, "no row for the channel \"" + c.channel + "\""), 1);
        engine::GameObject::DestroyImmediate(app->gameObject());
        for (auto* helper : engine::GameObject::FindObjectsOfType<BrindlecapHelper>()) engine::GameObject::DestroyImmediate(helper->gameObject());
        Step();
    }
}

} // namespace

// A scripted run as the runner replays one, into "Main" on a fresh folder of a returning player (the first
// pet has grown, so the room shows its HUD; the games are open): the room's HUD shows its buttons; a tap on the settings button opens the panel made for the host's channel and the window's
// orientation, a tap on its music button mutes, a tap on its close button closes it. The save file was
// written at the start.
TEST_F(StartRoadTest, AScriptedRunInMainOpensTheSettingsMutesAndCloses) {
    RegisterFoundationTypes();
    GameDataManager::SetPetGrowUp("pet001");
    SavedData::SetInt("GamesUnlocked", 1);
    SavedData::Save(); // in the save file, which the launch reads
    LoadLaunch();
    for (int frame = 0; frame < 900 && !MainIsActive(); ++frame) Step();
    ASSERT_TRUE(MainIsActive());
    EXPECT_TRUE(engine::Files::Exists(dir / "persistent" / SavedData::SAVED_DATA_FILE));
    Advance(1.0); // the page has seen the loading overlay go

    CommonUI* hud = CommonUI::Instance();
    ASSERT_NE(hud, nullptr);
    for (engine::GameObject* shown : {hud->settingButton.Get(), hud->gameButton.Get(), hud->animButton.Get()}) {
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->activeInHierarchy()) << shown->name();
    }
    EXPECT_FALSE(hud->homeButton->activeInHierarchy());
    EXPECT_FALSE(hud->randomBtn->activeInHierarchy());

    // A tap: a press and a release two frames later, from the next frame on.
    // The room's interface is drawn by its own camera.
    const engine::Camera* uiCamera = engine::GameObject::Find("GameUI")->GetComponent<engine::Canvas>()->worldCameraComponent();
    ASSERT_NE(uiCamera, nullptr);
    const engine::RenderCamera view = uiCamera->ToRenderCamera();
    auto tap = [this, &view](const engine::Transform* target) {
        const engine::Vector2 at = engine::RectTransformUtility::WorldToScreenPoint(&view, target->position());
        const std::string x = std::to_string(int(at.x)), y = std::to_string(int(at.y));
        const std::int64_t next = engine::Time::frameCount() + 1; // script frames count from the engine's first
        auto script = engine::InputScript::Parse(std::to_string(next) + " down " + x + " " + y + "\n" +
                                                 std::to_string(next + 2) + " up " + x + " " + y + "\n");
        ASSERT_TRUE(script);
        script->Attach(*engine::InputSystem::Current());
        Advance(1.0);
    };
    tap(hud->settingButton->transform());
    GameSettingPanelScript* panel = GameSettingUtil::_script.Get();
    ASSERT_NE(panel, nullptr) << "the settings button opened no panel";
    const CommonTemplate* row = CommonTemplate::Tem(host->settings().channel);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(panel->gameObject()->name(),
              GameSettingManager::PrefabName(false, !row->THIS_APP_ID.empty(), !row->RATE_URL.empty(),
                                             !row->URL_LIKE_US.empty(), engine::Device::IsLandscape()) +
                  "(Clone)");
    EXPECT_EQ(panel->transform()->parent(), engine::GameObject::Find("PopupUI")->transform());

    ASSERT_FALSE(RZSound2D::Mute());
    tap(panel->musicBtn->transform());
    EXPECT_TRUE(RZSound2D::Mute());
    EXPECT_EQ(panel->musicIcon->sprite, panel->mMusicOff);

    tap(panel->closeBtn->transform());
    Advance(1.0);
    EXPECT_EQ(GameSettingUtil::_script.Get(), nullptr) << "the close button left the panel open";
    EXPECT_TRUE(RZSound2D::Mute());
}
