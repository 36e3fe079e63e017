// Scene lookup by name, geometry and number routines, debounce and text parsers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "foundation/QVRunaHelper.h"
#include "foundation/RunaHelper.h"
#include "foundation/TextEncoding.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class RunaHelperTest : public testsupport::EngineFixture {};

// The tree is Root with First and X below it, another X under First, and Hidden under the direct
// X.
TEST_F(RunaHelperTest, ADirectChildBeatsAnEarlierGrandchild) {
    engine::GameObject* root = engine::GameObject::Create("Root");
    engine::GameObject* first = engine::GameObject::Create("First", root);
    // Comes before the direct X in a plain depth-first walk, so finding directX shows that a
    // level's own children are checked first.
    engine::GameObject* deepX = engine::GameObject::Create("X", first);
    engine::GameObject* directX = engine::GameObject::Create("X", root);
    // The last argument makes the object inactive.
    engine::GameObject* hidden = engine::GameObject::Create("Hidden", directX, false);
    EXPECT_EQ(RunaHelper::FindGameObjectByNameInAllChildren(root, "X"), directX);
    EXPECT_EQ(RunaHelper::FindGameObjectByNameInAllChildren(first, "X"), deepX);
    EXPECT_EQ(RunaHelper::FindGameObjectByNameInAllChildren(root, "Hidden"), hidden); // inactive too
    EXPECT_EQ(RunaHelper::FindGameObjectByName(root, "Hidden"), nullptr);
    EXPECT_EQ(RunaHelper::FindGameObjectByNameInAllChildren(nullptr, "X"), nullptr);
    EXPECT_EQ(RunaHelper::FindComponent<engine::Transform>(root, "Hidden"), hidden->transform());

    engine::GameObject* child = engine::GameObject::Create("Child");
    // Values unlike the defaults, so that AddChild's reset of position and scale can be seen.
    child->transform()->SetLocalPosition({3, 4, 5});
    child->transform()->SetLocalScale({2, 2, 2});
    // Set before the call, because AddChild passes the parent's layer on at that moment.
    root->SetLayer(5);
    RunaHelper::AddChild(root, child, true);
    EXPECT_EQ(child->transform()->parent(), root->transform());
    EXPECT_EQ(child->layer(), 5);
    EXPECT_EQ(child->transform()->localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(child->transform()->localScale(), engine::Vector3(1, 1, 1));
    // Default is bit 0 and UI is bit 5, which makes 1 + 32 = 33. The unknown name adds no bit.
    EXPECT_EQ(RunaHelper::CalcLayer({"Default", "UI", "NoSuchLayer"}), 1 | (1 << 5));
}

TEST(RunaHelperMath, TablesAndShapes) {
    EXPECT_NEAR(RunaHelper::HighPerformanceSin(-30), -0.5f, 1e-6);
    // 390 is 30 after a full turn. Both read the same table entry, so the results can be compared
    // exactly.
    EXPECT_EQ(RunaHelper::HighPerformanceSin(390), RunaHelper::HighPerformanceSin(30));
    EXPECT_EQ(RunaHelper::HighPerformanceCos(0), 1.0f);
    EXPECT_NEAR(RunaHelper::HighPerformanceSin(1), 0.01745f, 1e-6);
    EXPECT_EQ(RunaHelper::HighPerformanceSin(270), -1.0f);
    EXPECT_EQ(RunaHelper::Hue2RGB(120, 1), engine::Color(0, 1, 0, 1));
    // A negative hue is taken by its absolute value: -120 gives the green of 120, not the blue of
    // 240.
    EXPECT_EQ(RunaHelper::Hue2RGB(-120, 1), engine::Color(0, 1, 0, 1));
    EXPECT_NEAR(RunaHelper::RGB2Hue({0, 1, 0, 1}), 120, 1e-4);
    // Blue is above green here, so the raw hue is 60 x (0 - 0.5) = -30, and a full turn makes it
    // 330.
    EXPECT_NEAR(RunaHelper::RGB2Hue({1, 0, 0.5f, 1}), 330, 1e-4);
    // The root is an approximation, hence the wide tolerance.
    EXPECT_NEAR(RunaHelper::Sqrt(16), 4, 0.02);
    EXPECT_EQ(RunaHelper::Sqrt(0), 0);
    // This clamp gives way instead of cutting off: 12 is 2 over the limit and comes back between
    // 10 and 11. Values inside the range are unchanged.
    const float over = RunaHelper::Clamp(12, 0, 10, 0.1f, 1);
    EXPECT_GT(over, 10);
    EXPECT_LT(over, 11);
    EXPECT_EQ(RunaHelper::Clamp(5, 0, 10, 0.1f, 1), 5);
    EXPECT_LT(RunaHelper::Clamp(-2, 0, 10, 0.1f, 1), 0);

    EXPECT_NEAR(RunaHelper::CalcIncludedAngle(engine::Vector2{1, 0}, engine::Vector2{0, 1}), 90, 1e-4);
    // The angle is signed: counter-clockwise is positive, clockwise negative.
    EXPECT_NEAR(RunaHelper::CalcIncludedAngle(engine::Vector2{1, 0}, engine::Vector2{0, -1}), -90, 1e-4);
    engine::Vector2 at;
    float d = 0;
    // The nearest point to (4, 3) on the x axis is (4, 0), at a distance of 3.
    EXPECT_TRUE(RunaHelper::ClosestPointOnLine({0, 0}, {10, 0}, {4, 3}, at, d));
    EXPECT_NEAR(at.x, 4, 1e-5);
    EXPECT_NEAR(d, 3, 1e-5);
    // (12, 0) lies beyond the segment's end. The result is false, but the out point is still set,
    // to that end.
    EXPECT_FALSE(RunaHelper::ClosestPointOnLine({0, 0}, {10, 0}, {12, 0}, at, d));
    EXPECT_EQ(at, engine::Vector2(10, 0));
    const std::vector<engine::Vector2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(RunaHelper::IsPointInPoly({5, 5}, square));
    EXPECT_FALSE(RunaHelper::IsPointInPoly({15, 5}, square));
    // Zero is the result for a point on the line.
    EXPECT_EQ(RunaHelper::IsPointOnLine({5, 5}, {0, 0}, {10, 10}), 0);
    EXPECT_EQ(RunaHelper::CalcLineIntersection({0, 0}, {10, 10}, {0, 10}, {10, 0}), engine::Vector2(5, 5));
    // A point in the middle of a straight edge goes.
    const auto optimised = RunaHelper::OptimizePolygon({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, 0.01f);
    EXPECT_EQ(optimised.size(), 4u);
    EXPECT_EQ(std::count(optimised.begin(), optimised.end(), engine::Vector2(5, 0)), 0);
}

class QVRunaHelperTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Click times are static, so a key used by an earlier test could still be blocked.
        QVRunaHelper::ResetClicks();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Device::ResetForTests();
    }
};

