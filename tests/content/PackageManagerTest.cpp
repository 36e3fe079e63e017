/*
 * Drives the main and sub-game package managers through whole launches and checks what lands on
 * disk, in the preferences and in the loaded objects. A test ships packages, takes a manager's
 * Instance, steps frames until the launch ends, then loads through ResourcesManager or
 * SceneResourcesManager. The main manager is launched before the sub-game one, whose bundles may
 * depend on main bundles and whose missing assets may be served from the main package. Tests that
 * expect a warning or error turn failOnErrorLogs off first.
 */
#include "PackageFixture.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <typeindex>

#include "engine/net/HttpServer.h"

#include "engine/scene/GameObject.h"
#include "engine/templates/ObjectTemplate.h"

namespace {

const std::string kPrefab = R"({"name":"GameLaunch","components":[]})";

class PackageManagerTest : public PackageFixture {
protected:
    // The text goes into hello.txt, so a test that ships twice can tell from the loaded asset
    // which of the two packages it came from.
    void ShipMain(unsigned version, const std::string& text = "main text") {
        Ship("mainapp", version,
             {{"mainapp/launch_ab", {{"assets/mainapp/prefabs/gamelaunch.prefab", "GameObject", kPrefab}}, {}, {}},
              {"mainapp/common_ab",
               {{"assets/mainapp/texts/hello.txt", "TextAsset", text}, {"assets/mainapp/ui/only_main.png.bytes", "TextAsset", "PNGMAIN"}},
               {},
               {}}});
    }
    // The room's bundle names a bundle of the main package as its dependency, so loading the room
    // needs ShipMain and a launched main manager as well.
    void ShipPet() {
        Ship("pet", 1,
             {{"pet/room_ab", {{"assets/game/pet/prefabs/room.prefab", "GameObject", R"({"name":"Room"})"}}, {"mainapp/common_ab"}, {{"Main", R"({"roots":[{"name":"MainRoot"}]})"}}}});
    }
};

TEST_F(PackageManagerTest, FirstRunCopiesThePackageAndLoadsThroughBothPatterns) {
    ShipMain(3);
    auto& main = *AssetBundleManager::Instance();
    StepUntilLaunched(main);
    ASSERT_TRUE(main.IsReady);
    EXPECT_EQ(main.Version, 3u);
    for (const char* file : {"AssetBundle", "ResourcesManifest.cfg", "mainapp/launch_ab", "mainapp/common_ab"})
        EXPECT_TRUE(engine::Files::IsFile(Installed("mainapp") + "/" + file)) << file;
    auto& prefs = engine::Prefs::Shared();
    EXPECT_EQ(prefs.GetInt("mainapp_CopyAllInitialFiles_IsFinished", -1), 1);
    // This is the application version set by the fixture, not the package version, which is 3
    // here.
    EXPECT_EQ(prefs.GetString("Copied_Version_mainapp", ""), "1.0.0");

    auto launch = ResourcesManager::LoadMainAppResource<engine::ObjectTemplate>("Prefabs/GameLaunch");
    ASSERT_TRUE(launch);
    // The name follows the lower-case asset path, not the "GameLaunch" written inside the prefab.
    EXPECT_EQ(launch->name(), "gamelaunch");
    // Bundles are kept: a second load answers the same shared object.
    EXPECT_EQ(ResourcesManager::LoadMainAppResource<engine::ObjectTemplate>("Prefabs/GameLaunch.prefab"), launch);
    auto text = ResourcesManager::Load<engine::TextAsset>("Assets/MainApp/Texts/hello.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "main text");
    // A binary image asked for by its ".png" name is its ".bytes" asset.
    auto image = ResourcesManager::Load<engine::TextAsset>("Assets/MainApp/UI/only_main.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->data, "PNGMAIN");

    // Bundles only: what the packages lack is none, not a built-in resource.
    ResourcesManager::LoadPattern = std::make_shared<AssetBundleLoadPattern>();
    failOnErrorLogs = false;
    EXPECT_FALSE(ResourcesManager::LoadMainAppResource<engine::TextAsset>("Texts/absent.txt"));
}

// On a phone the shipped folder is an address inside the application package: the first-run copy
// and a bundle's first-use copy fetch from it.
TEST_F(PackageManagerTest, AShippedFolderAtAnAddressIsFetched) {
    ShipMain(2);
    engine::HttpServer server;
    const std::filesystem::path shipped = dir / "streaming";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(shipped)) {
        if (!entry.is_regular_file()) continue;
        const auto bytes = *engine::Files::ReadBytes(entry.path());
        // The handler runs long after this loop step, so it must hold its own copy of the bytes.
        // The route is the path below the shipped folder with forward slashes, such as
        // /sa/AssetBundle/mainapp/ResourcesManifest.cfg.
        server.Get("/sa/" + std::filesystem::relative(entry.path(), shipped).generic_string(), [bytes](const engine::HttpServerRequest&) {
            return engine::HttpServerResponse{200, "application/octet-stream", std::string(bytes.begin(), bytes.end()), {}};
        });
    }
    // Port 0 lets the system pick a free port, so the address can be built only after the start.
    ASSERT_TRUE(server.Start(0));
    engine::Folders::SetStreamingAssets("http://127.0.0.1:" + std::to_string(server.port()) + "/sa");

    auto& main = *AssetBundleManager::Instance();
    StepUntilLaunched(main);
    ASSERT_TRUE(main.IsReady);
    EXPECT_EQ(main.Version, 2u);
    for (const char* file : {"AssetBundle", "ResourcesManifest.cfg", "mainapp/common_ab"})
        EXPECT_EQ(engine::Files::ReadBytes(Installed("mainapp") + "/" + file), engine::Files::ReadBytes(shipped / "AssetBundle/mainapp" / file))
            << file;

    // A bundle gone from the installed folder is fetched again on its first use.
    AssetBundleManager::ResetForTests();
    ASSERT_TRUE(engine::Files::DeleteFile(Installed("mainapp") + "/mainapp/common_ab"));
    // No frames are stepped between the reset and this load, so the one call has to fetch the
    // bundle, store it and return the text.
    auto text = ResourcesManager::Load<engine::TextAsset>("Assets/MainApp/Texts/hello.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "main text");
    EXPECT_TRUE(engine::Files::IsFile(Installed("mainapp") + "/mainapp/common_ab"));
    server.Stop();
}

TEST_F(PackageManagerTest, VersionCheckDecidesTheCopy) {
    struct Case {
        unsigned installed, shipped;
        int finishedFlag; // -1: no key
        bool copies;
    };
    // Installed 4 against shipped 5 copies, as the shipped package is newer. Installed 6 against 5
    // keeps the newer installed one. Equal versions copy when the flag is 0, which marks a copy
    // that did not finish, but not when the key is absent: a missing flag does not count as
    // unfinished.
    const Case cases[] = {{4, 5, 1, true}, {6, 5, 1, false}, {5, 5, 0, true}, {5, 5, -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.installed) + "/" + std::to_string(c.shipped) + " flag " + std::to_string(c.finishedFlag));
        AssetBundleManager::ResetForTests();
        engine::Files::DeleteTree(dir / "persistent");
        engine::Prefs::SetShared(engine::Prefs::InMemory());
        ShipMain(c.installed, "installed");
        // The installed package is made by shipping it and moving it over, which empties the
        // shipped folder for the second ShipMain. Both hold the same file names and differ in
        // version and text.
        engine::Files::MoveDirectoryContents(Shipped("mainapp"), Installed("mainapp"));
        ShipMain(c.shipped, "shipped");
        if (c.finishedFlag >= 0) engine::Prefs::Shared().SetInt("mainapp_CopyAllInitialFiles_IsFinished", c.finishedFlag);
        auto& main = *AssetBundleManager::Instance();
        main.Launch();
        StepUntilLaunched(main);
        ASSERT_TRUE(main.IsReady);
        EXPECT_EQ(main.Version, c.copies ? c.shipped : c.installed);
        auto text = ResourcesManager::LoadMainAppResource<engine::TextAsset>("Texts/hello.txt");
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(), c.copies ? "shipped" : "installed");
        // Whether or not the case copies, no manifest may stay behind in the cache folder.
        EXPECT_FALSE(engine::Files::Exists(AssetBundlePacker::Common::GetCacheFileFullName("ResourcesManifest.cfg", "mainapp")));
    }
}

TEST_F(PackageManagerTest, SubGameFallsBackToMainAndLoadsItsScenes) {
    ShipMain(1);
    ShipPet();
    auto& main = *AssetBundleManager::Instance();
    StepUntilLaunched(main);
    auto& sub = *AssetBundleSubGameManager::Instance();
    // The name is given in mixed case and kept in lower case, as GamePackName shows below.
    EXPECT_TRUE(sub.Relaunch("Pet", false));
    StepUntilLaunched(sub);
    ASSERT_TRUE(sub.IsReady);
    EXPECT_EQ(sub.GamePackName, "pet");
    EXPECT_FALSE(sub.Relaunch("pet", false)); // same game while ready: nothing to do

    // The room's bundle depends on a main bundle: the main manager serves it.
    auto room = ResourcesManager::LoadByRelativePath<engine::ObjectTemplate>("Prefabs/room");
    ASSERT_TRUE(room);
    EXPECT_TRUE(AssetBundleManager::assetbundleDic.count("mainapp/common_ab"));
    EXPECT_TRUE(AssetBundleSubGameManager::assetbundleDic.count("pet/room_ab"));

    // Only the main package has it: served from there with the warning.
    failOnErrorLogs = false;
    // The path first becomes Assets/Game/pet/UI/only_main.png, which the pet package does not
    // list. The same relative path is then tried under Assets/MainApp, where the ".bytes" asset
    // answers.
    auto image = ResourcesManager::LoadByRelativePath<engine::TextAsset>("UI/only_main.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->data, "PNGMAIN");
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "Subapp res loading from main: Assets/Game/pet/UI/only_main.png"), 1);

