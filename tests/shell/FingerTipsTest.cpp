// Finger hints on hint templates written to a temporary resources folder; the click hint's hand gets a
// rig made in code with a 0.5 s "aniClick".
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/LoadPattern.h"
#include "content/ResourcesManager.h"
#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "shell/DataManager.h"
#include "shell/FingerTips.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"
#include "world/TestRigs.h"

namespace {

using engine::GameObject;
using engine::Json;
using engine::Vector3;

// Builds the smallest tree the tests need: a root whose component type equals its name, a "hand"
// below it and a "rig" below that. The rig carries no skeleton data, so a test that depends on an
// animation's length must assign some.
Json HintTemplate(const char* name) {
    const Json rig = {{"name", "rig"}, {"components", Json::array({{{"type", "SkeletonAnimation"}}})}};
    return {{"name", name},
            {"components", Json::array({{{"type", name}}})},
            {"children", Json::array({{{"name", "hand"}, {"children", Json::array({rig})}}})}};
}

// Points the static resource settings at a temporary folder for each test and puts them back
// afterwards, so hints load from templates written here.
class FingerTips : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The folder, load pattern and game folder name are set before the first Template call, so
        // that the files are written and later loaded under the same settings.
        engine::Folders::SetResources(resources.Path());
        ResourcesManager::LoadPattern = std::make_shared<OriginalResourcesLoadPattern>();
        ResourcesManager::SetGameFolderName("PetHouse");
        // Cached resources could otherwise stand in for the files this test is about to write.
        engine::Resources::ClearCache();
        Template("Prefab/fingerTip/FingerTipPanel", {{"name", "FingerTipPanel"}});
        for (const char* name : {"FingerClickTip", "FingerMoveTip", "FingerZoomInTip"})
            Template(std::string("Prefab/fingerTip/") + name, HintTemplate(name));
        parent = GameObject::Create("Page");
    }
    void TearDown() override {
        // These settings are static and outlive the fixture, so each is put back by hand.
        ResourcesManager::LoadPattern = std::make_shared<DefaultLoadPattern>();
        ResourcesManager::SetGameFolderName("");
        DataManager::GetInstance()->ClearGlobleData();
        GameFixture::TearDown();
        // The temporary folder goes away with the fixture, so nothing loaded from it should stay
        // cached.
        engine::Resources::ClearCache();
        engine::Folders::ResetToDefaults();
    }
    void Template(const std::string& relative, const Json& doc) {
        const auto at = resources.Path() /
            ResourcesManager::ResourcesPathOf(ResourcesManager::SUBGAME_RESOURCES_DIRECTORY + relative);
        // A failed ASSERT leaves only this helper, not SetUp; the loop there still goes on to the
        // next template with the failure recorded.
        ASSERT_TRUE(engine::Files::WriteText(at.string() + ".prefab", doc.dump()));
    }
    // Looks at the panel's direct children only. With no panel in the scene the loop condition
    // fails at once and the answer is 0. The scene object is called "FingerTipPnl", although its
    // template is named "FingerTipPanel".
    int Count(const char* name) const {
        GameObject* panel = GameObject::Find("FingerTipPnl");
        int n = 0;
        for (std::size_t i = 0; panel && i < panel->childCount(); ++i) n += panel->GetChild(i)->name() == name;
        return n;
    }
    testsupport::TempDir resources;
    GameObject* parent = nullptr;
};

