/*
 * Writes small JSON texts to a temporary file and reads them back through LocalGameStateInfo,
 * expecting an absent or malformed file to give an empty game list.
 */
#include <gtest/gtest.h>

#include "content/LocalGameStateInfo.h"
#include "engine/platform/Files.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

class LocalGameStateInfoTest : public testsupport::EngineFixture {
protected:
    testsupport::TempDir dir;
    std::string file = (dir / "localgamestateinfo.json").string();
};

TEST_F(LocalGameStateInfoTest, GameListInFileOrderAndEmptyWhenAbsentOrBad) {
    failOnErrorLogs = false;
    EXPECT_TRUE(LocalGameStateInfo::FromFile(file).GetGameList().empty());
    engine::Files::WriteText(file, R"({"mLocalGameStateInfo":{
        "zoo":{"gameName":"zoo","gameState":2,"version":12,"iconInfo":{"x":1}},
        "abc":{"gameName":"abc","isNewGame":true}},"mLocalBannerInfoDic":{}})");
    auto info = LocalGameStateInfo::FromFile(file);
    // "zoo" stands before "abc" in the file, so a sorted container would fail here.
    EXPECT_EQ(info.GetGameList(), (std::vector<std::string>{"zoo", "abc"}));
    auto zoo = info.GetGameStateInfo("zoo");
    ASSERT_TRUE(zoo);
    EXPECT_EQ(zoo->gameState, GameState::Latest);
    EXPECT_EQ(zoo->version, 12);
    EXPECT_FALSE(info.GetGameStateInfo("none"));

    // In turn: no text, an array as root, broken syntax, and the right key holding an array where
    // an object belongs.
    for (const char* bad : {"", "[1]", "{broken", R"({"mLocalGameStateInfo":[1,2]})"}) {
        engine::Files::WriteText(file, bad);
        EXPECT_TRUE(LocalGameStateInfo::FromFile(file).GetGameList().empty()) << bad;
    }
}

} // namespace
