// Rules over tables, sprite atlases, particle effects, template variants and the incremental build.
#include "ContentBuilder.h"

#include <gtest/gtest.h>

#include "ContentFiles.h"

#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/bundle/AssetBundle.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/ImageCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/ObjectTemplate.h"
#include "foundation/DynamicAssetData.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "tables/SoundTemplate.h"

namespace fs = std::filesystem;

namespace {

using contenttest::Read;
using contenttest::Write;

// A picture that does not decode is recorded as a failure but does not stop the test, so callers
// get the image back in whatever state the decoder left it.
engine::image::DecodedImage Decode(const std::string& bytes) {
    engine::image::DecodedImage img;
    EXPECT_TRUE(engine::image::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), img));
    return img;
}

// Pixels within a few steps of the colour.
int CountNear(const engine::image::DecodedImage& img, int r, int g, int b) {
    int n = 0;
    // Takes four bytes a pixel and ignores alpha. Each channel may be off by up to 7, so 0x40,
    // which is 64, matches 57 to 71. The i + 3 test keeps an empty or cut-off buffer from being
    // read past its end.
    for (std::size_t i = 0; i + 3 < img.pixels.size(); i += 4)
        n += std::abs(img.pixels[i] - r) < 8 && std::abs(img.pixels[i + 1] - g) < 8 && std::abs(img.pixels[i + 2] - b) < 8;
    return n;
}

// Holds a temporary assets tree and an output tree for the rule tests. dir is declared first
// because assets and out are made from it, and members are set up in the order they are declared.
struct Rules : ::testing::Test {
    testsupport::TempDir dir;
    fs::path assets = dir / "assets";
    fs::path out = dir / "out";
    // Runs before the members are destroyed, so bundles opened from out are let go before the
    // temporary folder goes.
    void TearDown() override { engine::AssetBundle::UnloadAll(true); }

    // `count` fruit rows in two groups; the colours are the rows' own.
    void WriteFruit(int count, const std::string& changedColor = {}) {
        nlohmann::json rows = nlohmann::json::array();
        for (int i = 0; i < count; ++i) {
            char color[8];
            // The buffer fits exactly: "#", six hex digits and the closing zero. The remainders
            // keep red and green to two digits each. Row 1 gives 37 and 91, which is "#255b40".
            std::snprintf(color, sizeof color, "#%02x%02x40", (i * 37) % 256, (i * 91) % 256);
            // Even rows go to group a and odd rows to group b, and row 0 alone is big.
            // changedColor replaces the colour of row 3 and of no other row, so a test can change
            // a single input.
            rows.push_back({{"key", "fruit_" + std::to_string(i)}, {"group", i % 2 ? "b" : "a"}, {"color", i == 3 && !changedColor.empty() ? changedColor : std::string(color)}, {"big", i == 0}});
        }
        Write(assets / "rules/tables/Fruit.json", nlohmann::json{{"rows", rows}}.dump());
    }
    // Two rules read the same table. The first leaves out the big row and makes loose pictures;
    // the second takes every row and puts the group into the atlas name, so two groups give two
    // atlases. These go into the shop package's bundle "shop/icons_ab" and not into the resources
    // folder.
    void WriteFruitRules() {
        Write(assets / "rules/fruit.json", R"({"rules": [
          {"name": "fruit pictures", "table": "Fruit", "where": {"big": "false"}, "make": "picture",
           "path": "Icons/{key}", "size": [64, 64], "style": "icon", "color": "{color}", "label": "{key|after_}"},
          {"name": "fruit sprites", "table": "Fruit", "make": "sprite", "atlas": "UI/Atlas/fruit_{group}", "sprite": "{key}",
           "into": {"package": "shop", "bundle": "shop/icons_ab", "root": "Assets/Game/Shop/"},
           "size": [48, 48], "style": "button", "color": "{color}", "label": "{key|after_}"}]})");
        // The package lists no bundles of its own; the bundle in it comes from the sprite rule's
        // "into".
        Write(assets / "packages/shop/package.json", R"({"bundles": []})");
    }
};

TEST_F(Rules, RuleOverATableMakesOnePicturePerRowColouredAndLabelledFromIt) {
    WriteFruit(4);
    WriteFruitRules();
    content::ContentBuilder builder(assets, out);
    ASSERT_TRUE(builder.Build()) << builder.Errors()[0];
    EXPECT_FALSE(fs::exists(out / "resources/Icons/fruit_0.png")) << "the filter leaves the big row out";
    std::set<std::string> seen;
    // Starts at 1 because row 0 is the big one the filter removes.
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::string png = Read(out / ("resources/Icons/fruit_" + std::to_string(i) + ".png"));
        ASSERT_FALSE(png.empty());
        auto img = Decode(png);
        EXPECT_EQ(img.width, 64);
        // The row's colour is worked out by the same formula as in WriteFruit, with blue fixed at
        // 0x40. More than 300 of the 4096 pixels must be close to it.
        EXPECT_GT(CountNear(img, (i * 37) % 256, (i * 91) % 256, 0x40), 300) << "drawn in the row's colour";
        EXPECT_GT(CountNear(img, 255, 255, 255), 10) << "a light label on the dark band";
        // insert gives false for bytes already in the set, so two rows with the same picture fail
        // here.
        EXPECT_TRUE(seen.insert(png).second) << "siblings differ";
    }
    // The same pictures with only the label changed still differ: the label is drawn.
    Write(assets / "rules/fruit.json", R"({"rules": [{"name": "fruit pictures", "table": "Fruit", "make": "picture",
        "path": "Icons/{key}", "size": [64, 64], "style": "icon", "color": "#808080", "shapeKey": "same", "label": "{key|after_}"}]})");
    // The rules file has been replaced. Colour and shape key are now the same for every row, so
    // only the label can make two pictures differ.
    ASSERT_TRUE(builder.Build()) << builder.Errors()[0];
    EXPECT_NE(Read(out / "resources/Icons/fruit_1.png"), Read(out / "resources/Icons/fruit_2.png"));

    // Unusable rules are named with the problem.
    Write(assets / "rules/bad.json", R"({"rules": [{"name": "broken", "table": "Fruit", "make": "picture", "path": "X/{nothere}"},
        {"name": "nowhere", "table": "Nope", "make": "picture", "path": "X/{key}"}]})");
    EXPECT_FALSE(builder.Build());
    // The second rule names a table that does not exist, yet it adds no error, because the first
    // bad rule ends the work on its file.
    ASSERT_EQ(builder.Errors().size(), 1u) << "one rule file stops at its first bad rule";
    EXPECT_NE(builder.Errors()[0].find("rule \"broken\""), std::string::npos) << builder.Errors()[0];
    EXPECT_NE(builder.Errors()[0].find("nothere"), std::string::npos) << builder.Errors()[0];
}