TEST_F(FingerTips, ClickHintTapsThreeTimesWaitsAndTapsAgainAndAReplayLeavesOne) {
    FingerTipHelper::PlayFingerClickTip(parent, {1, 2, 0}, 0.5f, 3);
    // Played twice on the same parent on purpose: the second call replaces the first hint, and its
    // 1 s start delay is the one that the tap times below follow.
    GameObject* go = FingerTipHelper::PlayFingerClickTip(parent, {1, 2, 0}, 1.0f, 3);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(Count("FingerClickTip"), 1);
    auto* rig = go->GetComponentInChildren<engine::SkeletonAnimation>(true);
    testrigs::RigSpec spec;
    spec.name = "hand";
    spec.animations = {{"aniClick", 0.5f}};
    // Assigned before the first Step so that the hint can pick up the 0.5 s length of "aniClick",
    // which then sets the spacing of its taps.
    rig->skeletonDataAsset = engine::SkeletonDataAsset::FromData(testrigs::MakeRig(spec));
    std::vector<float> taps;
    auto* tip = go->GetComponent<FingerClickTip>();
    tip->SetStartTipAction([&taps] { taps.push_back(engine::Time::time()); });
    // Taken before the Step, so the tap times include that extra frame; the 0.05 s tolerance,
    // three frames of 1/60 s, covers it.
    const float t0 = engine::Time::time();
    Step();
    EXPECT_FLOAT_EQ(tip->_animDuration, 0.5f);
    GameObject* hand = rig->gameObject()->parent();
    ASSERT_NE(hand, nullptr);
    EXPECT_FALSE(hand->activeSelf());

    // Lands inside the first tap, which runs from 1.0 to 1.5 s; during the start delay the hand
    // was hidden.
    Advance(1.25);
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_EQ(go->transform()->localPosition(), (Vector3{1, 2, 0}));
    Advance(1.5); // three taps of one animation length each are over
    EXPECT_FALSE(hand->activeSelf());
    Advance(4);
    // Has to be fatal, because the loop below indexes six entries.
    ASSERT_EQ(taps.size(), 6u);
    // After the 1 s delay the taps start at 1.0, 1.5 and 2.0. The third ends at 2.5, a 3 s wait
    // follows, and the next round starts at 5.5.
    const float want[] = {1.0f, 1.5f, 2.0f, 5.5f, 6.0f, 6.5f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(taps[i] - t0, want[i], 0.05f) << "tap " << i;

    FingerTipHelper::StopFingerClickTip(parent);
    EXPECT_EQ(Count("FingerClickTip"), 0);
    // Without the stop, a seventh tap would come about 10 s after the start. This runs to about
    // 11.75 s, so an unchanged count proves the hint has ended.
    Advance(5);
    EXPECT_EQ(taps.size(), 6u);
    FingerTipHelper::StopFingerClickTip(parent); // none left: nothing
}

// A hand drawn in room units inside a screen canvas (a page's button) would be a pixel wide: there the
// panel takes the canvas's pixels per unit, on the screen or in front of a camera alike. Beside a pet
// in the room, or on a canvas placed in the world, it keeps the room's units.
TEST_F(FingerTips, APanelInsideAScreenCanvasMeasuresItsHandsInTheCanvasPixelsPerUnit) {
    // The world canvas also has 64 pixels per unit yet expects a scale of 1, so the render mode
    // decides, not the mere presence of a canvas. In the first case the mode is unused.
    struct Case {
        const char* what;
        bool canvas;
        engine::RenderMode mode;
        float want;
    } cases[] = {
        {"a pet in the room", false, engine::RenderMode::ScreenSpaceOverlay, 1.0f},
        {"a button on a screen canvas", true, engine::RenderMode::ScreenSpaceOverlay, 64.0f},
        {"a button on a camera's canvas", true, engine::RenderMode::ScreenSpaceCamera, 64.0f},
        {"a sign on a canvas in the world", true, engine::RenderMode::WorldSpace, 1.0f},
    };
    for (const Case& c : cases) {
        GameObject* holder = GameObject::Create(std::string("Holder ") + c.what);
        GameObject* button = holder;
        if (c.canvas) {
            auto* canvas = holder->AddComponent<engine::Canvas>();
            canvas->renderMode = c.mode;
            canvas->referencePixelsPerUnit = 64.0f;
            if (c.mode == engine::RenderMode::ScreenSpaceCamera) canvas->SetWorldCamera(engine::RenderCamera{});
            // The canvas sits on the holder, not on the button handed to the hint, so the scale
            // has to be found from above the button.
            button = GameObject::Create("Next");
            button->AddComponent<engine::RectTransform>();
            button->transform()->SetParent(holder->transform(), false);
        }
        GameObject* hint = FingerTipHelper::PlayFingerClickTip(button, {0, 0, 0}, 1.0f, 6);
        ASSERT_NE(hint, nullptr) << c.what;
        GameObject* panel = hint->parent();
        ASSERT_NE(panel, nullptr) << c.what;
        EXPECT_EQ(panel->transform()->localScale(), (Vector3{c.want, c.want, c.want})) << c.what;
        // A second hint reuses the panel and its scale.
        EXPECT_EQ(FingerTipHelper::PlayFingerClickTip(button, {0, 0, 0}, 1.0f, 6)->parent(), panel) << c.what;
    }
}

TEST_F(FingerTips, SlideTakesDistanceOverSpeedAndThePanelHidesWithoutStopping) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    b->transform()->SetPosition({6, 0, 0});
    // The hand covers 6 units at 3 units per second, so one slide takes 2 s, with no start delay
    // and a 1 s rest between slides.
    GameObject* go = FingerTipHelper::PlayFingerMoveTip(parent, a, b, 0, 1, 3);
    ASSERT_NE(go, nullptr);
    int slides = 0;
    go->GetComponent<FingerMoveTip>()->SetStartTipAction([&slides] { ++slides; });
    b->transform()->SetPosition({6, 0, 0});
    Step();
    Advance(1.9);
    EXPECT_EQ(slides, 1);
    // After 1.9 s the hand should be near 3 * 1.9 = 5.7, hence the bounds 5.5 and 6.
    EXPECT_LT(go->transform()->position().x, 6.0f);
    EXPECT_GT(go->transform()->position().x, 5.5f);
    Advance(0.2);
    // At 2.1 s the slide is over and the hand rests on the target until the next one starts at 3
    // s.
    EXPECT_NEAR(go->transform()->position().x, 6.0f, 1e-4);
    // Hidden with the panel, still counting; shown again it goes on.
    FingerTipHelper::HideFingerTipPanel(parent);
    EXPECT_FALSE(go->activeInHierarchy());
    Advance(3);
    // By 5.1 s the second slide, begun at 3 s, has started while the panel was hidden; a third is
    // not due until 6 s.
    EXPECT_EQ(slides, 2);
    FingerTipHelper::ShowFingerTipPnl(parent);
    EXPECT_TRUE(go->activeInHierarchy());
    FingerTipHelper::StopFingerMoveTip(parent);
    EXPECT_EQ(Count("FingerMoveTip"), 0);
}

