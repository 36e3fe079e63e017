/*
 * Tests scene loading and unloading: when a request takes effect, which objects survive it and how
 * a task waits for it. The fixture registers three scenes whose builders each make one root with a
 * QuietProbe, so the journal shows objects being made and destroyed, while events collects the
 * manager's loaded and unloaded callbacks. A request for a known scene waits for a Step to apply
 * it, longer if activation is held; an unknown name fails at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Probe.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/task/Task.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::LoadSceneMode;
using engine::SceneManager;
using scenetest::journal;
using scenetest::QuietProbe;

struct Scenes : testsupport::EngineFixture {
    std::vector<std::string> events;
    void SetUp() override {
        EngineFixture::SetUp();
        journal().lines.clear();
        for (const char* name : {"Main", "Loading", "p002_jump"}) {
            // The builder runs later, when a load is applied, so it captures its own string by
            // value. For "Main" it makes "MainRoot" with a probe labelled "Main".
            std::string n = name;
            SceneManager::RegisterScene(n, [n](engine::Scene& s) {
                s.CreateObject(n + "Root")->AddComponent<QuietProbe>(n);
            });
        }
        SceneManager::sceneLoaded().Add([this](engine::Scene& s, LoadSceneMode m) {
            events.push_back("loaded:" + s.name() + (m == LoadSceneMode::Single ? ":single" : ":additive"));
        });
        SceneManager::sceneUnloaded().Add([this](const std::string& n) { events.push_back("unloaded:" + n); });
    }
};

TEST_F(Scenes, SingleLoadAppliesAtTheFrameBoundaryAndKeepsOnlyKeptObjects) {
    GameObject* boot = GameObject::Create("Boot");
    boot->AddComponent<QuietProbe>("Boot");
    GameObject::DontDestroyOnLoad(boot);
    GameObject::Create("stray")->AddComponent<QuietProbe>("stray");
    // Drops the Awake lines of Boot and stray, so the next Take shows what the load alone did.
    journal().Take();

    auto op = SceneManager::LoadSceneAsync("Main");
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(GameObject::Find("MainRoot"), nullptr);
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    // The order matters: the old scene's objects are destroyed before the new scene is built. Boot
    // has no line because it was moved to the kept scene.
    EXPECT_EQ(journal().Take(), "stray.OnDestroy Main.Awake");
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded:Untitled", "loaded:Main:single"}));
    EXPECT_EQ(SceneManager::activeScene()->name(), "Main");
    EXPECT_NE(GameObject::Find("Boot"), nullptr);
    EXPECT_EQ(GameObject::Find("Boot")->scene(), engine().keptScene());
    // One probe on Boot and one on MainRoot; stray's is gone.
    EXPECT_EQ(GameObject::FindObjectsOfType<QuietProbe>().size(), 2u);

    // Loading the current scene reloads it.
    SceneManager::LoadScene("Main");
    Step();
    EXPECT_EQ(journal().Take(), "Main.OnDestroy Main.Awake");
}

TEST_F(Scenes, AdditiveOverlayKeptObjectOutlivesTheNextSingleLoad) {
    SceneManager::LoadScene("Main");
    Step();
    auto overlay = SceneManager::LoadSceneAsync("Loading", LoadSceneMode::Additive);
    Step();
    ASSERT_TRUE(overlay->isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::activeScene()->name(), "Main"); // additive does not take over
    // Moves the root out of "Loading", which leaves that scene loaded but empty.
    GameObject::DontDestroyOnLoad(GameObject::Find("LoadingRoot"));
    events.clear();
    journal().Take();

    SceneManager::LoadScene("p002_jump");
    Step();
    // No "Loading.OnDestroy" here: the scene is unloaded, but its root no longer belongs to it.
    EXPECT_EQ(journal().Take(), "Main.OnDestroy p002_jump.Awake");
    // The emptied "Loading" scene went too, while its kept root lives on.
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded:Loading", "unloaded:Main", "loaded:p002_jump:single"}));
    EXPECT_NE(GameObject::Find("LoadingRoot"), nullptr);
    // Takes effect within the call, so the journal has the line without a Step.
    GameObject::DestroyImmediate(GameObject::Find("LoadingRoot"));
    EXPECT_EQ(journal().Take(), "Loading.OnDestroy");
}

TEST_F(Scenes, RootsMadeWhileBuildingBelongToTheSceneBeingBuilt) {
    // This builder ignores the scene it is handed and calls GameObject::Create, so the root's
    // scene shows which one Create picks during a build.
    SceneManager::RegisterScene("Overlay", [](engine::Scene&) { GameObject::Create("overlayRoot"); });
    SceneManager::LoadScene("Main");
    SceneManager::LoadScene("Overlay", LoadSceneMode::Additive);
    // One Step applies both requests in the order they were made; the other way round, the single
    // load of "Main" would throw the overlay out again.
    Step();
    EXPECT_EQ(GameObject::Find("overlayRoot")->scene()->name(), "Overlay");
    EXPECT_EQ(GameObject::Create("later")->scene()->name(), "Main"); // the active scene again
}

TEST_F(Scenes, UnloadAndUnknownNamesAndRequestsFromTasks) {
    SceneManager::LoadScene("Main");
    SceneManager::LoadScene("Loading", LoadSceneMode::Additive);
    Step();
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    // Holds a handle and not a raw pointer, since it is tested after the unload has destroyed the
    // object.
    engine::ObjectHandle overlay = GameObject::Find("LoadingRoot");
    auto unload = SceneManager::UnloadSceneAsync("Loading");
    Step();
    EXPECT_TRUE(unload->isDone());
    EXPECT_FALSE(overlay);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    // "Main" is the one scene left by now, so this request is refused when the Step comes to apply
    // it.
    auto last = SceneManager::UnloadSceneAsync("Main");
    Step();
    EXPECT_TRUE(last->failed()); // the last scene stays
    EXPECT_EQ(CountLogs(engine::LogType::Error, "last loaded scene"), 1);

    // No Step follows: an unregistered name ends the operation inside the call, both done and
    // failed.
    auto unknown = SceneManager::LoadSceneAsync("NoSuchScene");
    EXPECT_TRUE(unknown->isDone());
    EXPECT_TRUE(unknown->failed());
    EXPECT_EQ(CountLogs(engine::LogType::Error, "NoSuchScene"), 1);
    EXPECT_FALSE(SceneManager::IsBuildScene("NoSuchScene"));
    EXPECT_TRUE(SceneManager::IsBuildScene("p002_jump"));
    failOnErrorLogs = false;
}

// A kept switcher that waits for its load the way the loading overlay does.
struct Switcher : engine::Component {
    // Not owned. It points at a local of the test, which has to outlive every resume of Switch.
    std::vector<std::string>* log;
    explicit Switcher(std::vector<std::string>* l) : log(l) {}
    // target is taken by value because the coroutine reads it after its first suspension, when a
    // caller's temporary string would already be gone.
    engine::Task Switch(std::string target) {
        co_await engine::WaitForSeconds(0);
        auto op = SceneManager::LoadSceneAsync(target);
        co_await op;
        log->push_back("switched@" + std::to_string(engine::Time::frameCount()) + ":" + SceneManager::activeScene()->name());
    }
};

TEST_F(Scenes, TasksAwaitSceneLoadsAndHeldActivation) {
    GameObject* go = GameObject::Create("switcher");
    // The single load of "Main" would otherwise destroy the switcher while its own task is waiting
    // for that load.
    GameObject::DontDestroyOnLoad(go);
    std::vector<std::string> log;
    auto* s = go->AddComponent<Switcher>(&log);
    s->StartCoroutine(s->Switch("Main"));
    Step(); // the zero wait ends: the load is asked for in frame 1, applied at its end
    EXPECT_TRUE(log.empty());
    Step(); // the task sees the finished load in the next tasks stage
    EXPECT_EQ(log, (std::vector<std::string>{"switched@2:Main"}));

    auto held = SceneManager::LoadSceneAsync("p002_jump");
    // Has to be set before the next Step, which would otherwise apply the load at its end.
    held->allowSceneActivation = false;
    Step(3);
    // Three frames pass and the load still waits at 0.9, with the old scene active. Once
    // activation is allowed, a single Step finishes it.
    EXPECT_FALSE(held->isDone());
    EXPECT_FLOAT_EQ(held->progress(), 0.9f);
    EXPECT_EQ(SceneManager::activeScene()->name(), "Main");
    held->allowSceneActivation = true;
    Step();
    EXPECT_TRUE(held->isDone());
    EXPECT_EQ(SceneManager::activeScene()->name(), "p002_jump");
}

} // namespace