// With a limit of 1 s, the click at 0 s is accepted, the one at 0.5 s refused and the one at 1.1 s
// accepted. Had the refused click restarted the wait, the last would fail too.
TEST_F(QVRunaHelperTest, CanClickCountsFromTheLastAcceptedClick) {
    EXPECT_TRUE(QVRunaHelper::CanClick("buy", 1));
    Advance(0.5);
    EXPECT_FALSE(QVRunaHelper::CanClick("buy", 1));
    EXPECT_TRUE(QVRunaHelper::CanClick("other", 1));
    Advance(0.6); // 1.1 s after the accepted click, 0.6 s after the refused one
    EXPECT_TRUE(QVRunaHelper::CanClick("buy", 1));
    EXPECT_FALSE(QVRunaHelper::CanClick("buy", 1));
    // The call without a name is not held up by the click just accepted for "buy".
    EXPECT_TRUE(QVRunaHelper::CanClick(1));
}

TEST_F(QVRunaHelperTest, TextsUnitsDatesAndDictionaries) {
    EXPECT_EQ(QVRunaHelper::ParsePositionString("(12.5,30)"), engine::Vector2(12.5f, 30));
    // Without its opening part the whole text gives zero, the 5 included. In the next case only
    // the unreadable x becomes 0 and the 4 is kept.
    EXPECT_EQ(QVRunaHelper::ParsePositionString(",5)"), engine::Vector2(0, 0));
    EXPECT_EQ(QVRunaHelper::ParsePositionString("(x,4)"), engine::Vector2(0, 4));
    EXPECT_EQ(QVRunaHelper::ParseVector2String("(1.5, -2.0)"), engine::Vector2(1.5f, -2));
    EXPECT_EQ(QVRunaHelper::ParseVector3String("(1.0, 2.0, 3.5)"), engine::Vector3(1, 2, 3.5f));
    // A density of 320 is twice the base of 160, so 10 dp make 20 pixels.
    engine::Device::SetScreen(1080, 1920, 320);
    EXPECT_EQ(QVRunaHelper::Dp2Pixel(10.0f), 20.0f);
    EXPECT_EQ(QVRunaHelper::Pixel2Dp(20.0f), 10.0f);

    // Single-digit parts on purpose, to show that each is padded to two digits.
    wallClock().SetLocalNow(*engine::DateTime::FromParts(2024, 3, 5, 9, 4, 2, 0, engine::DateTimeKind::Local));
    EXPECT_EQ(QVRunaHelper::GetSystemYMDHMS(), "20240305090402");
    EXPECT_EQ(QVRunaHelper::GetSystemYMD(), "20240305");

    const auto json = *engine::ParseJson(R"({"a": {"b": {"s": "t", "f": 1.5, "i": 3}}})");
    EXPECT_EQ(QVRunaHelper::ReadDictStringByKeys(json, {"a", "b", "s"}), "t");
    EXPECT_EQ(QVRunaHelper::ReadDictFloatByKeys(json, {"a", "b", "f"}), 1.5f);
    EXPECT_EQ(QVRunaHelper::ReadDictIntByKeys(json, {"a", "b", "i"}), 3);
    // A missing key on the way gives null instead of an error.
    EXPECT_EQ(QVRunaHelper::ReadDictObjectByKeys(json, {"a", "x"}), nullptr);
    // The key exists but holds a text, which is not converted to a number.
    EXPECT_FALSE(QVRunaHelper::ReadDictIntByKeys(json, {"a", "b", "s"}));
}

