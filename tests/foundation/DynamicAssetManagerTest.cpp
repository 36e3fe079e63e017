/*
 * Drives the shared texture cache through the manager's public calls, with a fake byte loader
 * behind it. The loader serves PNG bytes from a map and counts requests per path, so a test can
 * tell a cache hit from a new fetch. Textures are taken with GetTexture and given back with
 * RemoveTexture, and moving the clock with Advance lets the release pass run. The loader delegates
 * are static and outlive a test, so the fixture sets them up front and clears the byte loader
 * afterwards. The remaining tests cover the image description data: loading it as a resource and
 * finding sprites by name.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include "foundation/DynamicAssetData.h"
#include "foundation/DynamicAssetManager.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/templates/Resources.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

// Encodes a real picture, because the manager has to decode what the loader returns and the tests
// read the decoded width.
std::vector<std::uint8_t> Png(int width, int height) {
    auto t = engine::Texture2D::Create(width, height);
    t->Fill(engine::Color{1, 0, 0, 1});
    return t->EncodeToPNG();
}

class DynamicAssetManagerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        files = {{"ui/icon.png", Png(8, 8)}, {"ui/tiny.png", Png(2, 2)}};
        DynamicAssetManager::LoadTextureDelegate = nullptr;
        DynamicAssetManager::LoadTextureBytesDelegate = [this](const std::string& path) -> std::optional<std::vector<std::uint8_t>> {
            ++fetches[path];
            auto it = files.find(path);
            // Throwing, instead of answering an empty optional, sends a missing path through the
            // manager's exception handling, which must end in a null texture and one logged error.
            if (it == files.end()) throw std::runtime_error("no byte asset");
            return it->second;
        };
        manager = DynamicAssetManager::Instance();
        // A fatal failure in SetUp keeps gtest from running the test body, which uses the pointer
        // unchecked.
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override {
        // The delegate captures this fixture, so it has to go before the fixture does.
        DynamicAssetManager::LoadTextureBytesDelegate = nullptr;
        EngineFixture::TearDown();
    }
    // at() throws for an absent key, so each use also demands that the entry exists, even when its
    // texture has been released.
    const TextureInfo& Entry(const std::string& path, bool writable) { return manager->Cached().at(DynamicAssetManager::KeyOf(path, writable)); }

    std::map<std::string, std::vector<std::uint8_t>> files;
    std::map<std::string, int> fetches;
    DynamicAssetManager* manager = nullptr;
};

TEST_F(DynamicAssetManagerTest, SharesOneTexturePerPathAndWritability) {
    auto a = manager->GetTexture("ui/icon.png", false, "A");
    auto b = manager->GetTexture("ui/icon.png", false, "B");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->width(), 8);
    EXPECT_EQ(a->name(), "icon.png");
    EXPECT_EQ(a->wrapMode(), engine::TextureWrapMode::Clamp);
    EXPECT_EQ(Entry("ui/icon.png", false).Count(), 2);
    EXPECT_EQ(fetches["ui/icon.png"], 1);

    // Writability is part of the key, so the same path gets a second entry with its own texture
    // and its own count.
    auto w = manager->GetTexture("ui/icon.png", true, "W");
    ASSERT_TRUE(w);
    EXPECT_NE(w, a);
    EXPECT_TRUE(w->isReadable());
    EXPECT_EQ(Entry("ui/icon.png", true).Count(), 1);

    // A texture of 2 px or less is decoded again, and that call counts exactly one reference.
    manager->GetTexture("ui/tiny.png", false, "T");
    manager->GetTexture("ui/tiny.png", false, "T");
    EXPECT_EQ(fetches["ui/tiny.png"], 2);
    EXPECT_EQ(Entry("ui/tiny.png", false).Count(), 2);
}

TEST_F(DynamicAssetManagerTest, UnreferencedTexturesGoInTheNextReleasePass) {
    auto texture = manager->GetTexture("ui/icon.png", false, "A");
    manager->GetTexture("ui/icon.png", false, "B");
    // The weak pointer watches without owning. The local strong pointer must be reset too, or the
    // texture would outlive the cache's release.
    std::weak_ptr<engine::Texture2D> watch = texture;
    texture.reset();
    manager->RemoveTexture("ui/icon.png", false);
    manager->RemoveTexture("ui/icon.png", false);
    manager->RemoveTexture("ui/icon.png", false); // never below zero
    EXPECT_EQ(Entry("ui/icon.png", false).Count(), 0);
    EXPECT_FALSE(watch.expired()); // nothing is freed on give-back

    Advance(0.9);
    EXPECT_FALSE(watch.expired());
    Advance(0.3); // past the first second plus one frame for the single entry
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(Entry("ui/icon.png", false).texture);

    // The entry stays and is loaded again into the same key with one reference.
    auto again = manager->GetTexture("ui/icon.png", false, "C");
    ASSERT_TRUE(again);
    EXPECT_EQ(Entry("ui/icon.png", false).Count(), 1);
    // The reload filled the old entry instead of adding one.
    EXPECT_EQ(manager->Cached().size(), 1u);
    Advance(4.5); // held textures survive whole cycles
    EXPECT_TRUE(Entry("ui/icon.png", false).texture);
}

TEST_F(DynamicAssetManagerTest, FailuresAreLoggedAndNotCached) {
    failOnErrorLogs = false;
    EXPECT_FALSE(manager->GetTexture("ui/missing.png", false, "X"));
    EXPECT_EQ(CountLogs(engine::LogType::Error, "Load Faild:ui/missing.png"), 1);
    EXPECT_EQ(manager->Cached().count(DynamicAssetManager::KeyOf("ui/missing.png", false)), 0u);

    // An empty path is ignored silently, while an unknown one is reported by its key, which is the
    // path plus "_True" when writable.
    manager->RemoveTexture("", false);
    EXPECT_EQ(CountLogs(engine::LogType::Warning), 0);
    manager->RemoveTexture("ui/never.png", true);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "not find: ui/never.png_True"), 1);

    DynamicAssetManager::LoadTextureBytesDelegate = nullptr;
    EXPECT_FALSE(manager->GetTexture("ui/icon.png", false, "X"));
    EXPECT_EQ(CountLogs(engine::LogType::Error, "LoadTextureDelegate not set yet!"), 1);
}

// The built-in resources read image descriptions too, so a lookup that misses a package (optional
// default art) ends in a plain miss rather than an error about a type nobody can load.
TEST_F(DynamicAssetManagerTest, BuiltInImageDescriptionsLoadAndAMissingOneIsNoError) {
    testsupport::TempDir dir;
    ASSERT_TRUE(engine::Files::WriteText(dir / "ui/icons.png.asset", R"({"name":"icons","path":"ui/icons.png","sprites":[{"name":"a"},{"name":"b"}]})"));
    ASSERT_TRUE(engine::Files::WriteText(dir / "ui/broken.png.asset", "{not json"));
    engine::Folders::SetResources(dir.Path());
    DynamicAssetData::RegisterResourceLoader();
    auto icons = engine::Resources::Load<DynamicAssetData>("ui/icons.png");
    ASSERT_TRUE(icons);
    EXPECT_EQ(icons->Count(), 2);
    EXPECT_EQ(icons->path, "ui/icons.png");
    EXPECT_FALSE(engine::Resources::Load<DynamicAssetData>("pet/none.png"));
    // Counted before the broken description is read, so the zero belongs to the miss above.
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
    failOnErrorLogs = false;
    EXPECT_FALSE(engine::Resources::Load<DynamicAssetData>("ui/broken.png"));
    EXPECT_EQ(CountLogs(engine::LogType::Error, "The image description ui/broken.png is not JSON"), 1);
}

TEST(DynamicAssetData, SpriteLookups) {
    DynamicAssetData data;
    data.Add("BtnRed", {0, 0, 4, 4}, "g1");
    data.Add("btn_blue", {}, "g2");
    data.Add("RedBtnBig", {}, "g3");
    data.Add("BtnRed", {1, 1, 2, 2}, "g4"); // replaces in place
    EXPECT_EQ(data.Count(), 3);
    EXPECT_EQ(data.GetSpriteInfo("BtnRed")->textureGUID, "g4");
    std::vector<std::string> names;
    // The search text is split at blanks, case is ignored and both words must occur in either
    // order: "btn_blue" has no "red" and drops out. A blank search returns all three entries.
    for (const auto& s : data.GetListOfSprites("Btn red")) names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"BtnRed", "RedBtnBig"}));
    EXPECT_EQ(data.GetListOfSprites("   ").size(), 3u);
    data.sprites.push_back(SpriteInfo{});
    EXPECT_EQ(data.GetSpriteInfo("BtnRed")->name, ""); // an unnamed entry wins
    EXPECT_EQ(data.RectAt(-1), nullptr);
    // The unnamed entry made the list four long, so index 4 is one past the end.
    EXPECT_EQ(data.RectAt(4), nullptr);
}

} // namespace
