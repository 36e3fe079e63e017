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
        Write(assets / "rules/tables/Toys.json", R"({"rows": [{"key": "ball", "atlas": "UI/toys"}, {"key": "kite", "atlas": "UI/toys"}]})");
        Write(assets / "rules/toys.json", R"({"rules": [{"name": "toy icons", "table": "Toys", "make": "sprite", "atlas": "{atlas}",
            "sprite": "{key}", "into": {"package": "toy", "bundle": "toy/icons_ab", "root": "Assets/Game/Toy/"}}]})");
        Write(assets / "packages/toy/package.json", R"({"bundles": [{"name": "toy/ui_ab", "assets": [
            {"path": "Assets/Game/Toy/Prefabs/Shelf.prefab", "source": "Shelf.prefab"},
            {"path": "Assets/Game/Toy/UI/back.png", "source": "back.image.json"}]}]})");
        Write(assets / "packages/toy/back.image.json", R"({"width": 4, "height": 4})");
        Write(assets / "packages/toy/Shelf.prefab", R"({"name": "Shelf", "components": [
            {"type": "SpriteRenderer", "fields": {"sprite": "Assets/Game/Toy/UI/back.png"}}],
            "children": [{"name": "Dot", "components": [{"type": "SpriteRenderer", "fields": {"sprite": {"texture": "Textures/dot"}}}]}]})");
    }
    nlohmann::json Uses() {
        return nlohmann::json::parse(R"j({"gameFolder": "Toy", "uses": [
            {"path": "Prefabs/Dot", "kind": "GameObject", "from": "resources", "caller": "Dots::Start (src/dots.cpp)"},
            {"path": "Textures/dot", "kind": "Texture2D", "from": "resources", "caller": "Dots::Start (src/dots.cpp)"},
            {"path": "Prefabs/Shelf.prefab", "kind": "GameObject", "from": "game", "caller": "Shelf::Open"},
            {"table": "Toys", "path": "{atlas}.png.asset", "sprite": "{key}", "kind": "DynamicImage", "from": "game",
             "caller": "ToyBar cells"}]})j");
    }
    std::vector<std::string> Run() {
        content::ContentBuilder builder(assets, out);
        EXPECT_TRUE(builder.Build()) << (builder.Errors().empty() ? "" : builder.Errors()[0]);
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
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(Check, AMissingAssetIsNamedWithItsCaller) {
    WriteGame();
    fs::remove(assets / "resources/Textures/dot.image.json");
    const auto problems = Run();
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
    Write(assets / "packages/toy/package.json", R"({"bundles": [{"name": "toy/ui_ab", "assets": [
        {"path": "Assets/Game/Toy/Prefabs/Shelf.prefab", "source": "Shelf.prefab"}]}]})");
    const auto problems = Run();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "dynamic image \"UI/toys.png.asset\" has no sprite \"kite\" for row \"kite\" (asked for by ToyBar cells)");
    EXPECT_NE(problems[1].find("link \"Assets/Game/Toy/UI/back.png\" of SpriteRenderer.sprite"), std::string::npos) << problems[1];
}

TEST_F(Check, CodeLoadingAPathTheListDoesNotNameIsReported) {
    Write(dir / "src/app/Thing.cpp", "void F() {\n    auto t = engine::Resources::Load<engine::Texture2D>(\"UI/secret\");\n"
                                     "    // Resources::Load<engine::Texture2D>(\"UI/in_a_comment\")\n"
                                     "    auto d = engine::Resources::Load<engine::TextAsset>(\"words\");\n}\n");
    content::ContentCheck check(out, assets / "rules/tables");
    const auto problems = check.CheckListCoversCode(dir / "src", nlohmann::json::parse(R"({"uses": [{"path": "words"}]})"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "code loads \"UI/secret\" (src/app/Thing.cpp:2) but the uses list does not name it");
}

} // namespace
