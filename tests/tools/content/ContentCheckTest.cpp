// The content check: built content against the uses list, and every link of every template.
#include "ContentBuilder.h"
#include "ContentCheck.h"

#include <gtest/gtest.h>

#include "ContentFiles.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/EngineTypes.h"
#include "engine/bundle/AssetBundle.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using contenttest::Write;

// Each test writes the game's sources, damages some of them, and then builds and checks. Changes
// have to be made before Run, because the check reads the built output and not the sources.
struct Check : ::testing::Test {
    testsupport::TempDir dir;
    fs::path assets = dir / "assets";
    fs::path out = dir / "out";
    void SetUp() override { engine::RegisterEngineTypes(); }
    void TearDown() override { engine::AssetBundle::UnloadAll(true); }

    // A small game: a resources picture and template, a package with an atlas made by rule from a
    // table, a template in the package linking a package picture and a resources picture.
    void WriteGame() {
        Write(assets / "resources/Textures/dot.image.json", R"({"width": 4, "height": 4})");
        Write(assets / "resources/Prefabs/Dot.prefab", R"({"name": "Dot", "components": [
            {"type": "SpriteRenderer", "fields": {"sprite": "Textures/dot"}}]})");
        // Both rows name the same atlas, so the rule below collects "ball" and "kite" as two
        // sprites of one UI/toys.
        Write(assets / "rules/tables/Toys.json", R"({"rows": [{"key": "ball", "atlas": "UI/toys"}, {"key": "kite", "atlas": "UI/toys"}]})");
        // The braces are filled from each table row. The bundle toy/icons_ab is named only here;
        // package.json does not list it.
        Write(assets / "rules/toys.json", R"({"rules": [{"name": "toy icons", "table": "Toys", "make": "sprite", "atlas": "{atlas}",
            "sprite": "{key}", "into": {"package": "toy", "bundle": "toy/icons_ab", "root": "Assets/Game/Toy/"}}]})");
        Write(assets / "packages/toy/package.json", R"({"bundles": [{"name": "toy/ui_ab", "assets": [
            {"path": "Assets/Game/Toy/Prefabs/Shelf.prefab", "source": "Shelf.prefab"},
            {"path": "Assets/Game/Toy/UI/back.png", "source": "back.image.json"}]}]})");
        Write(assets / "packages/toy/back.image.json", R"({"width": 4, "height": 4})");
        // Links are written in both accepted forms, a plain string and an object with "texture".
        // The child links the resources picture, so losing Textures/dot breaks this template as
        // well as Dot.prefab.
        Write(assets / "packages/toy/Shelf.prefab", R"({"name": "Shelf", "components": [
            {"type": "SpriteRenderer", "fields": {"sprite": "Assets/Game/Toy/UI/back.png"}}],
            "children": [{"name": "Dot", "components": [{"type": "SpriteRenderer", "fields": {"sprite": {"texture": "Textures/dot"}}}]}]})");
    }
    // Three fixed paths and one entry that is expanded for each row of Toys: row "kite" asks for
    // sprite "kite" in UI/toys.png.asset. The raw string needs its j delimiter, since callers such
    // as "Dots::Start (src/dots.cpp)" contain a parenthesis followed by a quote, which would end a
    // plain raw string early.
    nlohmann::json Uses() {
        return nlohmann::json::parse(R"j({"gameFolder": "Toy", "uses": [
            {"path": "Prefabs/Dot", "kind": "GameObject", "from": "resources", "caller": "Dots::Start (src/dots.cpp)"},
            {"path": "Textures/dot", "kind": "Texture2D", "from": "resources", "caller": "Dots::Start (src/dots.cpp)"},
            {"path": "Prefabs/Shelf.prefab", "kind": "GameObject", "from": "game", "caller": "Shelf::Open"},
            {"table": "Toys", "path": "{atlas}.png.asset", "sprite": "{key}", "kind": "DynamicImage", "from": "game",
             "caller": "ToyBar cells"}]})j");
    }
    // Problems of the uses list come first and broken links after them; the tests index into the
    // result and depend on that order. A failed build is reported but does not stop the check, so
    // a test that removes a source must keep the build itself valid.
    std::vector<std::string> Run() {
        content::ContentBuilder builder(assets, out);
        EXPECT_TRUE(builder.Build()) << (builder.Errors().empty() ? "" : builder.Errors()[0]);
        // Drops whatever bundles are still loaded after the build, so that the check begins from
        // the files in the output folder.
        engine::AssetBundle::UnloadAll(true);
        content::ContentCheck check(out, assets / "rules/tables");
        auto problems = check.CheckUses(Uses());
        for (auto& p : check.CheckLinks()) problems.push_back(p);
        return problems;
    }
};

