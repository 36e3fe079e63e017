/*
 * Exercises bundles written to a temporary directory, loaded back from file or memory, and
 * unloaded, then the manifest that records how bundles depend on each other. Loaded bundles are
 * shared through static state in AssetBundle, so the fixture unloads them after each test to keep
 * one test from seeing another's. Failed loads and lookups are expected to answer with an empty
 * result, which the tests check directly.
 */
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleBuilder.h"
#include "engine/bundle/AssetBundleManifest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/crypto/Crc32.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Binary mode keeps newline translation from changing bytes, which would also change the checksum
// taken over them.
Bytes ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct Bundles : ::testing::Test {
    testsupport::TempDir dir;
    void TearDown() override { AssetBundle::UnloadAll(true); }
    std::filesystem::path Build(const std::string& name) {
        AssetBundleBuilder b;
        // Two assets of different types and one scene: scenes are listed and read through calls of
        // their own and don't show up among the asset names.
        b.AddAsset("assets/game/pets/prefabs/cat.prefab", "GameObject", Text(R"({"name":"cat"})"));
        b.AddAsset("assets/game/pets/textures/cat.png.bytes", "TextAsset", Bytes{1, 2, 3});
        b.AddScene("assets/game/pets/scenes/main.unity", Text("{}"));
        auto file = dir / name;
        EXPECT_TRUE(b.Write(file));
        return file;
    }
};

TEST_F(Bundles, AssetsComeBackByExactNameAndType) {
    auto bundle = AssetBundle::LoadFromFile(Build("pets_ab"));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->allAssetNames(),
              (std::vector<std::string>{"assets/game/pets/prefabs/cat.prefab", "assets/game/pets/textures/cat.png.bytes"}));
    // With no type given, the name alone decides; a given type must match the stored one as well.
    EXPECT_EQ(bundle->LoadAssetBytes("assets/game/pets/textures/cat.png.bytes"), (Bytes{1, 2, 3}));
    EXPECT_EQ(bundle->LoadAssetBytes("assets/game/pets/prefabs/cat.prefab", "Texture2D"), std::nullopt) << "wrong type";
    EXPECT_EQ(bundle->LoadAssetBytes("assets/game/pets/prefabs/CAT.prefab"), std::nullopt) << "names are exact";
    EXPECT_EQ(bundle->TypeOf("assets/game/pets/prefabs/cat.prefab"), "GameObject");
    EXPECT_EQ(bundle->allScenePaths(), (std::vector<std::string>{"assets/game/pets/scenes/main.unity"}));
    EXPECT_TRUE(bundle->LoadSceneBytes("assets/game/pets/scenes/main.unity").has_value());
}

TEST_F(Bundles, SecondLoadAnswersTheLoadedOneUntilUnloaded) {
    auto file = Build("pets_ab");
    auto first = AssetBundle::LoadFromFile(file);
    // The extra "." spells the same file differently, so finding the loaded bundle can't depend on
    // the raw path text.
    auto second = AssetBundle::LoadFromFile(dir.Path() / "." / "pets_ab");
    EXPECT_EQ(first.get(), second.get());
    bool hookSaw = false;
    AssetBundle::SetUnloadHook([&](const AssetBundle& b, bool all) { hookSaw = (&b == first.get()) && all; });
    first->Unload(true);
    // The hook captures locals by reference and is static, so it must be cleared before this test
    // returns; the unload in TearDown could otherwise call it after they are gone.
    AssetBundle::SetUnloadHook({});
    EXPECT_TRUE(hookSaw);
    EXPECT_FALSE(first->isLoaded());
    EXPECT_EQ(first->LoadAssetBytes("assets/game/pets/prefabs/cat.prefab"), std::nullopt);
    auto again = AssetBundle::LoadFromFile(file);
    ASSERT_TRUE(again);
    // The old object is still held by first, so its address can't be reused and the comparison
    // really shows a new bundle.
    EXPECT_NE(again.get(), first.get());
}

TEST_F(Bundles, CrcMismatchAndCorruptFilesFailSoft) {
    auto file = Build("pets_ab");
    auto bytes = ReadAll(file);
    std::uint32_t crc = Crc32(bytes);
    EXPECT_FALSE(AssetBundle::LoadFromFile(file, crc ^ 1));
    EXPECT_TRUE(AssetBundle::LoadFromMemory(bytes, "web:pets_ab", crc));
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load below.
    std::ofstream(dir / "junk_ab") << "not a zip";
    EXPECT_FALSE(AssetBundle::LoadFromFile(dir / "junk_ab"));
    EXPECT_FALSE(AssetBundle::LoadFromFile(dir / "missing_ab"));
}

TEST(AssetBundleManifest, TransitiveDependenciesInStableOrderWithCyclesCut) {
    AssetBundleManifest m;
    Hash128 h{"0123456789abcdef0123456789abcdef"};
    m.AddBundle("game/ui_ab", h, {"mainapp/common_ab", "game/atlas_ab"});
    m.AddBundle("game/atlas_ab", h, {"mainapp/common_ab"});
    m.AddBundle("mainapp/common_ab", h, {"mainapp/fonts_ab"});
    m.AddBundle("mainapp/fonts_ab", {}, {"game/ui_ab"}); // a cycle back to the start
    auto text = m.ToJson();
    auto parsed = AssetBundleManifest::Parse(AsBytes(text));
    ASSERT_TRUE(parsed);
    // Dependencies come before the bundles that need them. From ui the walk enters common, then
    // fonts, whose link back to ui is cut; fonts is listed, then common, then atlas, whose own
    // need for common is already met. The starting bundle is not in its own list.
    EXPECT_EQ(parsed->GetAllDependencies("game/ui_ab"),
              (std::vector<std::string>{"mainapp/fonts_ab", "mainapp/common_ab", "game/atlas_ab"}));
    EXPECT_TRUE(parsed->GetAssetBundleHash("game/ui_ab").isValid());
    EXPECT_FALSE(parsed->GetAssetBundleHash("mainapp/fonts_ab").isValid());
    EXPECT_FALSE(parsed->GetAssetBundleHash("nope").isValid());
    // Valid JSON of the wrong shape is refused too: "bundles" is a number here.
    EXPECT_FALSE(AssetBundleManifest::Parse(AsBytes("{\"bundles\":3}")));
    EXPECT_FALSE((Hash128{"00000000000000000000000000000000"}.isValid()));
}

} // namespace
