/*
 * Writes small source trees into a temporary assets folder, runs the content builder over them and
 * inspects the output folder. Packages are read back through the engine's own bundle, manifest and
 * image code, so the written format and the loaders are checked against each other. Plain
 * resources are compared as files, and bad input is judged by the builder's error list together
 * with what still got built. The last test leaves the builder out and calls the image drawing and
 * colour parsing directly.
 */
#include "ContentBuilder.h"
#include "ImageSynth.h"
#include "SoundSynth.h"

#include <gtest/gtest.h>

#include "ContentFiles.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/crypto/Crc32.h"
#include "engine/render/ImageCodec.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using contenttest::Read;
using contenttest::Write;

// The members are initialised in the order they are declared, so dir has to stay above assets and
// out, which are paths inside it.
struct Content : ::testing::Test {
    testsupport::TempDir dir;
    fs::path assets = dir / "assets";
    fs::path out = dir / "out";
    // TearDown runs before the fixture's members are destroyed, so bundles loaded from the
    // temporary folder are released while dir still exists.
    void TearDown() override { engine::AssetBundle::UnloadAll(true); }

    // Two bundles, one depending on the other, with a prefab, a scene, a picture and a sound
    // between them. Sources are named relative to the folder of package.json. mainapp/common_ab
    // leaves out loadOrder on purpose of the later check, which expects 255 for it.
    void WritePackage() {
        Write(assets / "packages/mainapp/package.json", R"({
          "version": 7,
          "bundles": [
            {"name": "mainapp/launch_ab", "loadOrder": 0, "embedded": true, "dependencies": ["mainapp/common_ab"],
             "assets": [{"path": "Assets/MainApp/Prefabs/GameLaunch.prefab", "source": "launch.prefab"},
                        {"path": "Assets/MainApp/UI/logo.png.bytes", "source": "logo.image.json"}],
             "scenes": [{"level": "Loading", "path": "Assets/MainApp/Scenes/Loading.unity", "source": "loading.scene"}]},
            {"name": "mainapp/common_ab", "assets": [{"path": "Assets/MainApp/Sounds/click.wav", "source": "click.sound.json"}]}
          ],
          "packages": {"launch": ["Assets/MainApp/Prefabs/GameLaunch.prefab"]}})");
        Write(assets / "packages/mainapp/launch.prefab", R"({"name":"GameLaunch"})");
        Write(assets / "packages/mainapp/loading.scene", "{}");
        // The blue rectangle covers columns 0 to 3 of the top two rows; the rest of the 8 by 4
        // picture stays red. Opposite corners therefore differ in colour, which shows up a flipped
        // or mirrored picture.
        Write(assets / "packages/mainapp/logo.image.json",
              R"({"width":8,"height":4,"background":"#ff0000ff","shapes":[{"type":"rect","x":0,"y":0,"w":4,"h":2,"color":"#0000ffff"}]})");
        Write(assets / "packages/mainapp/click.sound.json", R"({"sampleRate":8000,"duration":0.5,"notes":[{"freq":400}]})");
    }
};

TEST_F(Content, PackageBuildsIntoBundlesAManifestAndTheResourcesManifest) {
    WritePackage();
    content::ContentBuilder builder(assets, out);
    ASSERT_TRUE(builder.Build()) << (builder.Errors().empty() ? "" : builder.Errors()[0]);
    EXPECT_EQ(builder.Bundles(), 2);
    fs::path pkg = out / "streaming/AssetBundle/mainapp";

    auto manifestBundle = engine::AssetBundle::LoadFromFile(pkg / "AssetBundle");
    ASSERT_TRUE(manifestBundle);
    auto manifestBytes = manifestBundle->LoadAssetBytes("AssetBundleManifest", "AssetBundleManifest");
    ASSERT_TRUE(manifestBytes);
    auto manifest = engine::AssetBundleManifest::Parse(*manifestBytes);
    ASSERT_TRUE(manifest);
    // The list comes back sorted by name: package.json declares launch_ab first, yet common_ab
    // leads here.
    EXPECT_EQ(manifest->allAssetBundles(), (std::vector<std::string>{"mainapp/common_ab", "mainapp/launch_ab"}));
    EXPECT_EQ(manifest->GetAllDependencies("mainapp/launch_ab"), (std::vector<std::string>{"mainapp/common_ab"}));
    EXPECT_TRUE(manifest->GetAssetBundleHash("mainapp/launch_ab").isValid());

    auto rm = nlohmann::json::parse(Read(pkg / "ResourcesManifest.cfg"));
    EXPECT_EQ(rm["Version"], 7);
    // A reference into rm, used until the end of the test, so rm must not be reassigned or changed
    // in between.
    const auto& launch = rm["AssetBundles"]["mainapp/launch_ab"];
    EXPECT_EQ(launch["Assets"][0], "assets/mainapp/prefabs/gamelaunch.prefab") << "paths are stored in lower case";
    EXPECT_EQ(launch["LoadOrder"], 0);
    EXPECT_EQ(launch["IsEmbeded"], true);
    // Size and checksum are taken again from the bundle on disk, so the manifest has to describe
    // the file as finally written.
    EXPECT_EQ(launch["Size"].get<std::int64_t>(), std::int64_t(fs::file_size(pkg / "mainapp/launch_ab")));
    EXPECT_EQ(launch["Crc"].get<std::uint32_t>(), *engine::Crc32OfFile(pkg / "mainapp/launch_ab"));
    EXPECT_EQ(rm["AssetBundles"]["mainapp/common_ab"]["LoadOrder"], 255);
    // Unlike asset paths, the scene path keeps the letter case it had in package.json.
    EXPECT_EQ(rm["Scenes"]["Loading"]["ScenePath"], "Assets/MainApp/Scenes/Loading.unity");
    auto packages = nlohmann::json::parse(Read(pkg / "ResourcesPackage.cfg"));
    EXPECT_EQ(packages["Packages"]["launch"]["AssetList"][0], "assets/mainapp/prefabs/gamelaunch.prefab");

    auto bundle = engine::AssetBundle::LoadFromFile(pkg / "mainapp/launch_ab", launch["Crc"].get<std::uint32_t>());
    ASSERT_TRUE(bundle);
    auto logo = bundle->LoadAssetBytes("assets/mainapp/ui/logo.png.bytes", "TextAsset");
    ASSERT_TRUE(logo);
    engine::image::DecodedImage img;
    ASSERT_TRUE(engine::image::Decode(logo->data(), logo->size(), img));
    ASSERT_EQ(img.width, 8);
    ASSERT_EQ(img.height, 4);
    // Top-left is the blue rectangle; memory rows run bottom-up, so it is the last row.
    const std::uint8_t* topLeft = &img.pixels[(3 * 8 + 0) * 4];
    EXPECT_EQ(topLeft[2], 255);
    EXPECT_EQ(topLeft[0], 0);
    // Memory row 0 is the bottom of the picture and x = 7 its last column, giving byte offset (0 *
    // 8 + 7) * 4 = 28. That pixel lies outside the rectangle, so its red byte is still the
    // background's 255.
    const std::uint8_t* bottomRight = &img.pixels[(0 * 8 + 7) * 4];
    EXPECT_EQ(bottomRight[0], 255);
    EXPECT_TRUE(bundle->allScenePaths().size() == 1);
}