TEST_F(Rules, JoinedRowsSpreadOverTheirSlotsMakeOnePicturePerSlot) {
    Write(assets / "rules/tables/Items.json", R"({"rows": [{"key": "hat_1", "cat": "hat", "art": "icon_hat007"},
        {"key": "hat_2", "cat": "hat", "art": "icon_hat002"}, {"key": "shoe_1", "cat": "shoe", "art": "icon_shoe001"},
        {"key": "odd_1", "cat": "none", "art": "icon_odd001"}]})");
    // "slots" holds several values joined by "#". hat spreads into hat and hatb, shoe into shoe_L
    // and shoe_R. No row has the key "none", so the item odd_1 finds no partner.
    Write(assets / "rules/tables/Slots.json", R"({"rows": [{"key": "hat", "slots": "hat#hatb"}, {"key": "shoe", "slots": "shoe_L#shoe_R"}]})");
    // The steps build on each other: the join finds the slots, "each" makes one entry per slot,
    // and "unless" then drops hatb. For hat_1 the last three characters of "icon_hat007" give the
    // path Dress/hat/hat/cloth007_hat. shoe_L and shoe_R both shorten to shoe before the "_", so
    // they reach the same path and the picture is made once.
    Write(assets / "rules/art.json", R"({"rules": [{"name": "art", "table": "Items", "join": {"table": "Slots", "on": "cat"},
        "each": {"field": "Slots.slots", "by": "#", "as": "slot"}, "unless": {"slot": "hatb"}, "make": "picture",
        "path": "Dress/{cat}/{slot|before_}/cloth{art|last3}_{slot|before_}", "size": [16, 16], "style": "garment",
        "label": "{art|last3}", "dynamic": true}]})");
    content::ContentBuilder builder(assets, out);
    ASSERT_TRUE(builder.Build()) << builder.Errors()[0];
    std::vector<std::string> made = builder.LastWork().made;
    // The list is compared with its order, which follows the rows of the Items table.
    EXPECT_EQ(made, (std::vector<std::string>{"rule art: Dress/hat/hat/cloth007_hat", "rule art: Dress/hat/hat/cloth002_hat", "rule art: Dress/shoe/shoe/cloth001_shoe"}))
        << "a row without a match drops out, the filter leaves hatb out, shoe_L and shoe_R share their art";
    // "dynamic" writes two files: a description ending in .png.asset and the picture's bytes
    // ending in .png.bytes.
    auto json = engine::ParseJson(Read(out / "resources/Dress/shoe/shoe/cloth001_shoe.png.asset"));
    ASSERT_TRUE(json);
    auto image = DynamicAssetData::FromJson(*json, "shoe");
    ASSERT_TRUE(image);
    // The description names its picture by a path under Assets/Resources, while the file itself
    // lies under the output's resources folder.
    EXPECT_EQ(image->path, "Assets/Resources/Dress/shoe/shoe/cloth001_shoe.png.bytes");
    EXPECT_TRUE(fs::exists(out / "resources/Dress/shoe/shoe/cloth001_shoe.png.bytes"));
}

TEST_F(Rules, JobsOnManyThreadsLoseNoOutput) {
    // Threads finishing neighbouring jobs at once once dropped some of them.
    WriteFruit(400);
    // Tiny pictures without labels finish quickly, so many threads end their jobs at nearly the
    // same time, which is the case this test is after.
    Write(assets / "rules/fruit.json", R"({"rules": [{"name": "tiny", "table": "Fruit", "make": "picture",
        "path": "T/{key}", "size": [8, 8], "style": "swatch", "label": ""}]})");
    content::ContentBuilder builder(assets, out);
    builder.SetThreads(8);
    ASSERT_TRUE(builder.Build()) << builder.Errors()[0];
    int missing = 0;
    // Missing files are counted and checked once, so a loss shows as one number and not as
    // hundreds of failures.
    for (int i = 0; i < 400; ++i) missing += !fs::exists(out / ("resources/T/fruit_" + std::to_string(i) + ".png"));
    EXPECT_EQ(missing, 0);
    // The builder's own count is checked as well as the files, since a dropped result could be
    // missing from either.
    EXPECT_EQ(builder.GeneratedImages(), 400);
}

