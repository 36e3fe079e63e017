// The base library's extension operations and the JSON record reader and writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "foundation/SimpleJsonReader.h"
#include "foundation/SimpleJsonWriter.h"
#include "foundation/Utility.h"
#include "foundation/VessmarkMainExtensions.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
namespace X = VessmarkMain::Extensions;

// A record for the JSON tests. Its defaults, 1 and "none", differ from the values the tests write,
// so a member that was read can be told from one left alone. The names given to the field table
// are the JSON member names.
struct Manifest {
    int Version = 1;
    std::string Name = "none";
    std::vector<std::string> Bundles;
    static const engine::FieldTable& Fields() {
        // Built on the first call and shared by later ones, so the returned reference stays valid.
        static const engine::FieldTable table = engine::FieldTable::Of<Manifest>()
                                                    .Add("Version", &Manifest::Version)
                                                    .Add("Name", &Manifest::Name)
                                                    .Add("Bundles", &Manifest::Bundles);
        return table;
    }
};

class JsonFiles : public testsupport::EngineFixture {};

TEST_F(JsonFiles, RecordsRoundTripThroughFiles) {
    testsupport::TempDir dir;
    Manifest m;
    m.Version = 3;
    m.Name = "宠物";
    m.Bundles = {"a", "b"};
    // The folder "deep" doesn't exist yet; the writer has to create it.
    const std::string file = (dir / "deep" / "m.cfg").string();
    ASSERT_TRUE(SimpleJsonWriter::WriteToFile(m, file));
    std::string text;
    ASSERT_TRUE(SimpleJsonWriter::WriteToString(m, text));
    EXPECT_EQ(text, R"({"Version":3,"Name":"宠物","Bundles":["a","b"]})");
    const auto back = SimpleJsonReader::ReadFromFile<Manifest>(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Version, 3);
    EXPECT_EQ(back->Name, "宠物");
    EXPECT_EQ(back->Bundles, m.Bundles);

    // Missing members keep the record's defaults.
    const auto partial = SimpleJsonReader::ReadFromString<Manifest>(R"({"Version": 9, "Other": 1})");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->Name, "none");
    Manifest into;
    // This form fills a record the caller owns and answers only whether it worked.
    EXPECT_TRUE(SimpleJsonReader::ReadFromString(into, R"({"Name": "x"})"));
    EXPECT_EQ(into.Name, "x");
}

TEST_F(JsonFiles, EmptyInputIsQuietAndBadJsonIsLoggedOnce) {
    failOnErrorLogs = false;
    EXPECT_FALSE(SimpleJsonReader::ReadFromString<Manifest>(""));
    EXPECT_FALSE(SimpleJsonReader::ReadFromFile<Manifest>(""));
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
    Manifest kept;
    kept.Name = "kept";
    // The text breaks off after the member name. The caller's record must come through a failed
    // parse unchanged, so "kept" is still there afterwards.
    EXPECT_FALSE(SimpleJsonReader::ReadFromString(kept, "{\"Name\": "));
    EXPECT_EQ(kept.Name, "kept");
    // The count covers the test so far: one error for the bad text and none for the empty inputs.
    EXPECT_EQ(CountLogs(engine::LogType::Error), 1);
    EXPECT_FALSE(SimpleJsonReader::ReadFromFile<Manifest>("/nonexistent/m.cfg"));
    EXPECT_EQ(CountLogs(engine::LogType::Error, "File not exist at: /nonexistent/m.cfg"), 1);
    int a = 1, b = 2;
    Utility::Swap(a, b);
    // Both variables in one check: 2 * 10 + 1 is 21 only if they were exchanged.
    EXPECT_EQ(a * 10 + b, 21);
}

class Extensions : public testsupport::EngineFixture {};

