#include "LaunchFixture.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "app_frame/CoroutineManager.h"
#include "app_frame/GameManager.h"
#include "app_frame/GameResourceManager.h"
#include "engine/scene/GameObject.h"

namespace {

class FacadesTest : public LaunchFixture {
protected:
    void TearDown() override {
        CoroutineManager::Release();
        LaunchFixture::TearDown();
    }
    CoroutineRunner* Runner() { return CoroutineManager::Instance()->Hoster(); }

    std::vector<std::string> calls;
    CoroutineRunner::Action Record(std::string what) {
        return [this, what] { calls.push_back(what); };
    }
};

TEST_F(FacadesTest, QueuesAdvanceOneActionAFrameAndTheImmediateQueueDrains) {
    CoroutineManager& manager = *CoroutineManager::Instance();
    engine::GameObject* runnerObject = engine::GameObject::Find("CoroutineRunner");
    ASSERT_NE(runnerObject, nullptr);
    EXPECT_EQ(runnerObject->GetComponent<CoroutineRunner>(), manager.Hoster());
    EXPECT_EQ(runnerObject->scene(), engine::Engine::Current().keptScene());

    // A queue made by a queued action waits for the next frame.
    manager.QueueAction("a", [this, &manager] {
        calls.push_back("a1");
        manager.QueueAction("c", Record("c1"));
    });
    for (const char* item : {"a2", "a3"}) manager.QueueAction("a", Record(item));
    manager.QueueAction("b", nullptr); // taken and skipped
    for (const char* item : {"b2", "b3"}) manager.QueueAction("b", Record(item));
    // Immediate work appended by immediate work runs in the same frame.
    manager.ImmediateAction(Record("i1"));
    manager.ImmediateAction([this, &manager] {
        calls.push_back("i2");
        manager.ImmediateAction(Record("i3"));
    });
    manager.ClearQueue("");
    manager.ClearQueue("nowhere");

    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"i1", "i2", "i3", "a1"}));
    EXPECT_EQ(Runner()->QueuedCount("b"), 2u);
    calls.clear();
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b2", "c1"}));
    calls.clear();
    manager.ClearQueue("b");
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a3"}));
    calls.clear();
    Step();
    EXPECT_TRUE(calls.empty());
}

TEST_F(FacadesTest, ReadyMadeTasksKeepTheirPace) {
    CoroutineManager& manager = *CoroutineManager::Instance();
    // An empty list ends at once.
    EXPECT_FALSE(manager.DoAction(CoroutineRunner::ActionList{}).isRunning());

    // One a frame, the first at once; actions added to the shared list while it runs are taken.
    auto list = std::make_shared<CoroutineRunner::ActionList>();
    list->push_back(Record("1"));
    list->push_back([this, list] {
        calls.push_back("2");
        list->push_back(Record("3"));
    });
    engine::TaskHandle oneByOne = Runner()->StartCoroutine(CoroutineRunner::ActionOneByOne(list));
    EXPECT_EQ(calls, (std::vector<std::string>{"1"}));
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"1", "2"}));
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"1", "2", "3"}));
    Step();
    EXPECT_FALSE(oneByOne.isRunning());
    list->clear(); // the list refers to its own action
    calls.clear();

    // Half a second apart; the task ends after the wait behind the last action.
    engine::TaskHandle delayed = manager.DoActionWithDelay({Record("x"), Record("y")}, 0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"x"}));
    Advance(0.4);
    EXPECT_EQ(calls.size(), 1u);
    Advance(0.2);
    EXPECT_EQ(calls, (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(delayed.isRunning());
    Advance(0.5);
    EXPECT_FALSE(delayed.isRunning());
    calls.clear();

    // Repeats while the action answers true; every call a second apart.
    int repeats = 0;
    manager.DoAction(CoroutineRunner::InfiniteDoOneAction([&repeats] { return ++repeats < 3; }, 1.0f));
    Advance(0.9);
    EXPECT_EQ(repeats, 0);
    Advance(5.0);
    EXPECT_EQ(repeats, 3);
    manager.DoAction(CoroutineRunner::DelayBetweenActions(Record("before"), 0.25f, Record("after")));
    manager.DoAction(CoroutineRunner::ActionAfterDelay<int>([this](int n) { calls.push_back(std::to_string(n)); }, 0.25f, 7));
    EXPECT_EQ(calls, (std::vector<std::string>{"before"}));
    Advance(0.3);
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "after", "7"}));

    // After Dispose the runner is gone and work is dropped, not run.
    manager.Dispose();
    Step();
    EXPECT_EQ(manager.Hoster(), nullptr);
    EXPECT_NE(engine::GameObject::Find("CoroutineRunner"), nullptr);
    EXPECT_TRUE(manager.DoAction(CoroutineRunner::ActionList{Record("late")}).isNone());
    Step();
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(FacadesTest, TheLoaderHandsOverTheFinishedRequestEvenWhenItFailed) {
    ASSERT_TRUE(engine::Files::WriteText(dir / "hello.txt", "hello"));
    std::vector<std::string> bodies;
    auto onDone = [&bodies](const engine::HttpOperation& op) {
        bodies.push_back(op.response().succeeded() ? op.response().body : "failed");
    };
    CoroutineManager& manager = *CoroutineManager::Instance();
    manager.DoAction(CoroutineRunner::WWWLoader("file://" + (dir / "hello.txt").generic_string(), onDone));
    manager.DoAction(CoroutineRunner::WWWLoader("file://" + (dir / "absent.txt").generic_string(), onDone));
    // The request runs on the client's worker: give it real time between frames.
    for (int i = 0; i < 400 && bodies.size() < 2; ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies, (std::vector<std::string>{"failed", "hello"}));
}

