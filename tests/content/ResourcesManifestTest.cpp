/*
 * Checks how manifest text becomes a record with lookup tables, and how bundles are then found by
 * asset path, scene name and load order. One small manifest is parsed afresh for each test, and
 * its file order differs from name order so that results depending on order become visible. Many
 * checks count error lines as well as answers, so the logs are cleared between cases and error
 * logs are allowed where failures are provoked.
 */
#include <gtest/gtest.h>

#include "content/ResourcesManifest.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

// Two bundles in a deliberate order: "b_second" is listed first in the file so table order differs
// from name order; both hold the shared asset and the shared scene.
const char* kManifest = R"(  {"Version": 7,
  "AssetBundles": {
    "game/b_second": {"AssetBundleName": "game/b_second",
        "Assets": ["assets/game/pet/shared.prefab", "assets/game/pet/ui/icon.png.bytes"],
        "Scenes": ["assets/game/pet/scenes/main.unity"], "Size": 10, "LoadOrder": 1, "IsEmbeded": true, "Crc": 3735928559},
    "game/a_first": {"AssetBundleName": "game/a_first",
        "Assets": ["assets/game/pet/shared.prefab", "assets/game/pet/ui/photo.png", "assets/game/pet/tex/wall.jpg",
                   "assets/game/pet/data.bytes"],
        "Scenes": ["assets/game/pet/scenes/main.unity"], "LoadOrder": 1}
  },
  "Scenes": {"Main": {"SceneLevelName": "Main", "ScenePath": "assets/game/pet/scenes/main.unity", "SceneConfigPath": ""}}
} )";

class ResourcesManifestTest : public testsupport::EngineFixture {
protected:
    // The framework builds a new fixture object for each test, so changes to the manifest do not
    // leak between tests. The result is dereferenced unchecked, so the text above has to stay
    // valid.
    ResourcesManifest manifest = *ResourcesManifest::LoadContent(kManifest);
};

TEST_F(ResourcesManifestTest, ReadsTheRecordWithDefaultsAndTableOrder) {
    EXPECT_EQ(manifest.RawData.Version, 7u);
    ASSERT_EQ(manifest.RawData.AssetBundles.size(), 2u);
    EXPECT_EQ(manifest.RawData.AssetBundles.begin()->first, "game/b_second");
    // a_first leaves out Size and Crc in the text, so both must read as zero rather than make the
    // load fail.
    const auto* a = manifest.Find("game/a_first");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Size, 0);
    EXPECT_EQ(a->Crc, 0u);
    // The checksum is printed in uppercase hex: 3735928559 in the file becomes DEADBEEF.
    EXPECT_EQ(manifest.Find("game/b_second")->ToString(), "\ngame/b_second\nSize:10\nCrc:DEADBEEF");
    // An asset held by two bundles lists both in table order; a scene goes to the first bundle.
    EXPECT_EQ(manifest.Data->AssetTable.at("assets/game/pet/shared.prefab"),
              (std::vector<std::string>{"game/b_second", "game/a_first"}));
    EXPECT_EQ(manifest.GetAssetBundleNameBySceneLevelName("Main"), "game/b_second");
    EXPECT_EQ(manifest.GetAssetBundleCrc("game/b_second"), 0xDEADBEEFu);
}

TEST_F(ResourcesManifestTest, ExtensionSearchRewritesTheCallersPath) {
    struct Case {
        std::string asked, rewritten;
        bool found;
        int errors; // "Binary Image load failed: " lines
    };
    // A path without an ending is tried with known ones, so shared becomes shared.prefab. An image
    // path that is not held gets .bytes appended, as with icon.png. The rewritten path reaches the
    // caller even when nothing is found: missing comes back as missing.psd.
    const Case cases[] = {
        {"assets/game/pet/shared", "assets/game/pet/shared.prefab", true, 0},
        {"assets/game/pet/ui/photo.png", "assets/game/pet/ui/photo.png", true, 0}, // held as it is
        {"assets/game/pet/ui/icon.png", "assets/game/pet/ui/icon.png.bytes", true, 0}, // binary image
        {"assets/game/pet/ui/none.webp", "assets/game/pet/ui/none.webp.bytes", false, 1}, // no other try
        {"assets/game/pet/tex/wall", "assets/game/pet/tex/wall.jpg", true, 0},
        {"assets/game/pet/data", "assets/game/pet/data.bytes", true, 0},
        {"assets/game/pet/missing", "assets/game/pet/missing.psd", false, 0},
    };
    failOnErrorLogs = false;
    for (const auto& c : cases) {
        ClearLogs();
        // The search changes its argument, so each row works on a copy and c.asked still names the
        // case in failure messages.
        std::string asset = c.asked;
        auto bundles = manifest.GetAllAssetBundleName(asset);
        EXPECT_EQ(bundles.has_value(), c.found) << c.asked;
        EXPECT_EQ(asset, c.rewritten) << c.asked;
        EXPECT_EQ(CountLogs(engine::LogType::Error, "Binary Image load failed: " + c.rewritten), c.errors) << c.asked;
        // The total is compared too, so an error with some other wording also fails the row.
        EXPECT_EQ(CountLogs(engine::LogType::Error), c.errors) << c.asked;
    }
}

