/*
 * Exercises the promotion manager's picture, index and video caches against real files in a
 * temporary folder and a loopback server. A picture enters the cache either by handing it to
 * OnTextureFetched or by asking GetTexture for an address it lacks, which returns null at once and
 * downloads while frames are pumped. Tests then compare the address map, the index text in the
 * preferences and the files on disk, which must agree. Routes have to be in place before the
 * request that needs them, and request counts mean something only after the downloads have
 * settled.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "PromoteFixture.h"
#include "engine/crypto/StableHash.h"
#include "engine/platform/Files.h"

namespace {

using testsupport::ScriptedAnswer;

class PromoteCache : public PromoteFixture {
protected:
    void SetUp() override {
        PromoteFixture::SetUp();
        // The manager's own requests stay out of the way of the cache's.
        server().Route("POST", kInterstitialPath, Json(""));
    }
    // The stored text has one "address|path" line per cached picture, each ended by a newline.
    std::string Index() { return engine::Prefs::Shared().GetString(PromoteManager::CACHE_KEY); }
    // Hides the base's Picture, which returns a server answer. In these tests plain Picture(80) is
    // a texture handed straight to the manager, and PromoteFixture::Picture(100) is a PNG the
    // server sends. The width is the mark by which a test tells which picture came back.
    static std::shared_ptr<engine::Texture2D> Picture(int width) {
        auto texture = engine::Texture2D::Create(width, 4);
        texture->Fill(engine::Color(1, 0, 0, 1));
        return texture;
    }
    // Steps until the picture downloads the manager started have ended.
    void SettleDownloads() { Pump(5); }
};

TEST_F(PromoteCache, AFileWrittenWithinADayIsAHitAnOlderOneAMiss) {
    const std::string url = server().Url("/icons/day.png");
    // The server offers width 100 while the cached file has width 80, so a width of 80 below can
    // only have come from the disk.
    server().Route("GET", "/icons/day.png", PromoteFixture::Picture(100));
    Manager()->OnTextureFetched(Picture(80), url, true);
    const std::string path = Manager()->mCachedTextures.at(url);
    EXPECT_EQ(path, PromoteManager::ImageFolder() + "/day.png");
    // The test clock is set from the file's own write time, so the ages of 23 and 25 hours are
    // exact whatever the real time is.
    const engine::DateTime written = *engine::Files::LastWriteTimeUtc(path);

    wallClock().SetUtcNow(engine::DateTime(written.ticks() + 23 * engine::TimeSpan::kTicksPerHour, engine::DateTimeKind::Utc));
    auto hit = Manager()->GetTexture(url);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->width(), 80);
    EXPECT_FALSE(hit->name().empty());
    SettleDownloads();
    // Checked after pumping, since a download started by the hit would reach the server only
    // later.
    EXPECT_EQ(server().Requests("GET", "/icons/day.png").size(), 0u);

    wallClock().SetUtcNow(engine::DateTime(written.ticks() + 25 * engine::TimeSpan::kTicksPerHour, engine::DateTimeKind::Utc));
    EXPECT_EQ(Manager()->GetTexture(url), nullptr);
    SettleDownloads();
    EXPECT_EQ(server().Requests("GET", "/icons/day.png").size(), 1u) << "a stale file starts a new download";
    // The 100 pixel picture is wide enough to be kept, so its address leaves the downloading list;
    // a narrow one would stay there.
    EXPECT_TRUE(Manager()->mDownloading.empty());
}

// The file name is the last part of the address alone: both addresses map to icon.png in the image
// folder. The map keeps two entries with one path, so asking for the first address yields the 90
// pixel picture stored second.
TEST_F(PromoteCache, AddressesWithTheSameLastPartShareOneFile) {
    Manager()->OnTextureFetched(Picture(70), "https://a.example.com/x/icon.png", true);
    Manager()->OnTextureFetched(Picture(90), "https://b.example.com/y/icon.png", true);
    EXPECT_EQ(Manager()->mCachedTextures.size(), 2u);
    EXPECT_EQ(Manager()->mCachedTextures.at("https://a.example.com/x/icon.png"),
              Manager()->mCachedTextures.at("https://b.example.com/y/icon.png"));
    auto first = Manager()->GetTexture("https://a.example.com/x/icon.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), 90) << "the later download overwrote the earlier";
}

TEST_F(PromoteCache, AStaleIndexLineIsDroppedAndTheIndexRewrittenAtStart) {
    const std::string kept = (dir / "kept.png").generic_string();
    // The text is no valid PNG, which shows that loading the index asks for the file's presence
    // and does not decode it.
    engine::Files::WriteText(kept, "png");
    // Four lines, of which one survives: gone.png has no file, "no bar here" has no separator and
    // "a|b|c" has one too many. The text must be stored before the first Manager() call, because
    // the index is read and rewritten within that call, with no frame in between.
    engine::Prefs::Shared().SetString(PromoteManager::CACHE_KEY,
                                      "https://h/gone.png|" + (dir / "gone.png").generic_string() + "\nhttps://h/kept.png|" + kept +
                                          "\nno bar here\na|b|c\n");
    Manager();
    EXPECT_EQ(Manager()->mCachedTextures.size(), 1u);
    EXPECT_EQ(Index(), "https://h/kept.png|" + kept + "\n");
}

TEST_F(PromoteCache, TheCachesOwnDownloadKeepsOnlyPicturesWiderThanSixtyFour) {
    // 64 is the widest picture still refused, so this pins the limit as "greater than 64" and not
    // "at least 64".
    server().Route("GET", "/icons/narrow.png", PromoteFixture::Picture(64));
    server().Route("GET", "/icons/wide.png", PromoteFixture::Picture(128));
    const std::string narrow = server().Url("/icons/narrow.png"), wide = server().Url("/icons/wide.png");
    EXPECT_EQ(Manager()->GetTexture(narrow), nullptr);
    EXPECT_EQ(Manager()->GetTexture(wide), nullptr);
    // The address is already in mDownloading from the call before, so this one returns null
    // without a second request.
    EXPECT_EQ(Manager()->GetTexture(wide), nullptr) << "asked twice while downloading";
    SettleDownloads();
    EXPECT_EQ(server().Requests("GET", "/icons/wide.png").size(), 1u) << "the same address is fetched once";
    EXPECT_FALSE(Manager()->mCachedTextures.contains(narrow));
    EXPECT_EQ(Manager()->mDownloading, std::vector<std::string>{narrow}) << "a narrow picture stays downloading for the run";
    // The address never left mDownloading, so asking again starts nothing and the request count
    // below stays at 1.
    EXPECT_EQ(Manager()->GetTexture(narrow), nullptr);
    SettleDownloads();
    EXPECT_EQ(server().Requests("GET", "/icons/narrow.png").size(), 1u);
    auto got = Manager()->GetTexture(wide);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->width(), 128);
    EXPECT_TRUE(engine::Files::Exists(PromoteManager::ImageFolder() + "/wide.png"));
}

TEST_F(PromoteCache, HostileLastPartsAreNotCached) {
    // The last parts are empty, ".", "..", one with backslashes, one with a control character and
    // one with a newline. A newline would also split an index entry in two, as the index is read
    // by lines. The escape \x01 ends at "y" because y is no hex digit; a letter from a to f in its
    // place would be read as part of the number.
    const std::vector<std::string> hostile = {"https://h/", "https://h/.", "https://h/..", "https://h/a\\..\\b.png",
                                              std::string("https://h/x\x01y.png"), "https://h/line\nbreak.png"};
    for (const std::string& url : hostile) {
        // An empty path is the sign for "do not cache", and OnTextureFetched has to honour it by
        // adding no map entry.
        EXPECT_EQ(PromoteManager::ImagePathOf(url), "") << url;
        Manager()->OnTextureFetched(Picture(80), url, true);
        EXPECT_FALSE(Manager()->mCachedTextures.contains(url)) << url;
    }
    // The folder may never have been created, and is_empty throws for a missing path, so existence
    // is tested first.
    EXPECT_FALSE(std::filesystem::exists(PromoteManager::ImageFolder()) &&
                 !std::filesystem::is_empty(PromoteManager::ImageFolder()));
    EXPECT_FALSE(std::filesystem::exists(dir / "persistent" / "b.png"));
    // An ordinary name still gets a path, so the empty results above are not simply the answer to
    // everything.
    EXPECT_EQ(PromoteManager::ImagePathOf("https://h/ok.png"), PromoteManager::ImageFolder() + "/ok.png");
}

TEST_F(PromoteCache, VideosAreKeptOnlyWhenMoreThanTenBytesArrive) {
    // The 404 makes the manager log an error, which is expected here and counted below.
    failOnErrorLogs = false;
    // The body has 100 bytes, well over the limit, so only the status can be the reason this file
    // is not kept.
    server().Route("GET", "/v/missing.mp4", ScriptedAnswer::Status(404, std::string(100, 'x')));
    server().Route("GET", "/v/ten.mp4", ScriptedAnswer::Status(200, std::string(10, 'x')));
    server().Route("GET", "/v/eleven.mp4", ScriptedAnswer::Status(200, std::string(11, 'x')));
    for (const char* path : {"/v/missing.mp4", "/v/ten.mp4", "/v/eleven.mp4"}) {
        InterstitialDataModel model;
        model.materialType = "vid";
        // The values are matched to the model's fields by position, so a change in the field order
        // changes what this sets.
        model.materialsVid = VidMaterialModel{server().Url(path), "n", "", ""};
        Manager()->CacheVideo(model);
    }
    SettleDownloads();
    EXPECT_FALSE(engine::Files::Exists(PromoteManager::GetVideoFullLocalPath(server().Url("/v/missing.mp4"))));
    // Asking for the path deletes a file of nine bytes but leaves one of ten, as shown further
    // down. A missing file here therefore means the download never stored its ten bytes.
    EXPECT_FALSE(engine::Files::Exists(PromoteManager::GetVideoFullLocalPath(server().Url("/v/ten.mp4"))));
    const std::string eleven = PromoteManager::GetVideoFullLocalPath(server().Url("/v/eleven.mp4"));
    EXPECT_EQ(engine::Files::FileLength(eleven), 11u);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "PROMOTE: failed to fetch video: " + server().Url("/v/missing.mp4")), 1);

    // Named by the address's stable hash and extension, relative to the persistent folder.
    const std::string url = "https://cdn.example.com/films/intro.mp4";
    EXPECT_EQ(PromoteManager::GetVideoShortLocalPath(url), "more_game/video/" + engine::StableHash32Text(url) + ".mp4");
    // With no extension in the address the name is the hash alone, without a trailing dot.
    EXPECT_EQ(PromoteManager::GetVideoShortLocalPath("https://h/noext"), "more_game/video/" + engine::StableHash32Text("https://h/noext"));
    // A broken file of nine bytes is deleted when its path is asked; ten bytes stay.
    const std::string nine = PromoteManager::GetVideoFullLocalPath(url);
    engine::Files::WriteText(nine, std::string(9, 'n'));
    EXPECT_EQ(PromoteManager::GetVideoFullLocalPath(url), nine);
    EXPECT_FALSE(engine::Files::Exists(nine));
    engine::Files::WriteText(nine, std::string(10, 'n'));
    // Called for its side effect, the size check. Its limit differs from the download's: a file of
    // ten bytes already on disk stays, while a download of ten bytes is not stored.
    PromoteManager::GetVideoFullLocalPath(url);
    EXPECT_TRUE(engine::Files::Exists(nine));
}

} // namespace