TEST_F(Rules, SecondBuildChangesNothingAndAChangedRowRebuildsOnlyWhatItFeeds) {
    WriteFruit(80);
    WriteFruitRules();
    content::ContentBuilder builder(assets, out);
    builder.SetThreads(1); // times comparable on a busy machine
    // Runs one build, fails the test if it does not succeed, and gives back the seconds it took.
    // The steady clock is used because it cannot jump when the system time is set.
    auto timed = [&]() {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(builder.Build()) << (builder.Errors().empty() ? "" : builder.Errors()[0]);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const double first = timed();
    // Of the 80 rows the big one gets no loose picture, which leaves 79. The sprite rule has no
    // filter, so all 80 rows become sprites.
    EXPECT_EQ(builder.LastWork().made.size(), 79u + 2u) << "79 pictures and two atlases";
    EXPECT_EQ(builder.GeneratedSprites(), 80);
    const auto picture = out / "resources/Icons/fruit_3.png";
    const auto bundle = out / "streaming/AssetBundle/shop/shop/icons_ab";
    // The file times and the manifest text are kept from the first build, so later builds can be
    // compared with them.
    const auto pictureTime = fs::last_write_time(picture), bundleTime = fs::last_write_time(bundle);
    const std::string manifest = Read(out / "streaming/AssetBundle/shop/ResourcesManifest.cfg");

    const double second = timed();
    std::cout << "content build of 81 outputs: clean " << first << " s, again " << second << " s\n";
    // LastWork covers the latest build alone, so with unchanged inputs it must be empty even
    // though the first build made 81 outputs.
    EXPECT_TRUE(builder.LastWork().made.empty());
    EXPECT_EQ(builder.LastWork().filesWritten, 0);
    EXPECT_EQ(fs::last_write_time(picture), pictureTime);
    EXPECT_EQ(fs::last_write_time(bundle), bundleTime);
    // The limit is a share of the first build's time and not a fixed number of seconds, so it
    // holds on slow and fast machines alike.
    EXPECT_LT(second, first * 0.6) << "the second build only compares";

    // Row 3 changes its colour. It is odd, so it feeds its own picture and the atlas of group b;
    // the atlas of group a must not be made again.
    WriteFruit(80, "#00ffff");
    timed();
    EXPECT_EQ(builder.LastWork().made,
              (std::vector<std::string>{"rule fruit pictures: Icons/fruit_3", "rule fruit sprites: Assets/Game/Shop/UI/Atlas/fruit_b"}));
    // The list of work alone would not show that the new colour was used, so the picture itself is
    // read: 0, 255, 255 is the new "#00ffff".
    EXPECT_GT(CountNear(Decode(Read(picture)), 0, 255, 255), 300);
    EXPECT_NE(Read(out / "streaming/AssetBundle/shop/ResourcesManifest.cfg"), manifest) << "the bundle's size and digest moved";

    // A row that goes takes its outputs with it; nothing else is made again.
    WriteFruit(79, "#00ffff");
    timed();
    EXPECT_FALSE(fs::exists(out / "resources/Icons/fruit_79.png"));
    EXPECT_EQ(builder.LastWork().made, (std::vector<std::string>{"rule fruit sprites: Assets/Game/Shop/UI/Atlas/fruit_b"}));
    EXPECT_EQ(builder.LastWork().filesRemoved, 1);
}

TEST_F(Rules, AtlasSpritesReadBackAsTheGamesDynamicImages) {
    WriteFruit(6);
    WriteFruitRules();
    // One sprite is drawn by a named style and the other from its own shapes. The star gives its
    // pivot and border itself, with four different border values so that a mix-up of the sides
    // would show.
    Write(assets / "resources/UI/Atlas/common.sprites.json", R"({"sprites": [
        {"name": "ok", "width": 40, "height": 24, "style": {"style": "button", "label": "OK", "color": "#20a020"}},
        {"name": "star", "width": 16, "height": 16, "pivot": [0.5, 0], "border": [1, 2, 3, 4],
         "shapes": [{"type": "rect", "color": "#ff00ff"}]}]})");
    content::ContentBuilder builder(assets, out);
    ASSERT_TRUE(builder.Build()) << builder.Errors()[0];
    auto json = engine::ParseJson(Read(out / "resources/UI/Atlas/common.png.asset"));
    ASSERT_TRUE(json);
    auto data = DynamicAssetData::FromJson(*json, "common");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->path, "Assets/Resources/UI/Atlas/common.png.bytes");
    ASSERT_EQ(data->Count(), 2);
    auto page = Decode(Read(out / "resources/UI/Atlas/common.png.bytes"));
    const SpriteInfo* ok = data->GetSpriteInfo("ok");
    const SpriteInfo* star = data->GetSpriteInfo("star");
    ASSERT_TRUE(ok && star);
    EXPECT_EQ(ok->rect.width, 40);
    // The "ok" sprite lists no border, so this one comes from the button style.
    EXPECT_GT(ok->border.x, 0) << "a button slices in nine";
    EXPECT_EQ(ok->border.x, ok->border.w);
    EXPECT_EQ(star->pivot.y, 0);
    // The border list [1, 2, 3, 4] fills x, y, z and w in that order, so z is the third value.
    EXPECT_EQ(star->border.z, 3);
    // The rectangle counts from the page's bottom-left corner, as the decoded rows do.
    const int x = int(star->rect.x) + 8, y = int(star->rect.y) + 8;
    // No flip is needed here, unlike with skeleton atlas regions: the sprite's rectangle and the
    // decoded rows both start at the bottom.
    const std::uint8_t* p = &page.pixels[(std::size_t(y) * page.width + x) * 4];
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 255);

    // In a package, the atlas is a description and a byte picture under the rule's paths.
    auto bundle = engine::AssetBundle::LoadFromFile(out / "streaming/AssetBundle/shop/shop/icons_ab");
    ASSERT_TRUE(bundle);
    // Bundle entries are looked up by lower-case paths, although the rule spells its root
    // "Assets/Game/Shop/".
    EXPECT_EQ(bundle->TypeOf("assets/game/shop/ui/atlas/fruit_a.png.asset"), "ScriptableObject");
    EXPECT_EQ(bundle->TypeOf("assets/game/shop/ui/atlas/fruit_a.png.bytes"), "TextAsset");
    const auto describedBytes = *bundle->LoadAssetBytes("assets/game/shop/ui/atlas/fruit_b.png.asset");
    auto described = engine::ParseJson(std::string(describedBytes.begin(), describedBytes.end()));
    ASSERT_TRUE(described);
    auto fruitB = DynamicAssetData::FromJson(*described, "fruit_b");
    ASSERT_TRUE(fruitB);
    // The path inside the description keeps the rule's own spelling, capitals included.
    EXPECT_EQ(fruitB->path, "Assets/Game/Shop/UI/Atlas/fruit_b.png.bytes");
    EXPECT_TRUE(fruitB->Contains("fruit_1"));
    EXPECT_FALSE(fruitB->Contains("fruit_2")) << "group a rows go to the other atlas";
}