TEST_F(Content, GeneratedFilesReplaceTheirDescriptionsAndStaleOutputGoes) {
    Write(assets / "resources/Audio/tap.sound.json", R"({"sampleRate":8000,"duration":0.25,"notes":[{"wave":"square","freq":300}]})");
    Write(assets / "resources/words.txt", "a=b|||c");
    // Put into the output folder before the build, with no source behind it, so its absence
    // afterwards shows that the build clears what it did not make.
    Write(out / "resources/old.txt", "stale");
    content::ContentBuilder builder(assets, out);
    ASSERT_TRUE(builder.Build());
    std::string wav = Read(out / "resources/Audio/tap.wav");
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // A 44-byte header, then 0.25 * 8000 = 2000 samples of two bytes each: 4044 bytes in all.
    EXPECT_EQ(wav.size(), 44u + 2000u * 2u) << "0.25 s at 8 kHz, 16-bit mono";
    EXPECT_FALSE(fs::exists(out / "resources/Audio/tap.sound.json"));
    EXPECT_EQ(Read(out / "resources/words.txt"), "a=b|||c");
    EXPECT_FALSE(fs::exists(out / "resources/old.txt"));
}

TEST_F(Content, BadSourcesAreReportedAndUnsafeBundleNamesRefused) {
    Write(assets / "resources/bad.image.json", R"({"width":8,"shapes":[{"type":"hexagon"}]})");
    Write(assets / "packages/game/package.json", R"({"bundles":[
        {"name":"../escape_game","assets":[]},
        {"name":"other_ab","assets":[]},
        {"name":"game/ok_ab","assets":[{"path":"a.prefab","source":"missing.prefab"}]}]})");
    content::ContentBuilder builder(assets, out);
    EXPECT_FALSE(builder.Build());
    // Four faults are planted: the unknown shape, a name that climbs out with "..", a name not
    // under "game/", and a source that does not exist. The resources error is expected first, so
    // the index below relies on resources being handled before packages.
    ASSERT_EQ(builder.Errors().size(), 4u);
    EXPECT_NE(builder.Errors()[0].find("hexagon"), std::string::npos);
    EXPECT_FALSE(fs::exists(out / "streaming/escape_game"));
    // The doubled "game" is right: the first is the package's folder, the second the start of the
    // bundle's own name.
    EXPECT_TRUE(fs::exists(out / "streaming/AssetBundle/game/game/ok_ab")) << "the good bundle is still built";
}

TEST(ImageSynth, ShapesAndColoursAreDrawnWhereDescribed) {
    auto img = content::SynthesizeImage(nlohmann::json::parse(R"({"width":20,"height":20,"background":"#ffffff",
        "shapes":[{"type":"circle","cx":10,"cy":10,"r":5,"color":"#00ff0080"},{"type":"text","text":"I","x":2,"y":16,"scale":1}]})"));
    auto px = [&](int x, int y) { return &img.rgba[(size_t(y) * 20 + x) * 4]; };
    EXPECT_EQ(px(10, 10)[1], 255);
    // Alpha 0x80 is 128, so white keeps 127/255 of its red: 255 * 127 / 255 = 127, with 1 allowed
    // for rounding. Green is 255 in both colours and stays at 255.
    EXPECT_NEAR(px(10, 10)[0], 127, 1) << "half-transparent green over white";
    EXPECT_EQ(px(0, 0)[0], 255);
    EXPECT_THROW(content::ParseColor("red"), std::runtime_error);
    // The digits map to the number from the top byte down, red first and alpha last, so 0x44 is
    // the alpha here.
    EXPECT_EQ(content::ParseColor("#11223344"), 0x11223344u);
}

} // namespace
