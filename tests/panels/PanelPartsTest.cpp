// The panels' two small parts: the icon-and-label button and the loading-scene switch over test scenes.
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/templates/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "panels/IconTextButton.h"
#include "panels/LoadingSceneScript.h"

namespace {

using engine::GameObject;

class PanelPartsTest : public paneltest::PanelFixture {
protected:
    // IsLoading is static and outlives a test. Left true by a test that stops halfway, it would
    // make the next test's Load be ignored.
    void TearDown() override {
        LoadingSceneScript::IsLoading = false;
        PanelFixture::TearDown();
    }
};

TEST_F(PanelPartsTest, IconTextButtonChangesOnlyWhatItIsGiven) {
    GameObject* go = GameObject::Create("btn", popupUI);
    auto* button = go->AddComponent<IconTextButton>();
    button->icon = GameObject::Create("icon", go)->AddComponent<engine::Image>();
    auto* label = GameObject::Create("label", go)->AddComponent<engine::Text>();
    button->btnName = label;
    label->text = "before";
    label->fontSize = 21;

    auto sprite = engine::Resources::Load<engine::Sprite>("imgs/music_on");
    ASSERT_NE(sprite, nullptr);
    // The size belongs to the text: with an empty name the 40 is not applied and the label stays
    // at 21. Without an action no listener is added either.
    button->Set(sprite, "", nullptr, 40);
    EXPECT_EQ(button->icon->sprite, sprite);
    EXPECT_EQ(label->text, "before");
    EXPECT_EQ(label->fontSize, 21);
    EXPECT_EQ(go->GetComponent<Quova::MODULE::EventTriggerListener>(), nullptr);

    int clicks = 0;
    // The reverse case: a null sprite keeps the old icon, while the name is looked up as a text
    // key, so "MUSIC_NAME" shows as "Music".
    button->Set(
        nullptr, "MUSIC_NAME", [&] { ++clicks; }, 40);
    EXPECT_EQ(button->icon->sprite, sprite);
    EXPECT_EQ(label->text, "Music");
    EXPECT_EQ(label->fontSize, 40);
    Press(go);
    // The action waits 0.2 s after the release, so the count is 0 here and 1 after 0.25 s.
    EXPECT_EQ(clicks, 0);
    Advance(0.25);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PanelPartsTest, TheLoadingSceneSwitchesOnceAndThenTakesTheNextRequest) {
    int loadingScenes = 0;
    engine::SceneManager::RegisterScene("From", [](engine::Scene& s) { s.CreateObject("fromRoot"); });
    engine::SceneManager::RegisterScene("To", [](engine::Scene& s) { s.CreateObject("toRoot"); });
    // Counting how often the loading scene is built shows whether a request was really taken up or
    // dropped.
    engine::SceneManager::RegisterScene("TestLoading", [&loadingScenes](engine::Scene& s) {
        ++loadingScenes;
        GameObject* root = s.CreateObject("loadingRoot");
        root->AddComponent<engine::CanvasGroup>();
        root->AddComponent<LoadingSceneScript>();
    });
    engine::SceneManager::LoadScene("From");
    Step(2);

    LoadingSceneScript::Load("To", "TestLoading", 0.5f);
    // This request arrives while the first switch is still running and is dropped: the target
    // stays "To" and only one loading scene is built.
    LoadingSceneScript::Load("Elsewhere", "TestLoading", 0.5f);
    EXPECT_TRUE(LoadingSceneScript::IsLoading);
    EXPECT_EQ(LoadingSceneScript::TargetSceneName, "To");
    EXPECT_EQ(LoadingSceneScript::CurrentSceneName, "From");
    // A few frames are enough to build the loading scene but not to finish its 0.5 s fade, so
    // alpha is still below 1.
    Step(3);
    GameObject* overlay = GameObject::Find("loadingRoot");
    ASSERT_NE(overlay, nullptr);
    EXPECT_LT(overlay->GetComponent<engine::CanvasGroup>()->alpha, 1.0f); // fading in
    Advance(2);
    EXPECT_EQ(loadingScenes, 1);
    EXPECT_FALSE(LoadingSceneScript::IsLoading);
    // The overlay must go together with the old scene; only the target's objects may remain.
    EXPECT_EQ(GameObject::Find("loadingRoot"), nullptr);
    EXPECT_EQ(GameObject::Find("fromRoot"), nullptr);
    EXPECT_NE(GameObject::Find("toRoot"), nullptr);
    EXPECT_EQ(engine::SceneManager::activeScene()->name(), "To");

    LoadingSceneScript::Load("From", "TestLoading", 0);
    EXPECT_TRUE(LoadingSceneScript::IsLoading);
    Advance(1.5);
    EXPECT_EQ(loadingScenes, 2);
    EXPECT_NE(GameObject::Find("fromRoot"), nullptr);
    EXPECT_FALSE(LoadingSceneScript::IsLoading);

    // A loading scene that cannot load is said, and does not block the next switch.
    failOnErrorLogs = false;
    LoadingSceneScript::Load("To", "NoSuchLoading", 0);
    // The flag has to be down again straight after the failed call, because Load ignores requests
    // while it is up.
    EXPECT_FALSE(LoadingSceneScript::IsLoading);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "NoSuchLoading"), 2); // the engine's line and ours
    LoadingSceneScript::Load("To", "TestLoading", 0);
    Advance(1.5);
    // The failed request built no loading scene, so the count moves from 2 to 3 only.
    EXPECT_EQ(loadingScenes, 3);
    EXPECT_NE(GameObject::Find("toRoot"), nullptr);
}

} // namespace