TEST_F(Rules, OneLayoutBecomesATemplatePerRowWithoutTheObjectsTheRowLeavesOut) {
    // "drop" lists object names with ":" between them, so "b:deep" removes two objects and an
    // empty text removes none.
    Write(assets / "rules/tables/Forms.json", R"({"rows": [{"key": "all", "drop": ""}, {"key": "lean", "drop": "b:deep"}]})");
    // Makes one object with a RectTransform of the given x and width. The y of 10 and the height
    // of 50 are the same for all, so a change to heights would stand out.
    auto box = [](const char* name, float x, float w) {
        nlohmann::json rect = {{"anchoredPosition", {{"x", x}, {"y", 10}}}, {"sizeDelta", {{"x", w}, {"y", 50}}}};
        nlohmann::json component = {{"type", "RectTransform"}, {"fields", rect}};
        // json::array keeps "components" a list even with a single entry; plain braces around one
        // value may be read as the value itself.
        return nlohmann::json{{"name", name}, {"components", nlohmann::json::array({component})}};
    };
    nlohmann::json a = box("a", 320, 200), b = box("b", -320, 200), deep = box("deep", 0, 100);
    // JSON values are copied when they are put together, so deep has to join a before a goes into
    // the layout.
    a["children"] = nlohmann::json::array({deep});
    Write(assets / "rules/templates/layout.prefab", nlohmann::json{{"name", "layout"}, {"children", nlohmann::json::array({a, b})}}.dump());
    // Both rules use one source layout and one table. They differ in the path's ending and in the
    // portrait variant, so two rows give four templates.
    Write(assets / "rules/forms.json", R"({"rules": [
      {"name": "wide", "table": "Forms", "make": "template", "source": "templates/layout.prefab", "drop": "{drop}", "path": "Forms/form_{key}_l"},
      {"name": "tall", "table": "Forms", "make": "template", "source": "templates/layout.prefab", "drop": "{drop}", "path": "Forms/form_{key}_p",
       "variant": {"rule": "portrait"}}]})");
    content::ContentBuilder builder(assets, out);
    ASSERT_TRUE(builder.Build()) << builder.Errors()[0];
    const auto all = nlohmann::json::parse(Read(out / "resources/Forms/form_all_l.prefab"));
    // The template's name is taken from the last part of its path and replaces the "layout" of the
    // source.
    EXPECT_EQ(all["name"], "form_all_l");
    ASSERT_EQ(all["children"].size(), 2u);
    EXPECT_EQ(all["children"][0]["children"][0]["name"], "deep");
    const auto lean = nlohmann::json::parse(Read(out / "resources/Forms/form_lean_p.prefab"));
    EXPECT_EQ(lean["name"], "form_lean_p");
    // The lean row removes b, so a is now the first and only child.
    ASSERT_EQ(lean["children"].size(), 1u);
    EXPECT_EQ(lean["children"][0]["name"], "a");
    // Either no "children" key or an empty list is accepted once deep is gone.
    EXPECT_FALSE(lean["children"][0].contains("children") && !lean["children"][0]["children"].empty()) << "dropped at any depth";
    const auto& rect = lean["children"][0]["components"][0]["fields"];
    EXPECT_FLOAT_EQ(rect["anchoredPosition"]["x"].get<float>(), 180); // 320 * 720 / 1280
    // Widths take the same factor as positions, 720 / 1280 = 0.5625, so 200 becomes 112.5. The
    // height of 50 below stays as it was.
    EXPECT_FLOAT_EQ(rect["sizeDelta"]["x"].get<float>(), 112.5f);
    EXPECT_FLOAT_EQ(rect["sizeDelta"]["y"].get<float>(), 50);

    // A row leaving out an object the layout lacks is a broken rule, named.
    Write(assets / "rules/tables/Forms.json", R"({"rows": [{"key": "odd", "drop": "nothere"}]})");
    // The rules file is unchanged; the table alone makes it fail. The error is looked up by the
    // output's name, which tells the reader which row was wrong.
    EXPECT_FALSE(builder.Build());
    ASSERT_FALSE(builder.Errors().empty());
    EXPECT_NE(builder.Errors()[0].find("form_odd"), std::string::npos) << builder.Errors()[0];
}

TEST_F(Rules, ARowFillsTheFieldsItsRuleNamesOnTheTemplatesComponents) {
    Write(assets / "rules/tables/Beds.json", R"({"rows": [{"key": "bed_a", "kind": "1"}, {"key": "bed_b", "kind": "2"}]})");
    // The art object already has a sortingOrder, which the rule does not set. It is checked
    // afterwards to show that filling one field keeps its neighbours.
    nlohmann::json art = {{"name", "art"},
                          {"components", nlohmann::json::array({{{"type", "SpriteRenderer"}, {"fields", {{"sortingOrder", -5}}}}})}};
    nlohmann::json layout = {{"name", "bed"},
                             {"components", nlohmann::json::array({{{"type", "BedBehaviour"}, {"fields", {{"bedType", 0}, {"jumpHeight", 1.2}}}}})},
                             {"children", nlohmann::json::array({art})}};
    Write(assets / "rules/templates/bed.prefab", layout.dump());
    // An empty "object" means the template's root, and "art" is the child of that name.
    // Placeholders are filled inside nested values too, as in the sprite's texture path.
    Write(assets / "rules/beds.json", R"({"rules": [{"name": "beds", "table": "Beds", "make": "template",
      "source": "templates/bed.prefab", "path": "Beds/{key}", "fields": [
        {"object": "", "component": "BedBehaviour", "set": {"bedType": "{kind}"}},
        {"object": "art", "component": "SpriteRenderer", "set": {"sprite": {"texture": "Pictures/{key}.png"}}}]}]})");
    content::ContentBuilder builder(assets, out);
    ASSERT_TRUE(builder.Build()) << builder.Errors()[0];
    for (const char* key : {"bed_a", "bed_b"}) {
        const auto bed = nlohmann::json::parse(Read(out / "resources/Beds" / (std::string(key) + ".prefab")));
        const auto& fields = bed["components"][0]["fields"];
        // JSON compares a text and a number as unequal, so this fails if the table's "1" were
        // written as a text. key is made into a std::string because comparing two char pointers
        // would compare addresses.
        EXPECT_EQ(fields["bedType"], key == std::string("bed_a") ? 1 : 2) << "a number, not a text";
        EXPECT_FLOAT_EQ(fields["jumpHeight"].get<float>(), 1.2f) << "the layout's other values stay";
        const auto& sprite = bed["children"][0]["components"][0]["fields"];
        EXPECT_EQ(sprite["sprite"]["texture"], "Pictures/" + std::string(key) + ".png");
        EXPECT_EQ(sprite["sortingOrder"], -5);
    }

    // A field on an object or a component the layout lacks is a broken rule, named.
    Write(assets / "rules/beds.json", R"({"rules": [{"name": "beds", "table": "Beds", "make": "template",
      "source": "templates/bed.prefab", "path": "Beds/{key}", "fields": [
        {"object": "art/none", "component": "SpriteRenderer", "set": {"sortingOrder": "1"}}]}]})");
    EXPECT_FALSE(builder.Build());
    ASSERT_FALSE(builder.Errors().empty());
    EXPECT_NE(builder.Errors()[0].find("art/none"), std::string::npos) << builder.Errors()[0];
}

