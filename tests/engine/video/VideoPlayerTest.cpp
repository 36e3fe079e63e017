/*
 * Drives the bare player by hand, without an engine: each Update passes the elapsed seconds, so
 * the tests decide exactly when a clip ends. Sources are relative to a temporary root folder, and
 * a single listener collects every event with its code.
 */
#include "engine/video/VideoPlayer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempDir.h"

using namespace engine;

namespace {

struct Video : ::testing::Test {
    testsupport::TempDir dir;
    VideoPlayer player;
    std::vector<std::pair<VideoPlayer::Event, int>> events;
    void SetUp() override {
        player.SetRoot(dir.Path());
        player.AddListener([this](VideoPlayer::Event e, int code) { events.emplace_back(e, code); });
    }
};

TEST_F(Video, AClipPlaysItsLengthAndFinishesOnce) {
    std::filesystem::create_directories(dir / "cache");
    std::ofstream(dir / "cache/ad.mp4") << "PGVIDEO1{\"lengthMs\":1500,\"color\":\"#ff0000\"}";
    player.SetSource("cache/ad.mp4");
    EXPECT_EQ(player.lengthMs(), 0u) << "unknown until read";
    player.Update(0.1);
    EXPECT_EQ(player.lengthMs(), 1500u);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, VideoPlayer::Event::Prepared);
    EXPECT_EQ(events[1].first, VideoPlayer::Event::Started);
    // The update that opened the clip is followed by 14 x 0.1 = 1.4 s, short of the 1.5 s length;
    // the next one reaches it.
    for (int i = 0; i < 14; ++i) player.Update(0.1);
    EXPECT_TRUE(player.isPlaying());
    player.Update(0.1);
    EXPECT_FALSE(player.isPlaying());
    // One more update after the end must add nothing, so the count stays at four.
    player.Update(0.1);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[2].first, VideoPlayer::Event::LoopPointReached);
    EXPECT_EQ(events[3].first, VideoPlayer::Event::Finished);
}

TEST_F(Video, SidecarDescribesAnyFileAndSkipEndsAtOnce) {
    std::ofstream(dir / "clip.bin") << "binary";
    // The description sits beside the clip under its full name plus ".json", so the clip's own
    // bytes need not carry one.
    std::ofstream(dir / "clip.bin.json") << R"({"lengthMs":30000})";
    player.SetSource("clip.bin");
    // Zero seconds are enough to open the clip, and with no time passing the end can come from
    // Skip alone, not from the 30 s running out.
    player.Update(0.0);
    player.Skip();
    player.Update(0.0);
    EXPECT_EQ(events.back().first, VideoPlayer::Event::Finished);
}

TEST_F(Video, UnreadableOrMissingClipsRaiseAnErrorCode) {
    // The marker is right but the description after it is broken, so the file is found and still
    // cannot be read.
    std::ofstream(dir / "bad.mp4") << "PGVIDEO1{nope";
    player.SetSource("bad.mp4");
    player.Update(0.1);
    player.Update(0.1);
    ASSERT_EQ(events.size(), 1u) << "the error is raised once";
    EXPECT_EQ(events[0], std::make_pair(VideoPlayer::Event::ErrorReceived, VideoPlayer::kErrorUnreadable));
    events.clear();
    player.SetSource("missing.mp4");
    player.Update(0.1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].second, 0);
}

} // namespace