    // "Main" comes from the game's package; a built-in scene from the scene list; an unknown one is refused.
    bool called = false;
    engine::AsyncOperationPtr op;
    ASSERT_TRUE(SceneResourcesManager::LoadSceneAsync(
        op, "Main", [&](const std::string& n) { called = n == "Main"; }, engine::LoadSceneMode::Single));
    // The callback writes to a local by reference, so the load has to finish inside this test.
    Step(2);
    ASSERT_TRUE(op && op->isDone());
    EXPECT_TRUE(called);
    EXPECT_EQ(engine::SceneManager::activeScene()->name(), "Main");
    EXPECT_NE(engine::GameObject::Find("MainRoot"), nullptr);

    engine::SceneManager::RegisterScene("Loading", [](engine::Scene& s) { s.CreateObject("LoadingRoot"); });
    EXPECT_TRUE(SceneResourcesManager::LoadSceneAsync("Loading", engine::LoadSceneMode::Additive));
    EXPECT_FALSE(SceneResourcesManager::LoadSceneAsync("Nowhere", engine::LoadSceneMode::Single));
    EXPECT_EQ(CountLogs(engine::LogType::Error, "Editor Mode.Loading Scene Fail:Nowhere"), 1);

    // Another game unloads this one's bundles.
    Ship("zoo", 1, {{"zoo/a_ab", {}, {}, {}}});
    EXPECT_TRUE(sub.Relaunch("Zoo", false));
    // Checked before any frame is stepped: Relaunch itself drops the old game's bundles, not the
    // launch that follows.
    EXPECT_TRUE(AssetBundleSubGameManager::assetbundleDic.empty());
    StepUntilLaunched(sub);
    EXPECT_TRUE(sub.IsReady);
}