// A sub-game starts through its package: the callback comes one frame after the launch ended,
// ready or failed.
TEST_F(FacadesTest, GameManagerRelaunchesTheSubGameAndReportsAFrameLater) {
    failOnErrorLogs = false;
    struct Case {
        const char* game;
        bool ready;
    };
    for (const Case& c : {Case{"pet", true}, Case{"zoo", false}}) {
        SCOPED_TRACE(c.game);
        int started = 0;
        GameManager* manager = GameManager::Instance();
        ASSERT_NE(manager, nullptr);
        manager->OnStartGameCallback = [&started] { ++started; };
        manager->StartGame(c.game);
        EXPECT_EQ(ResourcesManager::SUBGAME_RESOURCES_DIRECTORY, std::string("Assets/Game/") + c.game + "/");
        ASSERT_TRUE(StepUntil([] { return package_managers::SubGame()->WaitForLaunch(); }));
        EXPECT_EQ(package_managers::SubGame()->IsReady, c.ready);
        EXPECT_EQ(package_managers::SubGame()->GamePackName, c.game);
        EXPECT_EQ(started, 0);
        Step(2);
        EXPECT_EQ(started, 1);
    }
}

TEST_F(FacadesTest, GameResourcePathsLookUnderTheInstalledRoot) {
    const std::string root = (dir / "persistent").generic_string() + "/AssetBundle/";
    EXPECT_EQ(GameResourceManager::RES_ROOT(), root);
    EXPECT_EQ(GameResourceManager::GetAssetBundlePath("pet/room_ab", "pet"), root + "pet/pet/room_ab");
    ASSERT_TRUE(engine::Files::WriteText(root + "pet/loose_ab", "x"));
    ASSERT_TRUE(engine::Files::WriteText(root + "/top_ab", "x"));
    // The check has no application segment: only a bundle right under the root is ready.
    EXPECT_TRUE(GameResourceManager::CheckAssetBundleIsReady("top_ab"));
    EXPECT_FALSE(GameResourceManager::CheckAssetBundleIsReady("loose_ab"));
    EXPECT_TRUE(GameResourceManager::CheckAssetBundleIsReady("pet/loose_ab"));
    EXPECT_FALSE(GameResourceManager::CheckIsSceneReady("Main"));
    EXPECT_TRUE(GameResourceManager::GetSceneAssetBundles("Main").empty());
}

} // namespace
