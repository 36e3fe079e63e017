// The scene switch through the real "Loading" overlay of the built content, between pages registered in
// code: one switch at a time, reloads, the wait, the channel's overlay variant, what a switch clears,
// and the two fault forms (an overlay without a fade, a target that cannot load).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ShellFixture.h"
#include "SoundManagerScope.h"
#include "app_frame/RZApplication.h"
#include "app_frame/RZSound2D.h"
#include "engine/audio/AudioTypes.h"
#include "engine/platform/Folders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/GameUtil.h"
#include "shell/LoadingScene.h"
#include "shell/PopupWindowBase.h"

namespace {

using engine::GameObject;

class SceneSwitch : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        shelltest::ShellFixture::SetUp();
        shelltest::StartSoundManager();
        LoadingScene::IsLoading = false;
        LoadingScene::Register();
        for (const char* page : {"PageA", "PageB"}) {
            engine::SceneManager::RegisterScene(page, [this, page](engine::Scene&) {
                ++built[page];
                GameObject::Create(std::string(page) + "Root");
            });
        }
        engine::SceneManager::LoadScene("PageA");
        Step();
        built.clear();
    }
    void TearDown() override {
        LoadingScene::IsLoading = false;
        shelltest::StopSoundManager();
        shelltest::ShellFixture::TearDown();
    }
    // Frames until the switch is over (at most `limit`).
    int RunSwitch(int limit = 600) {
        int frames = 0;
        while (LoadingScene::IsLoading && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }
    static std::string Active() { return engine::SceneManager::activeScene()->name(); }
    std::map<std::string, int> built;
};

TEST_F(SceneSwitch, OneSwitchAtATimeThroughTheOverlay) {
    LoadingScene::GotoScene("PageB");
    LoadingScene::GotoScene("PageA"); // dropped: a switch is under way
    EXPECT_TRUE(LoadingScene::IsLoading);
    Step(2);
    GameObject* overlay = GameObject::Find("Loading");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(GameObject::Find("content") != nullptr);
    EXPECT_EQ(GameObject::Find("huaweiContent"), nullptr); // another channel's variant stays hidden
    EXPECT_EQ(GameObject::Find("HealthNoticeHome"), nullptr);
    const int frames = RunSwitch();
    EXPECT_FALSE(LoadingScene::IsLoading);
    EXPECT_GE(frames, 60); // the one-second wait
    EXPECT_EQ(built["PageB"], 1);
    EXPECT_EQ(built["PageA"], 0);
    EXPECT_EQ(Active(), "PageB");
    Step();
    EXPECT_EQ(GameObject::Find("Loading"), nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);

    // The current page again reloads it; with no wait the target follows the fade-in at once.
    LoadingScene::GotoScene("PageB", "loading", 0);
    EXPECT_LT(RunSwitch(), 10);
    EXPECT_EQ(built["PageB"], 2);
}

TEST_F(SceneSwitch, ASwitchClearsPopupsTheMarkerAndEffectsButNotMusic) {
    GameUtil::qvPopupCount = 2;
    GameObject* held = GameObject::Create("Held");
    Custom::EventTriggerListener::Get(held)->OnPointerDown(nullptr);
    ASSERT_EQ(Custom::EventTriggerListener::currentSelectedGameObject(), held);
    SoundBaseInfo music;
    music.key = "BGM:001";
    music.Name = "titlesound";
    music.Volume = 1;
    RZSound2D::PlayBackground(music);
    SoundBaseInfo effect;
    effect.key = "Main:900";
    effect.Name = "titlesound";
    effect.Volume = 1;
    RZSound2D::PlaySoundEffect(effect);
    Step();
    ASSERT_TRUE(RZSound2D::IsPlaySoundEffect("Main:900"));
    host->ClearCalls();

    LoadingScene::GotoScene("PageB");
    EXPECT_EQ(GameUtil::qvPopupCount, 0);
    EXPECT_EQ(Custom::EventTriggerListener::currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(RZSound2D::IsPlaySoundEffect("Main:900"));
    EXPECT_EQ(PopupWindowBase::GetOpenedWindCount(), 0);
    RunSwitch();
    EXPECT_EQ(RZSound2D::LastPlayingBgMusicName(), "titlesound");
    for (const auto& call : host->calls()) EXPECT_NE(call.action, 13) << "no banner call on a switch";
}

TEST_F(SceneSwitch, TheFaultFormsEndTheSwitch) {
    failOnErrorLogs = false;
    // A target that cannot load: logged, the overlay goes and the page stays.
    LoadingScene::GotoScene("Nowhere", "loading", 0);
    RunSwitch();
    EXPECT_FALSE(LoadingScene::IsLoading);
    Step();
    EXPECT_EQ(GameObject::Find("Loading"), nullptr);
    EXPECT_EQ(Active(), "PageA");
    EXPECT_EQ(CountLogs(engine::LogType::Error, "LoadingScene: the scene Nowhere cannot be loaded"), 1);

    // An overlay without a fade acts as an instant fade.
    engine::SceneManager::RegisterScene("Loading", [](engine::Scene&) {
        GameObject::Create("Loading")->AddComponent<LoadingScene>();
    });
    LoadingScene::GotoScene("PageB", "loading", 0);
    RunSwitch();
    EXPECT_FALSE(LoadingScene::IsLoading);
    EXPECT_EQ(Active(), "PageB");
    EXPECT_EQ(CountLogs(engine::LogType::Error, "需要在此处挂上 LoadingFade 接口来实现切场景动画!"), 1);
}

// Without an overlay to end it, a switch must not stay under way: the next one goes through.
TEST_F(SceneSwitch, AnOverlayThatCannotLoadLeavesTheNextSwitchFree) {
    failOnErrorLogs = false;
    engine::SceneManager::RegisterScene("Loading", nullptr); // no overlay scene at all
    LoadingScene::GotoScene("PageB", "loading", 0);
    EXPECT_FALSE(LoadingScene::IsLoading);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "LoadingScene: the overlay scene Loading cannot be loaded"), 1);

    // The overlay registered, but its built-in scene missing: the empty overlay ends the switch.
    LoadingScene::Register();
    const auto resources = engine::Folders::resources();
    engine::Folders::SetResources(dir / "no-resources");
    LoadingScene::GotoScene("PageB", "loading", 0);
    Step(2);
    EXPECT_FALSE(LoadingScene::IsLoading);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "LoadingScene: no built-in scene Loading"), 1);
    engine::Folders::SetResources(resources);
}

} // namespace
