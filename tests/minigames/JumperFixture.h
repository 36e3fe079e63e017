#pragma once
// The jumper on the shipped content: the packages installed once for the suite, the sound manager, the
// tracking client writing to memory, a fresh save store and a fixed random seed per test. Load() opens
// the scene "p002_jump" as the game does; Bare() makes a controller that only builds rows (inactive,
// so no page starts), for the grid's own rules. Touch() injects a finger through the engine's input
// queue.
#include <gtest/gtest.h>

#include "../economy/HudFixture.h"
#include "JumperAutopilot.h"
#include "content/SceneResourcesManager.h"
#include "engine/core/Random.h"
#include "engine/platform/Device.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneManager.h"
#include "minigames/JumperControllerV2.h"
#include "shell/AbTest.h"
#include "shell/LoadingScene.h"
#include "shell/SavedData.h"

namespace jumpertest {

class JumperFixture : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        if (HasFatalFailure()) return;
        SavedData::Clear();
        SavedData::ResetForTests();
        LoadingScene::IsLoading = false;
        LoadingScene::Register();
        AbTest::curGroup = AbTest::ABTestGroup::AGroup;
        engine::Random::SeedShared(seed);
        m_screen = {engine::Device::screenWidth(), engine::Device::screenHeight()};
        engine::Device::SetScreen(1334, 750, 160);
    }
    void TearDown() override {
        engine::Device::SetScreen(m_screen.first, m_screen.second, 160);
        LoadingScene::IsLoading = false;
        AbTest::curGroup = AbTest::ABTestGroup::None;
        SavedData::Clear();
        SavedData::ResetForTests();
        HudFixture::TearDown();
    }

    // The scene as the game opens it, at a saved level and with the platform kinds unlocked so far.
    JumperControllerV2* Load(int level = 0, int introduced = 0) {
        SavedData::SetInt(JumperControllerV2::kLevelKey, level);
        SavedData::SetInt(JumperControllerV2::kPlatformsKey, introduced);
        // The page's save driver reads the store from its file when it first starts.
        SavedData::Save();
        // Seeded again as the page's scene arrives: whatever the scene left behind drew on the way out
        // (the room with a new prize, say) does not change the run.
        engine::Random::SeedShared(seed);
        const auto listener = engine::SceneManager::sceneLoaded().Add([this](engine::Scene& scene, engine::LoadSceneMode) {
            if (scene.name() == JumperControllerV2::kSceneName) engine::Random::SeedShared(seed);
        });
        SceneResourcesManager::LoadSceneAsync(JumperControllerV2::kSceneName, nullptr, engine::LoadSceneMode::Single);
        Step(3);
        engine::SceneManager::sceneLoaded().Remove(listener);
        return JumperControllerV2::instance();
    }

    // A controller that only makes rows: the scene's values, no page, no pet.
    JumperControllerV2* Bare(int level, int introduced, int checkpoint) {
        engine::GameObject* go = engine::GameObject::Create("bare", nullptr, false);
        auto* c = go->AddComponent<JumperControllerV2>();
        c->gridHeight = 10;
        c->repositionDistance = 60;
        c->jumperLevel = level;
        c->introducedPlatforms = introduced;
        c->checkpointIndex = checkpoint;
        c->FillTemplatePaths();
        c->StartGrid();
        return c;
    }

    // A finger down this frame and up the next, at a screen position.
    void Touch(engine::Vector2 at) {
        engine::InputEvent down;
        down.kind = engine::InputEvent::Kind::TouchDown;
        down.fingerId = 1;
        down.position = at;
        engine::InputSystem::Current()->Queue(down);
        Step();
        engine::InputEvent up = down;
        up.kind = engine::InputEvent::Kind::TouchUp;
        engine::InputSystem::Current()->Queue(up);
        Step();
    }

    static int PathSide(JumperControllerV2* c) { return jumpertest::PathSide(c); }

    // 0 plain, 1 collapsing, 2 cracked, 3 false: what each template makes.
    static int Kind(const JumperPlatformV2* p) { return p->isFake ? 3 : p->isBroken ? 2
                                                     : p->isCollapsing              ? 1
                                                                                    : 0; }

    std::uint64_t seed = 20261228;

private:
    std::pair<int, int> m_screen;
};

} // namespace jumpertest