TEST_F(Rules, EverySoundTableClipGetsItsOwnPitchAndLength) {
    // "clips" is filled from the row's Name, which may hold several clip names, and {clip} then
    // stands for one of them in the path.
    Write(assets / "rules/sounds.json", R"({"rules": [{"name": "clips", "table": "Sound", "make": "sound",
        "clips": "{Name}", "path": "Audio/{clip}"}]})");
    content::ContentBuilder builder(assets, out);
    ASSERT_TRUE(builder.Build()) << builder.Errors()[0];
    std::set<std::string> clips;
    // The expected clip names are read straight from the table class, so the test follows the
    // table as it grows or changes.
    const auto table = SoundTemplate::BuildDetached();
    for (const auto& row : *table.Find("english"))
        for (std::size_t start = 0; start <= row.Name.size();) {
            std::size_t end = std::min(row.Name.find(':', start), row.Name.size());
            if (end > start) clips.insert(row.Name.substr(start, end - start));
            start = end + 1;
        }
    // Guards the loop below, which would pass without checking anything if the table gave no
    // clips.
    ASSERT_GT(clips.size(), 50u);
    std::set<std::pair<std::size_t, int>> sounds;
    for (const auto& clip : clips) {
        SCOPED_TRACE(clip);
        const std::string wav = Read(out / "resources/Audio" / (clip + ".wav"));
        // A plain PCM WAV file has a header of 44 bytes, so a file no longer than that holds no
        // sound.
        ASSERT_GT(wav.size(), 44u);
        // Length in samples, and sign changes over the first 2000 samples for the pitch.
        const auto* samples = reinterpret_cast<const std::int16_t*>(wav.data() + 44);
        // Samples are 16 bits wide, two bytes each, so the bytes after the header are halved to
        // get their number.
        const std::size_t count = (wav.size() - 44) / 2;
        int crossings = 0;
        // Adds one whenever two neighbouring samples lie on different sides of zero: 5, -3, -1, 2
        // gives 2. A higher tone crosses more often within the same stretch, and a short clip
        // stops at its own end.
        for (std::size_t i = 1; i < std::min<std::size_t>(count, 2000); ++i) crossings += (samples[i - 1] < 0) != (samples[i] < 0);
        // Two clips may share a length or a pitch, but not both: the pair of sample count and
        // crossings has to be new each time.
        EXPECT_TRUE(sounds.insert({count, crossings}).second) << "a clip like another";
    }
    // A clip named by several rows is made once, so the builder's count equals the number of
    // different names.
    EXPECT_EQ(builder.GeneratedSounds(), int(clips.size()));
}

// Like the rule fixture, but on top of the running engine, because these tests make real objects
// from the templates they build.
class EffectsAndVariants : public testsupport::EngineFixture {
protected:
    testsupport::TempDir dir;
    fs::path assets = dir / "assets";
    fs::path out = dir / "out";
    // The engine is taken down first and the bundles are unloaded after it. An override replaces
    // the base version, so the base call has to stay.
    void TearDown() override {
        EngineFixture::TearDown();
        engine::AssetBundle::UnloadAll(true);
    }
};

TEST_F(EffectsAndVariants, EachEffectLineBecomesAParticleTemplate) {
    // The comment and the blank line make nothing, which leaves four effects. Each name before the
    // colon becomes the file name of a template.
    Write(assets / "resources/Effects/common.effects.txt",
          "# one line each\n"
          "sparkle: burst 30, life 0.5..1, speed 2..3, size 0.1, color #ffd700 -> #ffffff00, shape circle 0.5, additive, layer pop 5\n"
          "\n"
          "smoke: rate 12, loop, life 2, color #808080, gravity -0.2, shrink, destroy\n"
          "love: burst 5, look heart\n"
          "own: burst 5, texture Textures/own\n");
    content::ContentBuilder builder(assets, out);
    ASSERT_TRUE(builder.Build()) << builder.Errors()[0];
    EXPECT_EQ(builder.GeneratedTemplates(), 4);
    // Each draws a picture: the one it names, its look's, or the soft dot; never a bare square.
    for (const auto& [effect, texture] : std::vector<std::pair<std::string, std::string>>{
             {"sparkle", "Textures/Particles/dot"}, {"love", "Textures/Particles/heart"}, {"own", "Textures/own"}}) {
        // The texture belongs to the second component, the renderer; the particle system itself
        // comes first.
        const auto made = nlohmann::json::parse(Read(out / ("resources/Effects/" + effect + ".prefab")));
        EXPECT_EQ(made["components"][1]["fields"]["texture"], texture) << effect;
    }
    auto sparkle = engine::ObjectTemplate::Parse(Read(out / "resources/Effects/sparkle.prefab"), "sparkle");
    ASSERT_TRUE(sparkle);
    engine::GameObject* go = sparkle->Instantiate();
    auto* ps = go->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    ASSERT_EQ(ps->emission.bursts.size(), 1u);
    EXPECT_EQ(ps->emission.bursts[0].count, 30);
    // A range such as "0.5..1" fills the least and the greatest lifetime.
    EXPECT_FLOAT_EQ(ps->main.startLifetime.min, 0.5f);
    EXPECT_FLOAT_EQ(ps->main.startLifetime.max, 1.0f);
    EXPECT_EQ(ps->shape.shapeType, engine::ParticleShapeType::Circle);
    // "->" between two colours is what turns on the change of colour over a particle's life.
    EXPECT_TRUE(ps->colorOverLifetime.enabled);
    auto* renderer = go->GetComponent<engine::ParticleSystemRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->blend, engine::ParticleBlend::Additive);
    auto smoke = engine::ObjectTemplate::Parse(Read(out / "resources/Effects/smoke.prefab"), "smoke");
    ASSERT_TRUE(smoke);
    auto* smokePs = smoke->Instantiate()->GetComponent<engine::ParticleSystem>();
    EXPECT_TRUE(smokePs->main.looping);
    EXPECT_EQ(smokePs->main.stopAction, engine::ParticleStopAction::Destroy);
    // The word "shrink" in the smoke line turns on the change of size.
    EXPECT_TRUE(smokePs->sizeOverLifetime.enabled);

    // The first line is sound and the second is not. The error has to count lines from 1 and name
    // the word it could not read.
    Write(assets / "resources/Effects/bad.effects.txt", "ok: burst 3\nbroken: burst 3, wobble 2\n");
    EXPECT_FALSE(builder.Build());
    ASSERT_EQ(builder.Errors().size(), 1u);
    EXPECT_NE(builder.Errors()[0].find("bad.effects.txt: line 2: unknown word \"wobble\""), std::string::npos) << builder.Errors()[0];
    Write(assets / "resources/Effects/bad.effects.txt", "square: burst 3, look square\n");
    EXPECT_FALSE(builder.Build());
    // Still one error after two failed builds: the list starts afresh with each build.
    ASSERT_EQ(builder.Errors().size(), 1u);
    EXPECT_NE(builder.Errors()[0].find("bad.effects.txt: line 1: unknown look \"square\""), std::string::npos) << builder.Errors()[0];
}

