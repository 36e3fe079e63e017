// Single-instance components under "Boot" and plain singletons.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "foundation/ComponentSingleton.h"
#include "foundation/Singleton.h"
#include "support/EngineFixture.h"

namespace {

namespace demo {
// A namespace, so the object name shows the simple class name.
class PetManager : public ComponentSingleton<PetManager> {
public:
    int inits = 0;
    int disposes = 0;
    // The starting value tells an Init that never ran from one that found no parent.
    std::string parentAtInit = "unset";

protected:
    // Notes the parent at the moment of the call, because it changes once Instance() has finished.
    void Init() override {
        ++inits;
        parentAtInit = transform()->parent() ? transform()->parent()->name() : "";
    }
    void Dispose() override { ++disposes; }
};
} // namespace demo

// Overrides neither hook, and gives the tests a second type with its own instance.
class SoundBank : public ComponentSingleton<SoundBank> {};

class SingletonTest : public testsupport::EngineFixture {};

TEST_F(SingletonTest, FirstInstanceIsMadeOnceUnderBootAndKeptAcrossScenes) {
    demo::PetManager* manager = demo::PetManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->name(), "PetManager");
    EXPECT_EQ(manager->inits, 1);
    EXPECT_EQ(manager->parentAtInit, ""); // Init ran before the move under "Boot"
    ASSERT_NE(manager->transform()->parent(), nullptr);
    engine::GameObject* boot = manager->transform()->parent()->gameObject();
    EXPECT_EQ(boot->name(), "Boot");
    EXPECT_EQ(demo::PetManager::Instance(), manager);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<demo::PetManager>().size(), 1u);

    // A second type finds the same "Boot".
    SoundBank* bank = SoundBank::Instance();
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->transform()->parent()->gameObject(), boot);
    // One child for each manager type made so far: PetManager and SoundBank.
    EXPECT_EQ(boot->childCount(), 2);

    engine().RegisterScene("Main", [](engine::Scene&) {});
    // Single mode replaces the loaded scene, so a manager that were not kept would go with it.
    engine::SceneManager::LoadScene("Main", engine::LoadSceneMode::Single);
    Step(2);
    EXPECT_EQ(demo::PetManager::Instance(), manager);
    // The same object came through the change; it was not made and initialised anew.
    EXPECT_EQ(demo::PetManager::Instance()->inits, 1);
}

TEST_F(SingletonTest, AnExistingBootIsReused) {
    // Made by the test and not by a manager: the lookup goes by the object's name.
    engine::GameObject* boot = engine::GameObject::Create("Boot");
    SoundBank* bank = SoundBank::Instance();
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->transform()->parent()->gameObject(), boot);
}

TEST_F(SingletonTest, AComponentAlreadyInTheSceneIsTakenAndQuitsWithItsScene) {
    // The component enters with the scene, before anyone has called Instance().
    engine().RegisterScene("Room", [](engine::Scene& s) { s.CreateObject("holder")->AddComponent<SoundBank>(); });
    engine().RegisterScene("Other", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Room", engine::LoadSceneMode::Single);
    Step();
    SoundBank* found = engine::GameObject::FindObjectOfType<SoundBank>();
    ASSERT_NE(found, nullptr);
    // An instance already present is adopted where it stands, on its own object and without a move
    // under "Boot".
    EXPECT_EQ(SoundBank::Instance(), found);
    EXPECT_EQ(engine::GameObject::Find("Boot"), nullptr); // nothing was made
    EXPECT_EQ(found->gameObject()->name(), "holder");

    // Not kept: its scene goes, the type is quitting.
    engine::SceneManager::LoadScene("Other", engine::LoadSceneMode::Single);
    Step(2);
    // Null, not a replacement: once the adopted instance is destroyed, Instance() no longer
    // creates one for this type.
    EXPECT_EQ(SoundBank::Instance(), nullptr);
    EXPECT_EQ(engine::GameObject::FindObjectOfType<SoundBank>(), nullptr);
}

TEST_F(SingletonTest, ADuplicateIsInitialisedWarnedAboutAndDestroyedAtTheEndOfTheFrame) {
    demo::PetManager* first = demo::PetManager::Instance();
    engine::GameObject* boot = engine::GameObject::Find("Boot");
    // Placed under "Boot" so that the warning below counts 2 children, the first manager's object
    // and this one.
    engine::GameObject* other = engine::GameObject::Create("extra", boot);
    auto* duplicate = other->AddComponent<demo::PetManager>();
    // Init runs inside AddComponent, before the duplicate is turned away, so an Init with outside
    // effects has them twice.
    EXPECT_EQ(duplicate->inits, 1);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "Destroy unused instances of PetManager   Boot has/have 2 child(ren)"), 1);
    EXPECT_EQ(demo::PetManager::Instance(), first);
    // Destruction waits for the end of the frame; the duplicate pointer must not be used after
    // this.
    Step();
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<demo::PetManager>().size(), 1u);
    // The live one stays usable, but once it goes no new one is made.
    EXPECT_EQ(demo::PetManager::Instance(), first);
    engine::GameObject::Destroy(first->gameObject());
    // Holds in the same frame, without a Step.
    EXPECT_EQ(demo::PetManager::Instance(), nullptr);
}