TEST_F(Extensions, CollectionsAndTexts) {
    // A null collection counts as empty, so callers may pass a pointer without testing it first.
    const std::vector<int>* none = nullptr;
    const std::vector<int> empty, one{7};
    EXPECT_TRUE(X::IsEmpty(none));
    EXPECT_TRUE(X::IsEmpty(empty));
    EXPECT_FALSE(X::IsEmpty(&one));
    EXPECT_TRUE(X::IsNotEmpty(one));
    EXPECT_FALSE(X::IsNotEmpty(none));
    // With nothing to choose from, the answer is the element type's default value, here 0.
    EXPECT_EQ(X::GetRandom(empty), 0);
    EXPECT_EQ(X::GetRandom(one), 7);
    const std::vector<std::string> names{"a", "b", "c", "d"};
    // The pick is random, so only its membership in the list can be checked, over several draws.
    for (int i = 0; i < 20; ++i) {
        const std::string pick = X::GetRandom(names);
        EXPECT_NE(std::find(names.begin(), names.end(), pick), names.end());
    }
    // The arguments are start index and length, not start and end: three elements from index 1.
    EXPECT_EQ(X::SubArray(std::vector<int>{1, 2, 3, 4, 5}, 1, 3), (std::vector<int>{2, 3, 4}));
    const std::vector<std::pair<int, char>> items{{1, 'a'}, {2, 'b'}, {1, 'c'}, {3, 'd'}, {2, 'e'}};
    std::string firsts;
    // Keeps the first item of each key in input order. The keys run 1, 2, 1, 3, 2, so 'c' and 'e'
    // are dropped.
    for (const auto& p : X::DistinctBy(items, [](const auto& p) { return p.first; })) firsts += p.second;
    EXPECT_EQ(firsts, "abd");

    EXPECT_EQ(X::ToIntArray("1,2,3", ","), (std::vector<int>{1, 2, 3}));
    // The conversion logs one line per element. The count must be taken before the next
    // conversions, which could add their own.
    EXPECT_EQ(CountLogs(engine::LogType::Log, "===>"), 3);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "===>2    with ,"), 1);
    // The separator may also be a single character; signs and exponents are accepted, so "3e1"
    // becomes 30.
    EXPECT_EQ(X::ToFloatArray("0.5|-2|3e1", '|'), (std::vector<float>{0.5f, -2.0f, 30.0f}));
    failOnErrorLogs = false;
    // Empty text, a piece that isn't a number and an empty piece between two separators each
    // refuse the whole list. The valid numbers around them are not returned as a partial result.
    EXPECT_FALSE(X::ToIntArray("", ','));
    EXPECT_FALSE(X::ToIntArray("1,x", ','));
    EXPECT_FALSE(X::ToFloatArray("1;;2", ';'));

    const auto when = engine::DateTime::FromParts(2024, 3, 5, 9, 4, 2);
    // Month, day and time parts are padded to two digits, so the text always has the same layout:
    // 2024 03 05 09 04 02.
    EXPECT_EQ(X::GetQuovaDateString(*when), "20240305090402");
}

TEST_F(Extensions, HierarchyPaths) {
    engine::GameObject* root = engine::GameObject::Create("Root");
    engine::GameObject* panel = engine::GameObject::Create("Panel", root);
    engine::GameObject* button = engine::GameObject::Create("Button", panel);
    EXPECT_EQ(X::GetHierarchyPath(button), "Root/Panel/Button");
    // The transform form starts with a slash and the object form doesn't. The lookup below takes
    // only the form without it, so a transform's path can't be passed back unchanged.
    EXPECT_EQ(X::GetHierarchyPath(button->transform()), "/Root/Panel/Button");
    EXPECT_EQ(X::GetHierarchyPath(root), "Root");
    EXPECT_EQ(X::GetHierarchyPath(root->transform()), "/Root");
    EXPECT_EQ(X::FindByHierarchyPath("Root/Panel"), panel->transform());
    EXPECT_EQ(X::FindByHierarchyPath("Root/Panel/Button"), button->transform());
    EXPECT_EQ(X::FindByHierarchyPath("/Root/Panel"), nullptr);
    EXPECT_EQ(X::FindByHierarchyPath("Root/Nope"), nullptr);
    EXPECT_EQ(X::FindByHierarchyPath(""), nullptr);
    // The object already has a transform, so that one is returned and nothing is added.
    auto* t = X::GetOrAddComponent<engine::Transform>(button->transform());
    EXPECT_EQ(t, button->transform());
}