TEST_F(EffectsAndVariants, AnEffectNamedInsideAPackageTemplateJoinsItsObject) {
    Write(assets / "packages/toy/package.json", R"({"bundles": [{"name": "toy/ui_ab", "assets": [
        {"path": "Assets/Game/Toy/Prefabs/Hud.prefab", "source": "Hud.prefab"}]}]})");
    // One effect sits two levels down and the other directly under the root, so the search for
    // "effect" has to reach every depth. The text is the same as an effects line without the name
    // in front.
    Write(assets / "packages/toy/Hud.prefab", R"({"name": "Hud", "children": [
        {"name": "icon", "components": [{"type": "RectTransform"}],
         "children": [{"name": "spark", "effect": "burst 4, life 0.3, layer commonui 2"}]},
        {"name": "glow", "effect": "rate 10, loop"}]})");
    content::ContentBuilder builder(assets, out);
    ASSERT_TRUE(builder.Build()) << builder.Errors()[0];
    auto bundle = engine::AssetBundle::LoadFromFile(out / "streaming/AssetBundle/toy/toy/ui_ab");
    ASSERT_TRUE(bundle);
    auto bytes = bundle->LoadAssetBytes("assets/game/toy/prefabs/hud.prefab");
    ASSERT_TRUE(bytes);
    const std::string text(bytes->begin(), bytes->end());
    // The key is replaced by components in the stored template; the engine gets no "effect" to
    // interpret.
    EXPECT_EQ(text.find("\"effect\""), std::string::npos);
    auto parsed = engine::ObjectTemplate::Parse(text, "Hud");
    ASSERT_TRUE(parsed);
    engine::GameObject* hud = parsed->Instantiate();
    // The first child of the root is icon, and its first child is spark.
    engine::GameObject* spark = hud->GetChild(0)->GetChild(0);
    auto* ps = spark->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->emission.bursts[0].count, 4);
    EXPECT_EQ(spark->GetComponent<engine::ParticleSystemRenderer>()->sortingLayerName(), "commonui");
    EXPECT_TRUE(hud->GetChild(1)->GetComponent<engine::ParticleSystem>()->main.looping);

    // "burst" needs a number. The error gives the object's path inside the template, /Hud/bad,
    // since there is no line to point at.
    Write(assets / "packages/toy/Hud.prefab", R"({"name": "Hud", "children": [{"name": "bad", "effect": "burst x"}]})");
    EXPECT_FALSE(builder.Build());
    ASSERT_EQ(builder.Errors().size(), 1u);
    EXPECT_NE(builder.Errors()[0].find("/Hud/bad: \"x\" is not a number"), std::string::npos) << builder.Errors()[0];
}

TEST_F(EffectsAndVariants, AnEffectNamedInAPackageSceneJoinsItsObject) {
    // A bundle may hold scenes and no assets. They stand in a list of their own and are read back
    // with LoadSceneBytes.
    Write(assets / "packages/toy/package.json", R"({"bundles": [{"name": "toy/scenes_ab", "assets": [],
        "scenes": [{"level": "Stage", "path": "Assets/Game/Toy/Scenes/Stage.unity", "source": "Stage.scene"}]}]})");
    Write(assets / "packages/toy/Stage.scene", R"({"roots": [{"name": "GameView", "children": [
        {"name": "pet_show", "active": false, "effect": "burst 5, life 0.4, layer Default 20"}]}]})");
    content::ContentBuilder builder(assets, out);
    ASSERT_TRUE(builder.Build()) << builder.Errors()[0];
    auto bundle = engine::AssetBundle::LoadFromFile(out / "streaming/AssetBundle/toy/toy/scenes_ab");
    ASSERT_TRUE(bundle);
    ASSERT_EQ(bundle->allScenePaths().size(), 1u);
    auto bytes = bundle->LoadSceneBytes(bundle->allScenePaths()[0]);
    ASSERT_TRUE(bytes) << bundle->allScenePaths()[0];
    const auto scene = nlohmann::json::parse(std::string(bytes->begin(), bytes->end()));
    const auto& effect = scene["roots"][0]["children"][0];
    EXPECT_FALSE(effect.contains("effect"));
    // The object's own settings survive: it was inactive in the source and still is after the
    // effect has joined it.
    EXPECT_FALSE(effect["active"].get<bool>());
    // One effect line becomes two components, with the particle system first.
    ASSERT_EQ(effect["components"].size(), 2u);
    EXPECT_EQ(effect["components"][0]["type"], "ParticleSystem");
}