TEST_F(Check, CompleteContentPasses) {
    WriteGame();
    const auto problems = Run();
    // The message is evaluated only when the expectation fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(Check, AMissingAssetIsNamedWithItsCaller) {
    WriteGame();
    fs::remove(assets / "resources/Textures/dot.image.json");
    const auto problems = Run();
    // One missing picture gives three lines: the use that asks for it, the link in Dot.prefab and
    // the link in the shelf's child. The use of Prefabs/Dot itself passes, because that template
    // still exists.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0], "no Texture2D \"Textures/dot\" among the built-in resources (asked for by Dots::Start (src/dots.cpp))");
    EXPECT_EQ(problems[1], "link \"Textures/dot\" of SpriteRenderer.sprite in resources/Prefabs/Dot.prefab resolves nowhere");
    EXPECT_NE(problems[2].find("link \"Textures/dot\" of SpriteRenderer.sprite in assets/game/toy/prefabs/shelf.prefab (package toy)"),
              std::string::npos)
        << problems[2];
}

TEST_F(Check, TableRowsWithoutTheirSpriteAndBrokenPackageLinksAreCaught) {
    WriteGame();
    // A row the rule does not make (the rule's table lacks it) but the code expects.
    Write(assets / "rules/toys.json", R"({"rules": [{"name": "toy icons", "table": "Toys", "where": {"key": "ball"}, "make": "sprite",
        "atlas": "{atlas}", "sprite": "{key}", "into": {"package": "toy", "bundle": "toy/icons_ab", "root": "Assets/Game/Toy/"}}]})");
    fs::remove(assets / "packages/toy/back.image.json");
    // The package entry goes together with its file. Left in place, it would name a missing source
    // and make the build fail, where this test wants a good build with a dangling link.
    Write(assets / "packages/toy/package.json", R"({"bundles": [{"name": "toy/ui_ab", "assets": [
        {"path": "Assets/Game/Toy/Prefabs/Shelf.prefab", "source": "Shelf.prefab"}]}]})");
    const auto problems = Run();
    // Sprite "ball" is still made and the child's Textures/dot still resolves, which leaves the
    // missing "kite" and the shelf's own picture.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "dynamic image \"UI/toys.png.asset\" has no sprite \"kite\" for row \"kite\" (asked for by ToyBar cells)");
    EXPECT_NE(problems[1].find("link \"Assets/Game/Toy/UI/back.png\" of SpriteRenderer.sprite"), std::string::npos) << problems[1];
}

// Particles draw a picture: an effect's look must be there, and a renderer written by hand without a
// texture or a material is named, since its particles would be plain squares.
TEST_F(Check, ParticlesWithoutAPictureAreNamed) {
    WriteGame();
    // Serves "glow", whose effect names no look and is expected to raise no problem. No heart
    // picture is written, so "love" has to be reported.
    Write(assets / "resources/Textures/Particles/dot.image.json", R"({"width": 4, "height": 4})");
    Write(assets / "packages/toy/package.json", R"({"bundles": [{"name": "toy/ui_ab", "assets": [
        {"path": "Assets/Game/Toy/Prefabs/Shelf.prefab", "source": "Shelf.prefab"},
        {"path": "Assets/Game/Toy/Prefabs/Sparks.prefab", "source": "Sparks.prefab"},
        {"path": "Assets/Game/Toy/UI/back.png", "source": "back.image.json"}]}]})");
    Write(assets / "packages/toy/Sparks.prefab", R"({"name": "Sparks", "children": [
        {"name": "glow", "effect": "burst 3"},
        {"name": "love", "effect": "burst 3, look heart"},
        {"name": "bare", "components": [{"type": "ParticleSystem"}, {"type": "ParticleSystemRenderer", "fields": {"blend": 1}}]},
        {"name": "tinted", "components": [{"type": "ParticleSystemRenderer", "fields": {"texture": ""}}]}]})");
    const auto problems = Run();
    ASSERT_EQ(problems.size(), 3u) << ::testing::PrintToString(problems);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the message begins with this text.
    EXPECT_EQ(problems[0].rfind("link \"Textures/Particles/heart\" of ParticleSystemRenderer.texture in assets/game/toy/prefabs/sparks.prefab", 0), 0u)
        << problems[0];
    EXPECT_EQ(problems[1], "particles of \"bare\" in assets/game/toy/prefabs/sparks.prefab (package toy) have no texture: they draw as plain squares");
    EXPECT_EQ(problems[2], "particles of \"tinted\" in assets/game/toy/prefabs/sparks.prefab (package toy) have no texture: they draw as plain squares");
}