// A load with the type given at run time asks the main package again after any miss; the typed
// load does so only when the game's package does not list the asset at all.
TEST_F(PackageManagerTest, UntypedLoadsAlwaysAskTheMainPackageAgain) {
    Ship("mainapp", 1, {{"mainapp/common_ab", {{"assets/mainapp/texts/shared.txt", "TextAsset", "main shared"}}, {}, {}}});
    // No package ships mainapp/missing_ab, so the manifest lists the text but its bundle cannot be
    // loaded. That separates "listed but failing" from "not listed".
    Ship("pet", 1, {{"pet/broken_ab", {{"assets/game/pet/texts/shared.txt", "TextAsset", "pet shared"}}, {"mainapp/missing_ab"}, {}}});
    auto& main = *AssetBundleManager::Instance();
    StepUntilLaunched(main);
    auto& sub = *AssetBundleSubGameManager::Instance();
    sub.Relaunch("pet", false);
    StepUntilLaunched(sub);
    failOnErrorLogs = false;

    const std::type_index text = typeid(engine::TextAsset);
    EXPECT_FALSE(ResourcesManager::Load<engine::TextAsset>("Assets/Game/pet/Texts/shared.txt")) << "listed by the game: no fallback";
    auto untyped = std::static_pointer_cast<engine::TextAsset>(ResourcesManager::Load(text, "Assets/Game/pet/Texts/shared.txt"));
    ASSERT_TRUE(untyped);
    EXPECT_EQ(untyped->text(), "main shared");
    // One warning for two loads: the typed load gave up without asking the main package, and only
    // the untyped one fell back.
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "Subapp res loading from main: Assets/Game/pet/Texts/shared.txt"), 1);

    auto direct = std::static_pointer_cast<engine::TextAsset>(ResourcesManager::Load(text, "Assets/MainApp/Texts/shared.txt", true));
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct, untyped) << "one shared object per bundle asset";
    EXPECT_TRUE(main.LoadAsset(text, "Assets/MainApp/Texts/shared.txt"));
    EXPECT_FALSE(main.LoadAsset(typeid(engine::ObjectTemplate), "Assets/MainApp/Texts/shared.txt")) << "a text is no template";
    EXPECT_FALSE(ResourcesManager::Load(text, "Assets/MainApp/Texts/none.txt"));
}

