// Typed assets out of the packages (pictures, sprites, sounds), the asset request finished in a
// later frame, the package queries, and the scene configuration record.
#include "PackageFixture.h"

#include <cstring>
#include "content/Loader.h"
#include "content/SceneConfig.h"
#include "engine/ui/Image.h"
#include "foundation/DynamicAsset.h"
#include "foundation/DynamicAssetManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/ObjectTemplate.h"

namespace {

// Makes a real encoded picture in one plain colour. The tests tell the pictures apart by their
// sizes, so each asset gets its own width.
std::string Png(int width, int height) {
    auto t = engine::Texture2D::Create(width, height);
    t->Fill(engine::Color{0, 1, 0, 1});
    auto bytes = t->EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

// A mono 16-bit WAV of `frames` silent frames at 8 kHz.
std::string Wav(int frames) {
    std::string w;
    // WAV numbers are little-endian, so both helpers write the lowest byte first: 16000, which is
    // 0x3E80, becomes 80 3E 00 00.
    auto u32 = [&w](std::uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(char((v >> (8 * i)) & 0xff)); };
    auto u16 = [&w](std::uint16_t v) { w.push_back(char(v & 0xff)); w.push_back(char(v >> 8)); };
    w += "RIFF";
    // The RIFF size counts everything after this field. That is 36 bytes of headers plus two bytes
    // a frame, so 80 frames give 196 in a file of 204 bytes.
    u32(36 + frames * 2);
    w += "WAVEfmt ";
    // The format chunk has 16 bytes: PCM, one channel, 8000 frames a second, 16000 bytes a second
    // (8000 * 2), 2 bytes a frame and 16 bits a sample. The derived values must agree with the
    // others if the rate or the width is changed.
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    w += "data";
    // The data length is in bytes, not frames, and must equal the number of zero bytes appended
    // next.
    u32(frames * 2);
    w.append(std::size_t(frames) * 2, '\0');
    return w;
}

class BundleLoadingTest : public PackageFixture {
protected:
    void ShipMain() {
        // The package has three bundles. The first holds assets of several types, among them a
        // picture stored as a byte asset and one that is no picture at all. The second holds only
        // a scene and depends on the third, which one test deletes. Asset names are listed in
        // lower case, and lookups that compare names as given depend on that.
        Ship("mainapp", 1,
             {{"mainapp/ui_ab",
               {{"assets/mainapp/ui/icon.png", "Texture2D", Png(8, 4)},
                {"assets/mainapp/ui/badge.png.bytes", "TextAsset", Png(5, 5)},
                {"assets/mainapp/ui/broken.png", "Texture2D", "not a picture"},
                {"assets/mainapp/audio/pop.wav", "AudioClip", Wav(80)},
                {"assets/mainapp/texts/hello.txt", "TextAsset", "hello"},
                {"assets/mainapp/ui/icons.asset", "ScriptableObject",
                 R"({"name":"icons","path":"Assets/MainApp/UI/badge.png","sprites":[{"name":"star","rect":{"x":1,"y":1,"width":3,"height":3},"pivot":{"x":0,"y":0}}],"trimInfo":{"originWidth":10,"originHeight":10,"trimRect":{"x":0,"y":0,"width":5,"height":5}}})"}},
               {},
               {}},
              {"mainapp/scene_ab", {}, {"mainapp/gone_ab"}, {{"MainApp_Room", R"({"roots":[]})"}}},
              {"mainapp/gone_ab", {{"assets/mainapp/texts/gone.txt", "TextAsset", "x"}}, {}, {}}});
    }
    // Call this after ShipMain, as the launch reads what was shipped. An EXPECT is used because
    // the fatal gtest assertions cannot stand in a function that returns a value.
    AssetBundleManager& Launched() {
        auto& main = *AssetBundleManager::Instance();
        StepUntilLaunched(main);
        EXPECT_TRUE(main.IsReady);
        return main;
    }
};

TEST_F(BundleLoadingTest, PicturesSpritesAndSoundsDecodeFromTheirBundleTypes) {
    ShipMain();
    Launched();
    // The short name is looked up under the main package, so UI/icon.png reaches the entry
    // assets/mainapp/ui/icon.png despite its capitals.
    auto icon = ResourcesManager::LoadMainAppResource<engine::Texture2D>("UI/icon.png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width(), 8);
    EXPECT_EQ(icon->height(), 4);
    EXPECT_EQ(icon->name(), "icon");
    EXPECT_EQ(ResourcesManager::LoadMainAppResource<engine::Texture2D>("UI/icon"), icon); // extension search, shared
    // A binary image is found by its picture name and decodes from its byte asset.
    auto badge = ResourcesManager::LoadMainAppResource<engine::Texture2D>("UI/badge.png");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->width(), 5);
    auto sprite = ResourcesManager::LoadMainAppResource<engine::Sprite>("UI/icon.png");
    ASSERT_TRUE(sprite);
    // The bundle lists no sprite of this name. One is made from the picture, and its rectangle has
    // the picture's full width.
    EXPECT_EQ(sprite->rect().width, 8);
    auto clip = ResourcesManager::LoadMainAppResource<engine::AudioClip>("Audio/pop.wav");
    ASSERT_TRUE(clip);
    // The counts match the generated file: 80 frames at 8000 a second, a sound of 10 ms.
    EXPECT_EQ(clip->frames(), 80);
    EXPECT_EQ(clip->sampleRate(), 8000);
    // The wrong type for what the bundle lists is none, and so is a picture that does not decode.
    EXPECT_FALSE(ResourcesManager::LoadMainAppResource<engine::AudioClip>("UI/icon.png"));
    // Error logs are tolerated only from here on, so the loads above, the wrong type included,
    // must not log any.
    failOnErrorLogs = false;
    EXPECT_FALSE(ResourcesManager::LoadMainAppResource<engine::Texture2D>("UI/broken.png"));
    EXPECT_GE(CountLogs(engine::LogType::Error, "Cannot decode the picture assets/mainapp/ui/broken.png"), 1);
}

TEST_F(BundleLoadingTest, ImageDescriptionsAndTheirPicturesComeFromThePackages) {
    ShipMain();
    Launched();
    auto data = ResourcesManager::LoadMainAppResource<DynamicAssetData>("UI/icons.asset");
    ASSERT_TRUE(data);
    // The description names badge.png, while the bundle lists it as badge.png.bytes. The component
    // below therefore depends on the search for a binary image.
    EXPECT_EQ(data->path, "Assets/MainApp/UI/badge.png");
    ASSERT_TRUE(data->IsTrimValid());
    // Sets up the loading that DynamicAsset uses to fetch the picture. The static delegate is
    // cleared again at the end of this part so that it does not reach other tests.
    Loader::InitLoader();
    auto* object = engine::GameObject::Create("Icon");
    auto* image = object->AddComponent<engine::Image>();
    auto* asset = object->AddComponent<DynamicAsset>();
    asset->SetDynamicAssetData(data);
    asset->SetSpriteName("star");
    Step(2);
    ASSERT_TRUE(asset->mainTexture());
    // The 5 comes from the badge picture and the sprite width of 3 from the star's rectangle
    // within it, which shows that the texture was cut and not used whole.
    EXPECT_EQ(asset->mainTexture()->width(), 5);
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->rect().width, 3);
    // The original picture is 10 wide, so its centre is at 5. The trimmed part runs from 0 to 5
    // with its centre at 2.5, and 2.5 - 5 gives -2.5.
    EXPECT_EQ(asset->offset().x, -2.5f);
    DynamicAssetManager::LoadTextureBytesDelegate = nullptr;

    // Plain files by name.
    EXPECT_EQ(ResourcesManager::LoadTextFile(Shipped("mainapp") + "/ResourcesManifest.cfg").value_or("").front(), '{');
    EXPECT_FALSE(ResourcesManager::LoadByteFile(Shipped("mainapp") + "/none"));
    EXPECT_FALSE(ResourcesManager::LoadTextFile(""));
}

TEST_F(BundleLoadingTest, AnAssetRequestIsDoneInALaterFrame) {
    ShipMain();
    auto& main = Launched();
    auto request = main.LoadAssetAsync<engine::TextAsset>("Assets/MainApp/Texts/hello.txt");
    ASSERT_TRUE(request);
    // The request may not be done in the frame that made it, even though the bundle is a local
    // file. Code that waits for a later frame can rely on this.
    EXPECT_FALSE(request->isDone());
    Step();
    ASSERT_TRUE(request->isDone());
    auto text = request->GetAsset<engine::TextAsset>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "hello");
    // The same asset loaded at once afterwards is the same shared object.
    EXPECT_EQ(main.LoadAsset<engine::TextAsset>("assets/mainapp/texts/hello.txt"), text);
    // An asset that is not listed gives no request at all, so a caller must test the result before
    // waiting on it.
    EXPECT_FALSE(main.LoadAssetAsync<engine::TextAsset>("Assets/MainApp/Texts/absent.txt"));
}