TEST_F(EffectsAndVariants, PortraitVariantTransformsAnchorsAndSizesByTheRule) {
    // Both assets use the same source file; the second adds the portrait variant. The name it ends
    // up with therefore comes from its path.
    Write(assets / "packages/toy/package.json", R"({"bundles": [{"name": "toy/ui_ab", "assets": [
        {"path": "Assets/Game/Toy/Prefabs/Bar.prefab", "source": "Bar.prefab"},
        {"path": "Assets/Game/Toy/Prefabs/Bar_portrait.prefab", "source": "Bar.prefab", "variant": {"rule": "portrait"}}]}]})");
    Write(assets / "packages/toy/Bar.prefab", R"({"name": "Bar", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": {"x": 0.5, "y": 0}, "anchorMax": {"x": 0.5, "y": 0},
                                             "sizeDelta": {"x": 1280, "y": 100}, "anchoredPosition": {"x": 320, "y": 50}}},
        {"type": "CanvasScaler", "fields": {"referenceResolution": {"x": 1280, "y": 720}}}],
        "children": [{"name": "Button", "components": [{"type": "RectTransform", "fields": {"sizeDelta": {"x": 200, "y": 80}}}]}]})");
    content::ContentBuilder builder(assets, out);
    ASSERT_TRUE(builder.Build()) << builder.Errors()[0];
    auto bundle = engine::AssetBundle::LoadFromFile(out / "streaming/AssetBundle/toy/toy/ui_ab");
    ASSERT_TRUE(bundle);
    auto bytes = bundle->LoadAssetBytes("assets/game/toy/prefabs/bar_portrait.prefab");
    ASSERT_TRUE(bytes);
    auto doc = nlohmann::json::parse(bytes->begin(), bytes->end());
    EXPECT_EQ(doc["name"], "Bar_portrait");
    const auto& rect = doc["components"][0]["fields"];
    // Portrait multiplies widths and x positions by 720 / 1280, so 1280 becomes 720 and, further
    // down, 320 becomes 180. Heights keep their values.
    EXPECT_FLOAT_EQ(rect["sizeDelta"]["x"].get<float>(), 720);
    EXPECT_FLOAT_EQ(rect["sizeDelta"]["y"].get<float>(), 100) << "heights stay";
    EXPECT_FLOAT_EQ(rect["anchoredPosition"]["x"].get<float>(), 180);
    // Anchors are shares of the parent's size, not pixels, so scaling them would move the object a
    // second time.
    EXPECT_EQ(rect["anchorMin"]["x"], 0.5) << "anchors stay";
    EXPECT_FLOAT_EQ(doc["components"][1]["fields"]["referenceResolution"]["x"].get<float>(), 720);
    // The rule goes down into the children as well: the button's 200 becomes 112.5.
    EXPECT_FLOAT_EQ(doc["children"][0]["components"][0]["fields"]["sizeDelta"]["x"].get<float>(), 112.5f);
    auto parsed = engine::ObjectTemplate::Parse(std::string(bytes->begin(), bytes->end()), "Bar_portrait");
    EXPECT_TRUE(parsed) << "the variant is a template the engine reads";
}