TEST_F(PackageManagerTest, MissingDescriptionFilesFailTheLaunch) {
    failOnErrorLogs = false;
    auto& main = *AssetBundleManager::Instance();
    // Nothing was shipped. The wait still succeeds, because a failed launch also counts as ended;
    // IsReady tells the two apart.
    StepUntilLaunched(main);
    EXPECT_FALSE(main.IsReady);
    EXPECT_EQ(main.ErrorCode, emErrorCode::LoadMainManifestFailed);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "[AssetBundleError] - LoadMainManifestFailed\nmainapp Can't load MainManifest file!"), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "mainapp  assetbundle manager Launch Fail!"), 1);
    EXPECT_FALSE(ResourcesManager::LoadMainAppResource<engine::ObjectTemplate>("Prefabs/GameLaunch"));
    // The flag is left at 0 rather than absent, the value that makes the version check copy again
    // even when the versions are equal.
    EXPECT_EQ(engine::Prefs::Shared().GetInt("mainapp_CopyAllInitialFiles_IsFinished", -1), 0);
}

TEST_F(PackageManagerTest, CacheClearingDeletesOnlyPlainGameFolders) {
    failOnErrorLogs = false;
    ShipMain(1);
    // Must be set before the manager launches, since the clearing happens during the launch.
    SettingReader::ScriptableObject()->IsClearCache = true;
    engine::Files::WriteText(dir / "cache/zoo/x.txt", "x");
    engine::Files::WriteText(dir / "keep/y.txt", "y");
    engine::Files::WriteText(Installed("mainapp") + "/stale.txt", "old");
    engine::Files::WriteText(dir / "persistent/localgamestateinfo.json",
                             R"({"mLocalGameStateInfo":{"zoo":{},"..":{},"../keep":{},"/tmp":{},"":{}}})");
    auto& main = *AssetBundleManager::Instance();
    StepUntilLaunched(main);
    EXPECT_TRUE(main.IsReady);
    EXPECT_FALSE(engine::Files::Exists(dir / "cache/zoo"));
    EXPECT_TRUE(engine::Files::Exists(dir / "keep/y.txt"));
    EXPECT_FALSE(engine::Files::Exists(Installed("mainapp") + "/stale.txt"));
    // Of the five names only "zoo" is a plain folder name. "..", "../keep", "/tmp" and the empty
    // name are each skipped with a warning; "../keep" would otherwise lead from the cache folder
    // to the sibling folder that holds y.txt.
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "Skipped clearing the cache"), 4);
    // The key carries the application version, so the mark belongs to version 1.0.0 alone.
    EXPECT_EQ(engine::Prefs::Shared().GetInt("IsCleared_1.0.0", 0), 1);
}

} // namespace

#include "content/Loader.h"
#include "foundation/DynamicAssetManager.h"

namespace {

TEST_F(PackageFixture, ImageCacheReadsBinaryImagesThroughTheResourceManager) {
    // Width and height differ, so a swapped size would show.
    auto source = engine::Texture2D::Create(6, 4);
    const auto png = source->EncodeToPNG();
    Ship("mainapp", 1, {{"mainapp/ui_ab", {{"assets/mainapp/ui/real.png.bytes", "TextAsset", std::string(png.begin(), png.end())}}, {}, {}}});
    StepUntilLaunched(*AssetBundleManager::Instance());
    Loader::InitLoader();
    auto texture = DynamicAssetManager::Instance()->GetTexture("Assets/MainApp/UI/real.png", false, "Canvas/Icon");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 6);
    EXPECT_EQ(texture->height(), 4);
    // The delegate is static and PackageFixture's TearDown does not touch it, so it is cleared
    // here to keep it from reaching later tests.
    DynamicAssetManager::LoadTextureBytesDelegate = nullptr;
}

} // namespace
