/*
 * Checks how long values kept in the data manager live as scenes come and go. A single load gives
 * the scene its own tables, which go when it is unloaded, while global values outlast the switch.
 * The scenes have empty builders, and Load runs a frame after each request so that the tables can
 * be checked at once.
 */
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "shell/DataManager.h"
#include "shell/DataManagerShortcuts.h"

namespace {

class SceneDataTest : public shelltest::ShellFixture {
protected:
    // The base set-up goes first because the engine used for registering comes from it.
    void SetUp() override {
        shelltest::ShellFixture::SetUp();
        for (const char* name : {"Main", "Loading", "p002_jump"}) engine().RegisterScene(name, [](engine::Scene&) {});
    }
    void Load(const char* name, engine::LoadSceneMode mode = engine::LoadSceneMode::Single) {
        engine().LoadScene(name, mode);
        Step();
    }
    static DataManager& Store() { return *DataManager::GetInstance(); }
};

TEST_F(SceneDataTest, SingleLoadsMakeTablesAndAdditiveLoadsDoNot) {
    Store();
    Load("Main");
    EXPECT_TRUE(Store().HasTablesFor("Main"));
    Store().SaveSceneData("bar", 3);
    Load("Loading", engine::LoadSceneMode::Additive);
    EXPECT_FALSE(Store().HasTablesFor("Loading"));
    engine().UnloadScene("Loading");
    Step();
    // The overlay's unloading removes nothing else.
    EXPECT_TRUE(Store().HasTablesFor("Main"));
    // The cast must name the exact type that was saved: std::any_cast throws on another type or an
    // empty value.
    EXPECT_EQ(std::any_cast<int>(Store().GetSceneData("bar")), 3);
}

TEST_F(SceneDataTest, UnloadingAScenesDropsOnlyItsTables) {
    Load("Main");
    Store().SaveGlobleData("run", std::string("kept"));
    // User data goes into the tables of the current scene, here Main, and so is lost with them.
    Store().SaveUserData("u", 1);
    Load("p002_jump");
    EXPECT_FALSE(Store().HasTablesFor("Main"));
    EXPECT_TRUE(Store().HasTablesFor("p002_jump"));
    EXPECT_FALSE(Store().ContainsUserData("u"));
    EXPECT_FALSE(Store().GetUserData("u").has_value());
    EXPECT_EQ(std::any_cast<std::string>(Store().GetGlobleData("run")), "kept");
    EXPECT_FALSE(Store().GetGlobleData("never").has_value());
}

TEST_F(SceneDataTest, AScaleSavedInAPageIsGoneAfterASwitchAndBack) {
    Load("Main");
    auto* pet = engine::GameObject::Create("pet");
    // Keeps the same object, and with it the same hash code, through both switches. The keys are
    // built from that code, so a missing value below means dropped tables and not a changed key.
    engine::GameObject::DontDestroyOnLoad(pet);
    pet->transform()->SetLocalScale({2, 2, 1});
    DataManagerShortcuts::SaveCurrentLocalScale(pet);
    pet->transform()->SetLocalScale({3, 3, 1});
    DataManagerShortcuts::SaveCurrentLocalScale(pet);
    EXPECT_EQ(DataManagerShortcuts::GetSavedLocalScale(pet).x, 3.0f); // the second save holds
    DataManagerShortcuts::SaveUserData(pet, "mood", std::string("happy"));
    EXPECT_TRUE(DataManagerShortcuts::ContainsUserData(pet, "mood"));
    EXPECT_TRUE(Store().ContainsUserData(pet->hashCodeText() + "[SavedLocalScale]"));
    Load("p002_jump");
    Load("Main");
    EXPECT_FALSE(DataManagerShortcuts::ContainsSavedLocalScale(pet));
    EXPECT_FALSE(DataManagerShortcuts::ContainsUserData(pet, "mood"));
}

} // namespace