// A recoloured character: the rig and its template made again from the same sources with colours and
// the rig link swapped, everything else as it was. A colour map that is not colour to colour is refused.
TEST_F(EffectsAndVariants, RecolourVariantChangesOnlyColoursAndTheRigLink) {
    // One variant serves both the rig and the template. The colours act on the rig's shapes and
    // the link on the template's fields. Only the body's red is in the map, so the blue hat must
    // stay as it is.
    const std::string variant = R"({"rule": "recolour", "name": "Toy_b", "colors": {"#ff0000ff": "#00ff00ff"},
        "links": {"Assets/Game/Toy/Rig/Toy.json": "Assets/Game/Toy/Rig/Toy_b.json"}})";
    // The rig entries give a path without an ending because one rig becomes several files, while a
    // template's path names its single file.
    Write(assets / "packages/toy/package.json", R"({"bundles": [{"name": "toy/rig_ab", "assets": [
        {"path": "Assets/Game/Toy/Rig/Toy", "source": "Toy.rig.json"},
        {"path": "Assets/Game/Toy/Rig/Toy_b", "source": "Toy.rig.json", "variant": )" +
              variant + R"(},
        {"path": "Assets/Game/Toy/Prefab/Toy.prefab", "source": "Toy.prefab"},
        {"path": "Assets/Game/Toy/Prefab/Toy_b.prefab", "source": "Toy.prefab", "variant": )" +
              variant + R"(}]}]})");
    Write(assets / "packages/toy/Toy.rig.json", R"({"bones": [{"name": "root"}, {"name": "head", "parent": "root", "y": 12}],
        "slots": [{"name": "body", "bone": "root", "width": 8, "height": 8, "shapes": [{"type": "rect", "color": "#ff0000ff"}]},
                  {"name": "hat", "bone": "head", "width": 6, "height": 4, "shapes": [{"type": "rect", "color": "#0000ffff"}]}],
        "animations": [{"name": "aniIdle", "bones": [{"bone": "head", "rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 8}]}]}]})");
    Write(assets / "packages/toy/Toy.prefab", R"({"name": "Toy", "components": [
        {"type": "SkeletonAnimation", "fields": {"skeletonDataAsset": "Assets/Game/Toy/Rig/Toy.json", "animationName": "aniIdle", "loop": true}},
        {"type": "SkeletonRenderer"}], "children": [{"name": "phatNode", "active": false}]})");
    content::ContentBuilder builder(assets, out);
    ASSERT_TRUE(builder.Build()) << builder.Errors()[0];
    auto bundle = engine::AssetBundle::LoadFromFile(out / "streaming/AssetBundle/toy/toy/rig_ab");
    ASSERT_TRUE(bundle);
    // Reads one bundle entry as JSON. A missing entry is recorded with its path and a null value
    // is returned, so no empty result is dereferenced.
    auto json = [&](const std::string& path) {
        auto bytes = bundle->LoadAssetBytes(path);
        EXPECT_TRUE(bytes) << path;
        return bytes ? nlohmann::json::parse(bytes->begin(), bytes->end()) : nlohmann::json();
    };

    // The template: only its name and its rig link differ.
    nlohmann::json plain = json("assets/game/toy/prefab/toy.prefab"), recoloured = json("assets/game/toy/prefab/toy_b.prefab");
    EXPECT_EQ(recoloured["name"], "Toy_b");
    EXPECT_EQ(recoloured["components"][0]["fields"]["skeletonDataAsset"], "Assets/Game/Toy/Rig/Toy_b.json");
    // The two expected differences are set back to the plain template's values. Comparing the
    // whole documents then finds any other change, wherever it is.
    recoloured["name"] = plain["name"];
    recoloured["components"][0]["fields"]["skeletonDataAsset"] = plain["components"][0]["fields"]["skeletonDataAsset"];
    EXPECT_EQ(recoloured, plain);

    // The rig: the same bones, slots and animations; on its page the body is green, the hat still blue.
    const nlohmann::json rigA = json("assets/game/toy/rig/toy.json"), rigB = json("assets/game/toy/rig/toy_b.json");
    // Shapes end up as pixels on the page, so a new colour must leave these three parts of the
    // skeleton file equal.
    for (const char* part : {"bones", "slots", "animations"}) EXPECT_EQ(rigA[part], rigB[part]) << part;
    // Follows the chain the engine would: from the atlas file to its page's name, to the picture
    // in the bundle, to the region. It returns the region's centre pixel, or zeros with a failure
    // recorded when a link is missing.
    auto pixel = [&](const std::string& rig, const std::string& region) {
        const nlohmann::json atlas = json("assets/game/toy/rig/" + rig + ".atlas.json");
        const auto& page = atlas["pages"][0];
        std::string file = page["name"].get<std::string>();
        // The atlas writes the page's name as in the source path, but the bundle is asked for it
        // in lower case.
        for (char& ch : file) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        auto png = bundle->LoadAssetBytes("assets/game/toy/rig/" + file);
        EXPECT_TRUE(png) << rig;
        if (!png) return std::array<int, 4>{};
        const auto img = Decode(std::string(png->begin(), png->end()));
        for (const auto& r : page["regions"])
            if (r["name"] == region) {
                // Rows from the top, as atlas regions count; the centre of the region.
                const int x = r["x"].get<int>() + r["width"].get<int>() / 2, y = r["y"].get<int>() + r["height"].get<int>() / 2;
                // The centre was counted from the top, and the decoded rows start at the bottom,
                // so the row is flipped.
                const std::uint8_t* p = &img.pixels[(std::size_t(img.height - 1 - y) * img.width + x) * 4];
                return std::array<int, 4>{p[0], p[1], p[2], p[3]};
            }
        ADD_FAILURE() << "no region " << region << " in " << rig;
        return std::array<int, 4>{};
    };
    EXPECT_EQ(pixel("toy", "body"), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel("toy_b", "body"), (std::array<int, 4>{0, 255, 0, 255}));
    // The hat's colour is not in the map, so it is compared between the two rigs and not with a
    // fixed value.
    EXPECT_EQ(pixel("toy", "hat"), pixel("toy_b", "hat"));

    // The next build works on the same bundle path, so the bundle loaded from it is let go first.
    engine::AssetBundle::UnloadAll(true);
    // "red" is a word and not a colour written as "#rrggbb", so the map is refused although its
    // target colour is well formed.
    Write(assets / "packages/toy/package.json", R"({"bundles": [{"name": "toy/rig_ab", "assets": [
        {"path": "Assets/Game/Toy/Rig/Toy_c", "source": "Toy.rig.json", "variant": {"rule": "recolour", "colors": {"red": "#00ff00ff"}}}]}]})");
    failOnErrorLogs = false;
    EXPECT_FALSE(builder.Build());
    ASSERT_FALSE(builder.Errors().empty());
    EXPECT_NE(builder.Errors()[0].find("\"colors\" maps \"#rrggbb\" colours to colours"), std::string::npos) << builder.Errors()[0];
}

TEST_F(EffectsAndVariants, RigInAPackageIsStoredAsTheBundleDecodersReadIt) {
    // A single entry without an ending makes three bundle entries: the skeleton, its atlas and the
    // page picture.
    Write(assets / "packages/toy/package.json", R"({"bundles": [{"name": "toy/rig_ab", "assets": [
        {"path": "Assets/Game/Toy/Rig/Toy", "source": "Toy.rig.json"}]}]})");
    Write(assets / "packages/toy/Toy.rig.json", R"({"bones": [{"name": "root"}],
        "slots": [{"name": "body", "bone": "root", "width": 8, "height": 8, "shapes": [{"type": "rect", "color": "#ff0000"}]}]})");
    content::ContentBuilder builder(assets, out);
    ASSERT_TRUE(builder.Build()) << builder.Errors()[0];
    EXPECT_EQ(builder.GeneratedRigs(), 1);
    auto bundle = engine::AssetBundle::LoadFromFile(out / "streaming/AssetBundle/toy/toy/rig_ab");
    ASSERT_TRUE(bundle);
    // The type stored with each entry has to match, since it says how the bytes are to be read.
    EXPECT_EQ(bundle->TypeOf("assets/game/toy/rig/toy.json"), "SkeletonDataAsset");
    EXPECT_EQ(bundle->TypeOf("assets/game/toy/rig/toy.atlas.json"), "Atlas");
    EXPECT_EQ(bundle->TypeOf("assets/game/toy/rig/toy.png"), "Texture2D") << "the page beside its atlas, as the page names it";
    auto atlas = nlohmann::json::parse(*bundle->LoadAssetBytes("assets/game/toy/rig/toy.atlas.json"));
    // The page keeps the capital of the source path, while its bundle entry is found as toy.png.
    // Code that follows the name has to put it in lower case first.
    EXPECT_EQ(atlas["pages"][0]["name"], "Toy.png");
}

} // namespace