TEST_F(ResourcesManifestTest, LookupsOnEmptyOrMissingEntriesLogAndAnswerNothing) {
    failOnErrorLogs = false;
    ResourcesManifest empty = *ResourcesManifest::LoadContent(R"({"Version":1})");
    // With no bundles at all, emptiness is reported before the name is looked at, so even the
    // empty name logs: two calls, two lines.
    EXPECT_FALSE(empty.CheckRawData("x"));
    EXPECT_FALSE(empty.CheckRawData(""));
    EXPECT_EQ(CountLogs(engine::LogType::Error, "ResourcesManifest RawData is Empty"), 2);
    EXPECT_TRUE(empty.GetSameLoadOrderAssetBundles(1, false).empty());

    ClearLogs();
    // On a filled manifest an empty name quietly gives zero, whereas an unknown name gives zero
    // and logs.
    EXPECT_EQ(manifest.GetAssetBundleSize(""), 0);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
    EXPECT_EQ(manifest.GetAssetBundleSize("nope"), 0);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "ResourcesManifest RawData not contains: nope"), 1);
    EXPECT_FALSE(manifest.GetAssetBundleNameBySceneLevelName("Room"));
    EXPECT_EQ(CountLogs(engine::LogType::Error, "RawData.Scenes.ContainsKey false:Room"), 1);
    // Each way of not finding a scene says which it was, with one line.
    struct Case {
        const char* content;
        const char* error;
    };
    // An explicit null is told apart from a missing key: the missing key behaves like an empty
    // table and is reported as a count of zero.
    for (const Case c : {Case{R"({"Version":1,"Scenes":null})", "RawData.Scenes is null"},
                         Case{R"({"Version":1})", "RawData.Scenes.Count == 0"},
                         Case{R"({"Version":1,"Scenes":{}})", "RawData.Scenes.Count == 0"}}) {
        ClearLogs();
        ResourcesManifest m = *ResourcesManifest::LoadContent(c.content);
        EXPECT_EQ(m.FindScene("Main"), nullptr) << c.content;
        EXPECT_EQ(CountLogs(engine::LogType::Error), 1) << c.content;
        EXPECT_EQ(CountLogs(engine::LogType::Error, c.error), 1) << c.content;
    }

    // A manifest made without a record has no tables at all.
    ResourcesManifest bare;
    std::string asset = "x";
    EXPECT_FALSE(bare.GetAllAssetBundleName(asset));
    EXPECT_EQ(CountLogs(engine::LogType::Error, "ResourceManifest AssetTable is null, can not load:x"), 1);
}

TEST_F(ResourcesManifestTest, LoadOrderSelectionListsGeneralBundlesTwice) {
    // With true, an embedded bundle is listed once whatever its order and once more when the order
    // matches. b_second is embedded with order 1, so asking for 1 gives it twice and asking for 2
    // gives it once. With false, a_first, which is not embedded, is picked by its order.
    EXPECT_EQ(manifest.GetSameLoadOrderAssetBundles(1, true), (std::vector<std::string>{"game/b_second", "game/b_second"}));
    EXPECT_EQ(manifest.GetSameLoadOrderAssetBundles(1, false), (std::vector<std::string>{"game/a_first"}));
    EXPECT_EQ(manifest.GetSameLoadOrderAssetBundles(2, true), (std::vector<std::string>{"game/b_second"}));
}

TEST_F(ResourcesManifestTest, BadFilesAnswerNoneAndSavedFilesReadBack) {
    failOnErrorLogs = false;
    testsupport::TempDir dir;
    // A missing file, an empty path, broken JSON, a wrongly typed field and a top-level array all
    // give no manifest instead of an exception.
    EXPECT_FALSE(ResourcesManifest::Load((dir / "missing.cfg").string()));
    EXPECT_FALSE(ResourcesManifest::Load(""));
    EXPECT_FALSE(ResourcesManifest::LoadContent("{ not json"));
    EXPECT_FALSE(ResourcesManifest::LoadContent(R"({"Version": "seven"})"));
    EXPECT_FALSE(ResourcesManifest::LoadContent(R"([1,2])"));
    // Out of range for the field is a bad document, however the number is written.
    EXPECT_FALSE(ResourcesManifest::LoadContent(R"({"AssetBundles": {"a": {"Crc": 35922233720758088559}}})"));
    EXPECT_FALSE(ResourcesManifest::LoadContent(R"({"AssetBundles": {"a": {"Crc": -1}}})"));
    EXPECT_TRUE(ResourcesManifest::LoadContent(R"({"AssetBundles": {"a": {"Crc": 4294967295}}})"));
    // Only a lower bound is checked, so this does not promise a log line for each of the rejected
    // inputs.
    EXPECT_GE(CountLogs(engine::LogType::Error), 3);

    const auto file = (dir / "ResourcesManifest.cfg").string();
    ASSERT_TRUE(manifest.Save(file));
    auto back = ResourcesManifest::Load(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->RawData.ToJson(), manifest.RawData.ToJson());
    // Order has to survive saving: sorting by name would put a_first in front and change which
    // bundle answers for the shared scene.
    EXPECT_EQ(back->RawData.AssetBundles.begin()->first, "game/b_second");
}

} // namespace