TEST(QVRunaHelperFiles, ListsFilesWithTheirMetaRules) {
    testsupport::TempDir dir;
    // Makes the parent folders first, because opening a stream does not create them.
    auto touch = [](const fs::path& p) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    };
    touch(dir / "a.png");
    touch(dir / "a.png.meta");
    // The meta file of a folder, as opposed to a.png.meta, which belongs to a file.
    touch(dir / "sub.meta");
    touch(dir / "sub" / "b.txt");
    touch(dir / "Editor" / "c.txt");
    const std::vector<std::string> exclude{"Editor"};
    const std::string root = dir.Path().generic_string();
    EXPECT_EQ(QVRunaHelper::QueryAllFilePaths(root, false, &exclude),
              (std::vector<std::string>{root + "/a.png", root + "/sub/b.txt"}));
    // Asking for meta files adds a.png.meta but still leaves out sub.meta. The excluded Editor
    // folder stays out in both lists.
    EXPECT_EQ(QVRunaHelper::QueryAllFilePaths(root, true, &exclude),
              (std::vector<std::string>{root + "/a.png", root + "/a.png.meta", root + "/sub/b.txt"}));
    EXPECT_TRUE(QVRunaHelper::QueryAllFilePaths(root + "/none", false, nullptr).empty());
}

TEST(QVRunaHelperFiles, ReadsTextInTheGivenEncoding) {
    testsupport::TempDir dir;
    // Two bytes per character with the high byte first, so reading it as UTF-8 cannot give the
    // same text.
    const engine::Bytes utf16 = EncodeText("Größe", TextEncoding::BigEndianUnicode);
    // Written as binary, since a translated newline byte would shift every pair after it.
    std::ofstream(dir / "t.txt", std::ios::binary).write(reinterpret_cast<const char*>(utf16.data()), std::streamsize(utf16.size()));
    EXPECT_EQ(QVRunaHelper::ReadFileAllText((dir / "t.txt").string(), TextEncoding::BigEndianUnicode), "Größe");
    EXPECT_NE(QVRunaHelper::ReadFileAllText((dir / "t.txt").string()), "Größe") << "UTF-8 unless told";
}

} // namespace