TEST_F(BundleLoadingTest, PackageQueries) {
    failOnErrorLogs = false;
    ShipMain();
    auto& main = *AssetBundleManager::Instance();
    EXPECT_FALSE(main.IsExist("mainapp/ui_ab")); // not ready yet
    StepUntilLaunched(main);
    ASSERT_TRUE(main.IsReady);
    EXPECT_TRUE(main.IsExist("mainapp/ui_ab"));
    EXPECT_FALSE(main.IsExist(""));
    // This query compares the name as it is given. The load calls accept mixed case, so a name
    // that loads may still be reported here as missing.
    EXPECT_TRUE(main.IsAssetExist("assets/mainapp/texts/hello.txt"));
    EXPECT_FALSE(main.IsAssetExist("Assets/MainApp/Texts/hello.txt")); // not lower-cased: not listed
    EXPECT_TRUE(main.IsSceneExist("MainApp_Room"));
    EXPECT_FALSE(main.IsSceneExist("Nowhere"));
    auto names = main.FindAllAssetNames("mainapp/ui_ab");
    ASSERT_TRUE(names);
    // All six assets of the first bundle count, including the picture that cannot be decoded,
    // because listing the names decodes nothing.
    EXPECT_EQ(names->size(), 6u);
    EXPECT_FALSE(main.FindAllAssetNames("mainapp/none_ab"));

    // The scene's bundle needs a bundle that is in neither folder.
    engine::Files::DeleteFile(Shipped("mainapp") + "/mainapp/gone_ab");
    // The bundle is removed from the shipped and the installed folder, since a copy left in either
    // one could still satisfy the dependency.
    engine::Files::DeleteFile(Installed("mainapp") + "/mainapp/gone_ab");
    // The counts below must cover only the scene check, so earlier lines are dropped first.
    ClearLogs();
    EXPECT_FALSE(main.CheckIsSceneReady("MainApp_Room"));
    // The missing dependency is reported as one warning that names the scene's own bundle, without
    // a separate error for the dependency.
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "AssetBundleManager.LoadScene() - Can't Load AssetBundle(mainapp/scene_ab)"), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "Dependency AssetBundle can't find"), 0);

    // A package list names assets; each contributes its first bundle once.
    engine::Files::WriteText(Installed("mainapp") + "/ResourcesPackage.cfg",
                             R"({"Packages":{"ui":{"Name":"ui","AssetList":["assets/mainapp/ui/icon.png","assets/mainapp/texts/hello.txt","assets/mainapp/texts/gone.txt"]}}})");
    // The package list was written after the first launch, so the manager is launched again to
    // read it.
    main.Launch();
    StepUntilLaunched(main);
    auto bundles = main.FindAllAssetBundleFilesNameByPackage("ui");
    ASSERT_TRUE(bundles);
    // The icon and the text share one bundle, which appears once, in the place of its first asset.
    // The third asset adds its bundle even though that file was deleted above, so the answer does
    // not depend on the files being there.
    EXPECT_EQ(*bundles, (std::vector<std::string>{"mainapp/ui_ab", "mainapp/gone_ab"}));
    EXPECT_FALSE(main.FindAllAssetBundleFilesNameByPackage("absent"));
}

