// Every picture the pen table names ships in the game's package and loads the way the drawing page
// loads it: stamp images and glitter sources as textures by relative path, the pattern pens' sources as
// bytes through the shared image cache.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "content/ResourcesManager.h"
#include "engine/render/Texture2D.h"
#include "foundation/DynamicAssetManager.h"
#include "painting/engine/PenTables.h"
#include "PaintContentFixture.h"

namespace {

class PenImageContentTest : public painttest::PaintContentFixture {};

// True when every visible pixel is white: the pen colour alone decides the stroke's colour.
bool WhiteWithAlpha(const engine::Texture2D& t) {
    int seen = 0;
    for (const engine::Color32& c : t.GetPixels32()) {
        if (c.a == 0) continue;
        ++seen;
        if (c.r < 250 || c.g < 250 || c.b < 250) return false;
    }
    return seen > 0;
}

TEST_F(PenImageContentTest, EveryImageOfThePenTableLoadsAsTheDrawingPageLoadsIt) {
    std::map<std::string, int> loaded;
    std::set<std::string> brushes;
    for (const PenTemplate& row : PenTemplate::Dic()) {
        SCOPED_TRACE(row.key);
        std::vector<std::vector<engine::Color32>> frames;
        for (const std::string& path : row.PenTexturePaths()) {
            auto texture = ResourcesManager::LoadByRelativePath<engine::Texture2D>(path);
            ASSERT_NE(texture, nullptr) << path;
            ++loaded["stamp"];
            if (row.penTypeId == "5") {
                frames.push_back(texture->GetPixels32());
            } else if (brushes.insert(path).second) {
                EXPECT_TRUE(WhiteWithAlpha(*texture)) << path << " is tinted by the pen colour";
            }
        }
        // No two frames of a picture pen are alike.
        for (std::size_t i = 0; i < frames.size(); ++i)
            for (std::size_t j = i + 1; j < frames.size(); ++j) EXPECT_NE(frames[i], frames[j]) << i << " and " << j;
        if (row.sourceTexPath.empty() || row.sourceTexPath == "self") continue;
        if (row.penTypeId == "7" || row.penTypeId == "8") {
            auto texture = DynamicAssetManager::Instance()->GetTexture("Assets/Game/Pet/" + row.sourceTexPath + ".bytes", false, row.key);
            ASSERT_NE(texture, nullptr) << row.sourceTexPath;
            EXPECT_EQ(texture->width(), 128);
            ++loaded["bytes"];
        } else {
            auto texture = ResourcesManager::LoadByRelativePath<engine::Texture2D>(row.sourceTexPath);
            ASSERT_NE(texture, nullptr) << row.sourceTexPath;
            ++loaded["source"];
        }
    }
    EXPECT_EQ(brushes.size(), 6u) << "brush01, 02, 03, 04, 06 and 07";
    EXPECT_EQ(loaded["stamp"], 101 + 92);
    EXPECT_EQ(loaded["source"], 15);
    EXPECT_EQ(loaded["bytes"], 20);
}

} // namespace
