/*
 * Drives `HttpClient::Download` against a loopback server and checks the reported result together
 * with the bytes left on disk. Each test builds a request with `Request` and passes it to `Run`,
 * which starts the operation and drains the queue until it is done. The file is then compared with
 * the fixture's own copy of the remote data. `Seed` puts a partial file at the same path first, so
 * a resume or a refused answer can be told apart from a fresh download.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "LoopbackServer.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "support/TempDir.h"

namespace {

using engine::HttpErrorKind;

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct DownloadFixture : ::testing::Test {
    void SetUp() override { engine::Log::SetStderrEnabled(false); }
    void TearDown() override { engine::Log::Reset(); }

    // The callback writes into locals of this call by reference, so the wait has to come before
    // the return. If the operation ends, or the wait runs out, without a callback, `called`
    // reports it and the caller gets a default result.
    engine::HttpDownloadResult Run(engine::HttpDownloadRequest request) {
        engine::HttpDownloadResult result;
        bool called = false;
        auto op = client.Download(std::move(request), [&](const engine::HttpDownloadResult& r) {
            result = r;
            called = true;
        });
        nettest::WaitFor(queue, op);
        EXPECT_TRUE(called);
        return result;
    }
    engine::HttpDownloadRequest Request(const std::string& path, std::uint64_t from = 0) {
        engine::HttpDownloadRequest r;
        r.url = server.Url(path);
        r.path = dir / "sub" / "file.bin";
        r.resumeFrom = from;
        return r;
    }
    // Opening for output truncates, so each call replaces the whole file. The folder must exist
    // first, because an ofstream does not create directories.
    void Seed(const std::string& content) {
        std::filesystem::create_directories(dir / "sub");
        std::ofstream(dir / "sub" / "file.bin", std::ios::binary) << content;
    }

    nettest::LoopbackServer server;
    engine::MainThreadQueue queue;
    engine::HttpClient client{queue};
    testsupport::TempDir dir;
    const std::string remote = nettest::RemoteFile();
};

TEST_F(DownloadFixture, FreshDownloadWritesTheWholeFileAndReportsLastModified) {
    const auto r = Run(Request("/file"));
    ASSERT_TRUE(r.response.succeeded()) << r.response.errorText;
    EXPECT_EQ(r.response.status, 200);
    EXPECT_TRUE(r.wroteFile);
    EXPECT_EQ(r.fileSize, remote.size());
    EXPECT_EQ(r.totalSize, static_cast<std::int64_t>(remote.size()));
    EXPECT_TRUE(r.response.body.empty());
    EXPECT_EQ(r.response.bodyBytes, remote.size());
    EXPECT_EQ(ReadAll(dir / "sub" / "file.bin"), remote);
    EXPECT_EQ(*r.response.Header("Last-Modified"), "Tue, 14 Nov 2023 22:13:20 GMT");
}

TEST_F(DownloadFixture, ResumeAppendsAtTheResumePointAndDropsWhatFollowedIt) {
    // The kept part, then a trailer from an earlier failed attempt that must not survive.
    Seed(remote.substr(0, 4000) + std::string(32, '9'));
    // The seeded file has 4032 bytes. The server sends the 6000 from offset 4000 on, and the
    // result equals the 10000 remote bytes only if the 32 nines are gone; the remote data holds
    // letters alone.
    const auto r = Run(Request("/file", 4000));
    ASSERT_TRUE(r.response.succeeded()) << r.response.errorText;
    EXPECT_EQ(r.response.status, 206);
    EXPECT_EQ(r.totalSize, static_cast<std::int64_t>(remote.size()));
    EXPECT_EQ(r.fileSize, remote.size());
    EXPECT_EQ(ReadAll(dir / "sub" / "file.bin"), remote);
}

TEST_F(DownloadFixture, StatusesThatCarryNoFileDataLeaveTheFileAlone) {
    const std::string partial = remote.substr(0, 4000) + "TRAILER";
    struct Case {
        const char* label;
        std::string path;
        std::uint64_t from;
        std::optional<std::int64_t> since;
        long status;
        HttpErrorKind error;
    } cases[] = {
        {"not modified", "/file", 0, nettest::kRemoteModified, 304, HttpErrorKind::None},
        {"range past the end", "/file", 10000, std::nullopt, 416, HttpErrorKind::Http},
        {"wrong Content-Range", "/file?badrange=1", 4000, std::nullopt, 206, HttpErrorKind::Network},
        {"missing", "/status/404", 0, std::nullopt, 404, HttpErrorKind::Http},
    };
    for (const auto& c : cases) {
        // Written again for each case, so damage done by one case cannot show up in the next.
        Seed(partial);
        auto request = Request(c.path, c.from);
        request.ifModifiedSince = c.since;
        const auto r = Run(request);
        EXPECT_EQ(r.response.status, c.status) << c.label;
        EXPECT_EQ(r.response.error, c.error) << c.label << " " << r.response.errorText;
        // A 206 is not enough to write: with `badrange` the server announces a start of 4001 for a
        // request from 4000, and the file must stay as it was.
        EXPECT_FALSE(r.wroteFile) << c.label;
        EXPECT_EQ(ReadAll(dir / "sub" / "file.bin"), partial) << c.label;
    }
    // An older If-Modified-Since gets the whole file again.
    auto older = Request("/file");
    older.ifModifiedSince = nettest::kRemoteModified - 60;
    EXPECT_EQ(Run(older).response.status, 200);
    EXPECT_EQ(ReadAll(dir / "sub" / "file.bin"), remote);
}

TEST_F(DownloadFixture, ATruncatedBodyFailsAndKeepsWhatArrivedAndOffsetsAre64Bit) {
    const auto cut = Run(Request("/truncated"));
    EXPECT_EQ(cut.response.error, HttpErrorKind::Network);
    EXPECT_TRUE(cut.wroteFile);
    EXPECT_EQ(cut.fileSize, 500u);
    EXPECT_EQ(cut.totalSize, 1000);

    // The resume point is never squeezed through 32 bits.
    const auto big = Run(Request("/range-echo", 5'000'000'000ull));
    EXPECT_EQ(big.response.status, 416);
    // 5,000,000,000 is above the 32-bit limit; cut to 32 bits it would be sent as 705032704.
    EXPECT_EQ(*big.response.Header("X-Range"), "bytes=5000000000-");
}

} // namespace