TEST_F(FingerTips, UiSlideShowsOncePerKeyPerRun) {
    // A static switch shared by the hints, so it is set back to true at the end of the test.
    TipActionBase::isWgui = false;
    EXPECT_NE(FingerTipHelper::PlayUiFingerMoveTip(parent, {1, 1, 0}, "milk", 0), nullptr);
    EXPECT_EQ(FingerTipHelper::PlayUiFingerMoveTip(parent, {1, 1, 0}, "milk", 0), nullptr);
    EXPECT_EQ(Count("FingerMoveTip"), 0); // the refused play still stopped the old one
    EXPECT_NE(FingerTipHelper::PlayUiFingerMoveTip(parent, {1, 1, 0}, "", 0), nullptr);
    EXPECT_NE(FingerTipHelper::PlayUiFingerMoveTip(parent, {1, 1, 0}, "", 0), nullptr);
    // Two plays in a row leave a single hint, since the later one replaces the earlier.
    EXPECT_EQ(Count("FingerMoveTip"), 1);
    GameObject* marker = GameObject::Find("UIFingerTipStart");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->parent()->name(), "Screen_Right");
    // The start marker is placed relative to the "Screen_Right" object, half a unit to its left.
    EXPECT_EQ(marker->transform()->localPosition(), (Vector3{-0.5f, 0, 0}));
    TipActionBase::isWgui = true;
}

} // namespace