// A character rig against the dress table and the uses list's "rigs": each missing slot, attachment,
// bone, animation and skin is its own line; a rig that is nowhere, an unknown category and unusable
// entries are reported too, and never stop the check of the other rigs.
TEST_F(Check, CharacterRigsMissingWhatTheyWearOrPlayAreNamedAndBadEntriesReported) {
    // The asset path has no extension, while the uses below ask for Toy.json, the name under which
    // the built skeleton is found.
    Write(assets / "packages/toy/package.json", R"({"bundles": [{"name": "toy/rig_ab", "assets": [
        {"path": "Assets/Game/Toy/Rig/Toy", "source": "Toy.rig.json"}]}]})");
    // The one neck slot and the left pupil wear a picture; the right pupil holds none.
    Write(assets / "packages/toy/Toy.rig.json", R"({"bones": [{"name": "root"}],
        "slots": [{"name": "neck", "bone": "root", "width": 20, "height": 4, "shapes": [{"type": "rect", "color": "#ff0000"}]},
                  {"name": "pupill_L", "bone": "root", "width": 20, "height": 20, "shapes": [{"type": "rect", "color": "#000000"}]},
                  {"name": "pupill_R", "bone": "root"}],
        "skins": [{"name": "face00", "attachments": []}],
        "animations": [{"name": "aniIdle", "duration": 1}]})");
    content::ContentBuilder builder(assets, out);
    ASSERT_TRUE(builder.Build()) << builder.Errors()[0];
    engine::AssetBundle::UnloadAll(true);
    content::ContentCheck check(out, assets / "rules/tables");
    // The first entry yields six lines. Its "peyes" needs both pupil slots, and "face{00..01}"
    // expands to face00 and face01 with the leading zero kept, of which only face01 is missing.
    // The second names a skeleton that is nowhere, the third is a bare string, and the next two
    // hold a number for a name and a backward range. The last is correct and adds nothing, which
    // also shows that the bad entries before it did not disturb it.
    const auto uses = nlohmann::json::parse(R"j({"rigs": [
        {"path": "Assets/Game/Toy/Rig/Toy.json", "wears": ["neck", "peyes", "psocks"], "slots": ["tail"], "bones": ["hat"],
         "animations": ["aniIdle", "aniWave"], "skins": "face{00..01}", "caller": "the toy"},
        {"path": "Assets/Game/Toy/Rig/Gone.json", "caller": "the ghost"},
        "Assets/Game/Toy/Rig/Toy.json",
        {"path": "Assets/Game/Toy/Rig/Toy.json", "wears": [3], "caller": "a number"},
        {"path": "Assets/Game/Toy/Rig/Toy.json", "skins": "face{09..01}", "caller": "a backward range"},
        {"path": "Assets/Game/Toy/Rig/Toy.json", "wears": ["neck"], "animations": ["aniIdle"], "skins": ["face00"], "caller": "fine"}]})j");
    const auto problems = check.CheckRigs(uses);
    const std::string rig = "skeleton \"Assets/Game/Toy/Rig/Toy.json\" has no ";
    // Order matters, as the lines are compared by index: entries in list order, and within one
    // entry what it wears, then slots, bones, animations and skins.
    const std::vector<std::string> expected = {
        "the dress table has no category \"psocks\" (asked for by the toy)",
        rig + "default-skin attachment in slot \"pupill_R\" (asked for by the toy)",
        rig + "slot \"tail\" (asked for by the toy)",
        rig + "bone \"hat\" (asked for by the toy)",
        rig + "animation \"aniWave\" (asked for by the toy)",
        rig + "skin \"face01\" (asked for by the toy)",
        "no skeleton \"Assets/Game/Toy/Rig/Gone.json\" in any package (asked for by the ghost)",
        "a rig use is not an object: \"Assets/Game/Toy/Rig/Toy.json\"",
    };
    // Eight exact lines plus the two checked separately below make ten. The assertion ends the
    // test on any other count, so the indexing up to problems[9] stays in range.
    ASSERT_EQ(problems.size(), expected.size() + 2) << ::testing::PrintToString(problems);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(problems[i], expected[i]);
    // A wrong kind of value or a bad range ends that entry with its reason.
    EXPECT_EQ(problems[8].rfind("rig use \"Assets/Game/Toy/Rig/Toy.json\": ", 0), 0u) << problems[8];
    EXPECT_NE(problems[8].find("(asked for by a number)"), std::string::npos) << problems[8];
    EXPECT_EQ(problems[9], "rig use \"Assets/Game/Toy/Rig/Toy.json\": the range in \"face{09..01}\" runs backwards or too far (asked for by a backward range)");
}

TEST_F(Check, CodeLoadingAPathTheListDoesNotNameIsReported) {
    // Three loads are written: one not in the list, one inside a comment and one the list names.
    // Only the first should be reported, and it stands on the second line of the file, hence the
    // ":2" expected below.
    Write(dir / "src/app/Thing.cpp", "void F() {\n    auto t = engine::Resources::Load<engine::Texture2D>(\"UI/secret\");\n"
                                     "    // Resources::Load<engine::Texture2D>(\"UI/in_a_comment\")\n"
                                     "    auto d = engine::Resources::Load<engine::TextAsset>(\"words\");\n}\n");
    // Nothing is built in this test; the comparison needs only the source folder and the list.
    content::ContentCheck check(out, assets / "rules/tables");
    const auto problems = check.CheckListCoversCode(dir / "src", nlohmann::json::parse(R"({"uses": [{"path": "words"}]})"));
    ASSERT_EQ(problems.size(), 1u);
    // The file is named from the scanned folder's own name onwards, "src/app/Thing.cpp", and not
    // by its full temporary path.
    EXPECT_EQ(problems[0], "code loads \"UI/secret\" (src/app/Thing.cpp:2) but the uses list does not name it");
}

} // namespace