TEST_F(Extensions, GeometryAndAtlasCuts) {
    // The smaller scale wins: min(100/200, 100/100) is 0.5, giving 100 x 50, centred with (100 -
    // 50) / 2 = 25 above.
    EXPECT_EQ(X::BestFit(200, 100, 100, 100, 1, false), engine::Rect(0, 25, 100, 50));
    // With the last flag set the picture is fitted as if turned on its side: 100 x 200 scaled by
    // 0.5 is 50 x 100, centred across.
    EXPECT_EQ(X::BestFit(200, 100, 100, 100, 1, true), engine::Rect(25, 0, 50, 100));
    EXPECT_EQ(X::BestFit(100, 100, 0, 50, 1, false), engine::Rect(-25, 0, 50, 50)); // no width: fit by height
    EXPECT_EQ(X::IntersectionWith({0, 0, 10, 10}, {5, 2, 10, 4}), engine::Rect(5, 2, 5, 4));
    // Rectangles that don't meet give a negative width, not an empty rectangle, so callers must
    // test the sign.
    EXPECT_LT(X::IntersectionWith({0, 0, 1, 1}, {5, 5, 1, 1}).width, 0);

    auto atlas = engine::Texture2D::Create(4, 4);
    std::vector<engine::Color32> pixels(16);
    // Each pixel's red value is its own index, row * 4 + column, so a value in the cut tells where
    // it was copied from.
    for (int i = 0; i < 16; ++i) pixels[i] = engine::Color32{std::uint8_t(i), 0, 0, 255};
    atlas->SetPixels32(pixels);
    // Three columns from column 2 reach one past the 4-wide atlas. Row 1 gives 6 and 7, then 7
    // again for the missing column; the next row starts at 2 * 4 + 2 = 10.
    auto cut = X::CreateTextureFromAtlas(*atlas, {2, 1, 3, 2}, 4, 4);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->width(), 3);
    EXPECT_EQ(cut->height(), 2);
    const auto out = cut->GetPixels32();
    // Row 1 from column 2, the last column repeating past the edge.
    EXPECT_EQ(out[0].r, 6);
    EXPECT_EQ(out[1].r, 7);
    EXPECT_EQ(out[2].r, 7);
    EXPECT_EQ(out[3].r, 10);
    // A cut without width yields no texture.
    EXPECT_FALSE(X::CreateTextureFromAtlas(*atlas, {0, 0, 0, 2}, 4, 4));
}

TEST(ExtensionsFolders, MoveAndDeleteDirectories) {
    testsupport::TempDir dir;
    auto write = [](const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the next call.
        std::ofstream(p) << text;
    };
    write(dir / "src" / "a.txt", "a");
    write(dir / "src" / "sub" / "b.txt", "b");
    fs::create_directories(dir / "src" / "empty");
    // A file of the same name already in the target, to show that the move overwrites it and
    // merges the rest.
    write(dir / "dst" / "a.txt", "old");
    // The blank after the source path must be trimmed, or the folder wouldn't be found.
    EXPECT_TRUE(X::MoveDirectory((dir / "src").string() + " ", (dir / "dst").string()));
    EXPECT_FALSE(fs::exists(dir / "src"));
    std::ifstream in(dir / "dst" / "a.txt");
    std::string a;
    in >> a;
    EXPECT_EQ(a, "a");
    EXPECT_TRUE(fs::exists(dir / "dst" / "sub" / "b.txt"));
    // Only files are carried over, and folders are made for them as needed, so an empty folder
    // disappears with the source.
    EXPECT_FALSE(fs::exists(dir / "dst" / "empty"));

    // A tree without any files still counts as moved: the source is deleted and the target is
    // never created.
    fs::create_directories(dir / "only" / "x" / "y");
    EXPECT_TRUE(X::MoveDirectory((dir / "only").string(), (dir / "into").string()));
    EXPECT_FALSE(fs::exists(dir / "only"));
    EXPECT_FALSE(fs::exists(dir / "into"));

    // A closing separator on the source names the same folder; its own files must arrive, not vanish.
    write(dir / "slash" / "top.txt", "top");
    write(dir / "slash" / "deep" / "low.txt", "low");
    EXPECT_TRUE(X::MoveDirectory((dir / "slash").string() + "/", (dir / "moved").string() + "/"));
    EXPECT_TRUE(fs::exists(dir / "moved" / "top.txt"));
    EXPECT_TRUE(fs::exists(dir / "moved" / "deep" / "low.txt"));
    EXPECT_FALSE(fs::exists(dir / "slash"));

    // Onto itself: nothing is deleted.
    write(dir / "self" / "keep.txt", "keep");
    EXPECT_FALSE(X::MoveDirectory((dir / "self").string(), (dir / "self").string()));
    EXPECT_TRUE(fs::exists(dir / "self" / "keep.txt"));

    write(dir / "ro" / "f", "f");
    // Some platforms, Windows among them, refuse to delete a read-only file, so the delete must
    // not depend on write permission.
    fs::permissions(dir / "ro" / "f", fs::perms::owner_read);
    EXPECT_TRUE(X::DeleteDirectory((dir / "ro").string()));
    EXPECT_FALSE(fs::exists(dir / "ro"));
}

} // namespace