TEST_F(BundleLoadingTest, ABundleFetchedByRequestIsHandedOverButNotKept) {
    ShipMain();
    auto& main = Launched();
    failOnErrorLogs = false; // the CRC lookup by the address's last segment logs that "ui_ab" is not a listed name
    std::vector<AssetBundleManager::BundlePtr> got;
    main.StartCoroutine(main.LoadAssetBundleAsync("mainapp/ui_ab", "mainapp", [&got](AssetBundleManager::BundlePtr b) { got.push_back(b); }));
    ASSERT_TRUE(StepUntil([&got] { return !got.empty(); }, 60));
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(got[0]);
    EXPECT_TRUE(got[0]->Contains("assets/mainapp/ui/icon.png"));
    // The bundle is handed to the callback only. Nothing enters the manager's map, so the caller's
    // pointer is what keeps this result at hand.
    EXPECT_EQ(AssetBundleManager::assetbundleDic.count("mainapp/ui_ab"), 0u);

    // A bundle already in the map is handed over at once; another package's name gives none.
    auto loaded = main.LoadAssetBundle("mainapp/scene_ab");
    // A direct load does enter the map, which prepares the case where a request finds its bundle
    // there already.
    ASSERT_TRUE(loaded);
    main.StartCoroutine(main.LoadAssetBundleAsync("mainapp/scene_ab", "mainapp", [&got](AssetBundleManager::BundlePtr b) { got.push_back(b); }));
    main.StartCoroutine(main.LoadAssetBundleAsync("pet/room_ab", "mainapp", [&got](AssetBundleManager::BundlePtr b) { got.push_back(b); }));
    // No frame is stepped after the two starts, so both callbacks must have run inside
    // StartCoroutine, in the order of the calls.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1], loaded);
    // The callback also runs on failure, with an empty pointer, so a waiting caller always hears
    // back in this case.
    EXPECT_FALSE(got[2]);
}