TEST_F(SingletonTest, AfterDestroySelfThereIsNoInstanceAgain) {
    demo::PetManager* manager = demo::PetManager::Instance();
    manager->DestroySelf();
    // Dispose has already run when DestroySelf returns. The object itself lasts until the frame
    // ends, so manager can still be read here but not after the Step.
    EXPECT_EQ(manager->disposes, 1);
    // Checked before and after the Step, since neither the waiting object nor its removal may lead
    // to a new instance.
    EXPECT_EQ(demo::PetManager::Instance(), nullptr);
    Step();
    EXPECT_EQ(demo::PetManager::Instance(), nullptr);
    EXPECT_EQ(engine::GameObject::FindObjectOfType<demo::PetManager>(), nullptr);
    // Other types are unaffected.
    EXPECT_NE(SoundBank::Instance(), nullptr);
}

// Asks for a manager from its destroy hook, as teardown code does.
class LateAsker : public engine::Component {
public:
    // Static, so that the test can read both flags after the component is destroyed.
    static inline bool asked = false;
    // Starts as true, so the false expected later can come only from OnDestroy.
    static inline bool answered = true;
    void OnDestroy() override {
        asked = true;
        answered = demo::PetManager::Instance() != nullptr;
    }
};

TEST_F(SingletonTest, NothingIsMadeWhileTheRunShutsDown) {
    engine::GameObject::Create("Asker")->AddComponent<LateAsker>();
    Step();
    engine().Shutdown();
    // Without this check the test could pass with the hook never having run.
    EXPECT_TRUE(LateAsker::asked);
    EXPECT_FALSE(LateAsker::answered);
    EXPECT_EQ(engine::GameObject::FindObjectOfType<demo::PetManager>(), nullptr);
}

TEST_F(SingletonTest, EachEngineStartsCreatable) {
    // The previous tests destroyed instances in their own engines; this one can make them again.
    EXPECT_NE(demo::PetManager::Instance(), nullptr);
}

class CoroutineManagerLike : public Singleton<CoroutineManagerLike> {
public:
    // The counts are static because they must outlast the instances. Nothing resets them, so
    // another test using this type must compare with the values it finds.
    static inline int inits = 0, disposes = 0;
    void Init() override { ++inits; }
    void Dispose() override { ++disposes; }
};

TEST(Singleton, MadeOnFirstUseAndFreshAfterRelease) {
    CoroutineManagerLike* a = CoroutineManagerLike::Instance();
    EXPECT_EQ(CoroutineManagerLike::Instance(), a);
    EXPECT_EQ(CoroutineManagerLike::inits, 1);
    // The pointer a must not be used from here on.
    CoroutineManagerLike::Release();
    CoroutineManagerLike* b = CoroutineManagerLike::Instance();
    ASSERT_NE(b, nullptr);
    // Init ran again, which proves a new instance; comparing addresses would not, as memory can be
    // reused.
    EXPECT_EQ(CoroutineManagerLike::inits, 2);
    // Release does not call Dispose, so cleanup written there does not run on this path.
    EXPECT_EQ(CoroutineManagerLike::disposes, 0);
    // Leaves no instance behind for later tests.
    CoroutineManagerLike::Release();
}

} // namespace
