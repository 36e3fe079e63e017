/*
 * Drives the engine's static log through listeners, the on/off switch and a file sink, and checks
 * the stripping of colour tags. Since log state is shared by the whole process, the fixture resets
 * it before and after its tests.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "support/TempDir.h"

namespace {

struct LogFixture : ::testing::Test {
    void SetUp() override {
        engine::Log::Reset();
        engine::Log::SetStderrEnabled(false);
    }
    void TearDown() override { engine::Log::Reset(); }
};

TEST_F(LogFixture, ListenersSeeEveryTypeInOrderAndTheSwitchSilencesAll) {
    std::vector<engine::LogMessage> seen;
    auto id = engine::Log::AddListener([&](const engine::LogMessage& m) { seen.push_back(m); });
    engine::LogInfo("one");
    engine::LogWarning("two");
    engine::LogException("three", "at Task.Step");
    engine::Log::SetEnabled(false);
    // Five messages are logged: this one falls while the switch is off and the last one after the
    // listener is removed, so three reach seen.
    engine::LogError("hidden");
    engine::Log::SetEnabled(true);
    engine::Log::RemoveListener(id);
    engine::LogError("after removal");

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].condition, "one");
    EXPECT_EQ(seen[0].type, engine::LogType::Log);
    EXPECT_EQ(seen[1].type, engine::LogType::Warning);
    EXPECT_EQ(seen[2].type, engine::LogType::Exception);
    EXPECT_EQ(seen[2].stackTrace, "at Task.Step");
}

TEST_F(LogFixture, ListenerThatLogsDoesNotRecurse) {
    int calls = 0;
    engine::Log::AddListener([&](const engine::LogMessage&) {
        ++calls;
        // If this inner message came back to the listener, the calls would nest without end.
        engine::LogInfo("from inside");
    });
    engine::LogInfo("outer");
    EXPECT_EQ(calls, 1);
}

TEST_F(LogFixture, FileSinkKeepsRawLinesIncludingChinese) {
    testsupport::TempDir dir;
    ASSERT_TRUE(engine::Log::SetFile(dir / "logs/game.log"));
    engine::LogWarning("QVLibrary: 找不到 <color=#ff0000>x</color>");
    engine::Log::SetFile({});
    std::ifstream in(dir / "logs/game.log");
    std::stringstream text;
    text << in.rdbuf();
    // The whole file must match: the type in brackets, the message with its colour tags kept, and
    // one newline.
    EXPECT_EQ(text.str(), "[Warning] QVLibrary: 找不到 <color=#ff0000>x</color>\n");
}

TEST(StripColorTags, RemovesOnlyColourTags) {
    EXPECT_EQ(engine::StripColorTags("<color=red>a</color> <b>b</b>"), "a <b>b</b>");
    EXPECT_EQ(engine::StripColorTags("x < y"), "x < y");
    // Without a closing bracket this is no tag, so the text stays whole.
    EXPECT_EQ(engine::StripColorTags("<color=#fff"), "<color=#fff");
}

} // namespace