TEST(SceneConfigTest, RoundTripAndHierarchyPaths) {
    testsupport::TempDir dir;
    SceneConfig config;
    config.Data.LevelName = "Room";
    SceneConfigData::SceneObject sofa;
    sofa.AssetName = "sofa";
    sofa.Position = engine::Vector3{1, 2, 3};
    // The quaternion does not have unit length. Reading back w as 0.5 shows that the values are
    // stored as given and not normalised.
    sofa.Rotation = engine::Quaternion{0, 0, 0.5f, 0.5f};
    sofa.ParentName = "Furniture";
    config.Data.SceneObjects.push_back(sofa);
    const std::string file = (dir / SceneConfig::GetSceneConfigPath("room")).generic_string();
    EXPECT_EQ(SceneConfig::GetSceneConfigPath("assets/room"), "assets/roomConfig.txt");
    ASSERT_TRUE(config.Save(file));
    SceneConfig back;
    ASSERT_TRUE(back.Load(file));
    EXPECT_EQ(back.Data.LevelName, "Room");
    ASSERT_EQ(back.Data.SceneObjects.size(), 1u);
    // The stored vector converts to the engine type here, and the rotation does so through the
    // cast below. Values such as 3 and 0.5 come back exactly from text, so plain equality is
    // enough.
    const engine::Vector3 position = back.Data.SceneObjects[0].Position;
    EXPECT_EQ(position.z, 3);
    EXPECT_EQ(static_cast<engine::Quaternion>(back.Data.SceneObjects[0].Rotation).w, 0.5f);
    EXPECT_EQ(back.Data.SceneObjects[0].ParentName, "Furniture");
    // The objects are given as a JSON object where a list is expected. The name in the same text
    // is valid, but it must not be taken over on its own.
    EXPECT_FALSE(back.LoadFromString(R"({"LevelName":"x","SceneObjects":{"a":1}})"));
    EXPECT_EQ(back.Data.LevelName, "Room"); // a bad record leaves the data as it was
}

// Game objects need a running engine, which the plain scene record test above does without.
class HierarchyPathTest : public testsupport::EngineFixture {};

TEST_F(HierarchyPathTest, NamesFromTheRootDown) {
    auto* root = engine::GameObject::Create("Root");
    auto* middle = engine::GameObject::Create("Middle", root);
    auto* leaf = engine::GameObject::Create("Leaf", middle);
    // The path is found by walking up the parents but is written from the root down, with slashes
    // only between names. A root object gives its bare name.
    EXPECT_EQ(AssetBundlePacker::Common::CalcTransformHierarchyPath(leaf->transform()), "Root/Middle/Leaf");
    EXPECT_EQ(AssetBundlePacker::Common::CalcTransformHierarchyPath(root->transform()), "Root");
}

} // namespace
