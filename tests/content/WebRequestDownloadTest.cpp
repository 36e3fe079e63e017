/*
 * Runs real downloads against a local test server and checks the requests sent, the result code
 * and the files left on disk. A transfer writes to the name plus ".download", and the final name
 * appears only once the body is complete. A partial kept for resuming ends in 32 digits holding
 * the response's date, which the next start sends back to ask whether the file changed. Most tests
 * put files on the server, run one transfer to its end through a shared helper, then compare disk
 * and request log. The last test covers choosing an address from a group.
 */
#include "DownloadFixture.h"

#include <atomic>
#include <cstdio>

#include "content/URLVerifier.h"
#include "content/WebRequestDownload.h"
#include "engine/platform/Application.h"
#include "engine/core/DateTime.h"
#include "engine/net/HttpClient.h"
#include "engine/net/UrlText.h"

using contenttest::kModified;
using contenttest::Pattern;
using contenttest::ServedFile;

namespace {

// The If-Modified-Since date expected when there is no partial to resume: no real file is older,
// so the server answers with the whole body.
const std::string kYearOne = "Mon, 01 Jan 0001 00:00:00 GMT";

// Builds the date that ends a resumable partial: ticks, zero-padded to 32 digits. Trailer(0) is
// kUnixEpochTicks behind leading zeros. A 64-bit number has at most 19 digits, so the length is
// the same for each date and a reader can cut exactly 32 bytes off the end.
std::string Trailer(std::int64_t unixSeconds) {
    char digits[40];
    std::snprintf(digits, sizeof digits, "%032lld",
                  static_cast<long long>(engine::DateTime::kUnixEpochTicks + unixSeconds * engine::TimeSpan::kTicksPerSecond));
    return digits;
}

class WebRequestDownloadTest : public DownloadFixture {
protected:
    // What one transfer reported. The progress starts at -1 so that a run without any progress
    // call differs from one that reported 0.
    struct Run {
        ErrorCodeEnum code = ErrorCodeEnum::None;
        int errorCalls = 0;
        float lastProgress = -1;
        std::int64_t notifiedBytes = 0;
    };
    // Starts a transfer, lets whileRunning interfere, then steps until the object is done and
    // returns a copy of the results. The callbacks share ownership of the Run because d outlives
    // this call and may still hold them; a reference to a local would dangle.
    Run Fetch(WebRequestDownload& d, const std::string& name, const std::function<void()>& whileRunning = {}) {
        auto run = std::make_shared<Run>();
        d.Start(
            Root(), name,
            [run](WebRequestDownload&, std::int64_t n, float, float p) {
                // Each call brings only the bytes new since the last one, so they are summed; a
                // resumed transfer does not count what was already on disk.
                run->notifiedBytes += n;
                run->lastProgress = p;
            },
            [run](WebRequestDownload&) { ++run->errorCalls; });
        if (whileRunning) whileRunning();
        EXPECT_TRUE(StepUntil([&] { return d.isDone(); }));
        run->code = d.errorCode();
        return *run;
    }
    // A file that does not exist reads as "<missing>", which lets a table of cases expect absence
    // as a plain string.
    std::string Final(const std::string& name) const { return Read(Root() + "/" + name); }
    bool HasTemp(const std::string& name) const { return engine::Files::Exists(Root() + "/" + name + ".download"); }
};

TEST_F(WebRequestDownloadTest, FreshDownloadThenResumeAfterACutBody) {
    failOnErrorLogs = false;
    const std::string remote = Pattern(5000);
    ServedFile cut(remote);
    cut.truncateAt = 3000;
    server.Put("/files/pack.bin", cut);
    WebRequestDownload d(server.Url("/files/"));

    // A cut body keeps what arrived, followed by the response's date as 32 digits.
    Run first = Fetch(d, "pack.bin");
    EXPECT_EQ(first.code, ErrorCodeEnum::DownloadError);
    EXPECT_EQ(first.errorCalls, 1);
    ASSERT_TRUE(HasTemp("pack.bin"));
    // 3000 body bytes and 32 digits, 3032 in all; the resume offset is the file size less the
    // trailer.
    EXPECT_EQ(Read(Root() + "/pack.bin.download"), remote.substr(0, 3000) + Trailer(kModified));
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].range, "");
    EXPECT_EQ(seen[0].ifModifiedSince, kYearOne);
    // Offsets and lengths must count the file's own bytes, which a compressed body would break.
    EXPECT_EQ(seen[0].acceptEncoding, "identity");

    // The next start asks whether the file changed; "not modified" brings a ranged request for the tail.
    server.Put("/files/pack.bin", ServedFile{remote});
    // Forget the first run's request, so that the indexes below count from the second start.
    server.ClearRequests();
    Run second = Fetch(d, "pack.bin");
    EXPECT_EQ(second.code, ErrorCodeEnum::None);
    EXPECT_EQ(second.errorCalls, 0);
    EXPECT_EQ(second.lastProgress, 1.f);
    // 5000 in all less the 3000 kept from the first run.
    EXPECT_EQ(second.notifiedBytes, 2000);
    EXPECT_EQ(Final("pack.bin"), remote);
    EXPECT_FALSE(HasTemp("pack.bin"));
    seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].ifModifiedSince, engine::FormatHttpDate(kModified));
    EXPECT_EQ(seen[0].range, "");
    EXPECT_EQ(seen[1].range, "bytes=3000-");
    EXPECT_EQ(d.totalSize(), 5000);
}

TEST_F(WebRequestDownloadTest, AChangedFileIsFetchedWholeAndShortOrDatelessPartialsStartOver) {
    failOnErrorLogs = false;
    const std::string fresh = Pattern(3000, 'a');
    server.Put("/f/x.bin", ServedFile{fresh, kModified + 100});
    struct Case {
        const char* label;
        std::string partial;
    };
    // None of these may be continued. The first has a valid date, but the served file is 100
    // seconds newer, so the same request brings the whole body; the second has the length of a
    // trailer and no data before it.
    const Case cases[] = {
        {"older partial with a date", Pattern(1000) + Trailer(kModified)},
        {"partial of 32 bytes", std::string(32, '7')},
        {"partial without a date", Pattern(100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(engine::Files::WriteText(Root() + "/x.bin.download", c.partial));
        server.ClearRequests();
        WebRequestDownload d(server.Url("/f/"));
        Run run = Fetch(d, "x.bin");
        EXPECT_EQ(run.code, ErrorCodeEnum::None);
        // Old bytes must be dropped, not appended to: the first case would otherwise give 1000 +
        // 3000 = 4000 bytes.
        EXPECT_EQ(Final("x.bin"), fresh);
        auto seen = server.Requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].range, "");
    }
}

TEST_F(WebRequestDownloadTest, FailuresGiveTheirCodesAndKeepOnlyResumableData) {
    failOnErrorLogs = false;
    auto status = [](int s) {
        ServedFile f;
        f.status = s;
        return f;
    };
    ServedFile always304(Pattern(10));
    always304.notModifiedAlways = true;
    ServedFile hang;
    hang.hang = true;
    server.Put("/e/404", status(404));
    server.Put("/e/403", status(403));
    server.Put("/e/500", status(500));
    server.Put("/e/304", always304);
    server.Put("/e/hang", hang);
    struct Case {
        std::string name;
        ErrorCodeEnum code;
        std::string partial; // a resumable temporary file left before the start
    };
    const Case cases[] = {
        {"404", ErrorCodeEnum::NotFound, ""},
        {"403", ErrorCodeEnum::Forbidden, ""},
        {"500", ErrorCodeEnum::NoResponse, ""},
        {"hang", ErrorCodeEnum::TimeOut, ""},
        // Not modified even for the tail: the partial cannot be finished.
        {"304", ErrorCodeEnum::Abort, Pattern(100) + Trailer(kModified)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the 304 case needs a partial: without a date to send, there would be no tail to ask
        // for.
        if (!c.partial.empty()) {
            ASSERT_TRUE(engine::Files::WriteText(Root() + "/" + c.name + ".download", c.partial));
        }
        WebRequestDownload d(server.Url("/e/"));
        d.SetTimeoutMs(300);
        Run run = Fetch(d, c.name);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.errorCalls, 1);
        EXPECT_FALSE(HasTemp(c.name));
        EXPECT_FALSE(engine::Files::Exists(Root() + "/" + c.name));
    }
    // Nobody listening.
    WebRequestDownload refused("http://127.0.0.1:1/");
    EXPECT_EQ(Fetch(refused, "x").code, ErrorCodeEnum::NoResponse);
}

TEST_F(WebRequestDownloadTest, CancelAndAbortStopARunningTransferAndKeepItsData) {
    failOnErrorLogs = false;
    ServedFile drip(Pattern(8 * 1024));
    drip.dripMs = 30;
    server.Put("/d/slow.bin", drip);
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancel" : "abort");
        // Each round starts from an empty folder; otherwise the abort round would resume what the
        // cancel round kept.
        engine::Files::DeleteTree(Root());
        WebRequestDownload d(server.Url("/d/"));
        Run run = Fetch(d, "slow.bin", [&] {
            // Wait for the first body bytes, or there might be nothing to keep. A failed ASSERT
            // here leaves only this lambda, and Fetch still runs on to the end.
            ASSERT_TRUE(StepUntil([&] { return d.completedSize() > 0; }));
            if (cancel) {
                d.Cancel();
            } else {
                d.Abort();
            }
        });
        EXPECT_EQ(run.code, cancel ? ErrorCodeEnum::Cancel : ErrorCodeEnum::Abort);
        const std::string kept = Read(Root() + "/slow.bin.download");
        // More than a bare trailer: at least one byte of the body was kept.
        ASSERT_GT(kept.size(), 32u);
        EXPECT_EQ(kept.substr(kept.size() - 32), Trailer(kModified));
        EXPECT_EQ(kept.substr(0, kept.size() - 32), Pattern(8 * 1024).substr(0, kept.size() - 32));
        EXPECT_FALSE(engine::Files::Exists(Root() + "/slow.bin"));
    }
    // Cancel without a transfer only marks the object done.
    WebRequestDownload idle(server.Url("/d/"));
    idle.Cancel();
    EXPECT_TRUE(idle.isDone());
}

TEST_F(WebRequestDownloadTest, RedirectsAreFollowedAndHostileNamesNeverLeaveTheRoot) {
    failOnErrorLogs = false;
    ServedFile moved;
    moved.redirectTo = "/r/real.bin";
    server.Put("/r/moved.bin", moved);
    server.Put("/r/real.bin", ServedFile{Pattern(700)});
    WebRequestDownload d(server.Url("/r/"));
    EXPECT_EQ(Fetch(d, "moved.bin").code, ErrorCodeEnum::None);
    // The file takes the name that was asked for, not that of the redirect's target.
    EXPECT_EQ(Final("moved.bin"), Pattern(700));

    server.ClearRequests();
    // Parent steps, an absolute path, a backslash, an empty name and an empty segment. The last
    // name enters "sub", leaves it and then climbs one above the root, so looking at the start of
    // a name is not enough.
    for (const std::string name : {"../escape.bin", "/tmp/abs.bin", "a\\b.bin", "", "a//b", "sub/../../x"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Fetch(d, name).code, ErrorCodeEnum::NoResponse);
    }
    // The names are refused before anything is sent.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(engine::Files::Exists(dir / "escape.bin"));
    EXPECT_FALSE(engine::Files::Exists(dir / "escape.bin.download"));
}

TEST_F(WebRequestDownloadTest, ASpeedLimitPausesAfterEveryBlockWhileTooFast) {
    server.Put("/s/three.bin", ServedFile(Pattern(3 * 1024)));
    WebRequestDownload d(server.Url("/s/"));
    const auto start = std::chrono::steady_clock::now();
    d.Start(Root(), "three.bin", {}, {}, 1); // 1 KB/s: the frame clock stands still, so always too fast
    ASSERT_TRUE(StepUntil([&] { return d.isDone(); }));
    EXPECT_EQ(d.errorCode(), ErrorCodeEnum::None);
    // Only a lower bound, so a slow machine cannot fail it. It proves that pauses happened, not
    // the exact rate: 3 KB at 1 KB/s would take about 3 seconds.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_TRUE(engine::Application::runInBackground());
}

// Numbers a peer sends are range-checked, a body that does not match its length never takes the final
// name (nor stays on disk), and a peer that stalls after its headers ends as a time-out.
TEST_F(WebRequestDownloadTest, HostileLengthsAndStalledPeersFailBeforeTheFileTakesItsName) {
    failOnErrorLogs = false;
    ServedFile huge(Pattern(100));
    huge.chunked = true;
    // Twenty nines exceed even the unsigned 64-bit maximum, 18446744073709551615.
    huge.lengthHeader = "99999999999999999999";
    ServedFile unknown(Pattern(5000)); // no length: whatever arrives cannot be checked
    unknown.chunked = true;
    ServedFile stall(Pattern(100));
    stall.stallAfterHead = true;
    server.Put("/h/huge.bin", huge);
    server.Put("/h/unknown.bin", unknown);
    server.Put("/h/stall.bin", stall);
    server.Put("/h/fine.bin", ServedFile(Pattern(300)));
    ASSERT_TRUE(engine::Files::WriteText(Root() + "/unknown.bin", "the good old file"));
    // A trailer of 32 digits past the 64-bit range is no date: the download starts over.
    ASSERT_TRUE(engine::Files::WriteText(Root() + "/fine.bin.download", Pattern(50) + std::string(32, '9')));

    // The limits belong to the whole client, so they are saved here and put back at the end. The
    // checks in between are EXPECTs, which do not return early and skip the restore.
    const engine::HttpLimits defaults = engine::HttpClient::limits();
    engine::HttpLimits limits = defaults;
    limits.lowSpeedSeconds = 1;
    limits.lowSpeedBytesPerSecond = 100;
    engine::HttpClient::SetLimits(limits);
    const struct {
        const char* name;
        ErrorCodeEnum code;
        std::string finalFile;
    } cases[] = {
        {"huge.bin", ErrorCodeEnum::DownloadError, "<missing>"},
        {"unknown.bin", ErrorCodeEnum::UnmatchedLength, "the good old file"},
        {"stall.bin", ErrorCodeEnum::TimeOut, "<missing>"},
        {"fine.bin", ErrorCodeEnum::None, Pattern(300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebRequestDownload d(server.Url("/h/"));
        const Run run = Fetch(d, c.name);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.errorCalls, c.code == ErrorCodeEnum::None ? 0 : 1);
        // For "unknown.bin" this shows that the earlier file survives a download whose length
        // could not be checked.
        EXPECT_EQ(Final(c.name), c.finalFile);
        if (c.code != ErrorCodeEnum::TimeOut) EXPECT_FALSE(HasTemp(c.name));
    }
    engine::HttpClient::SetLimits(defaults);
}

TEST(URLVerifierTest, EmptyGroupIsDoneAtOnceOtherwiseTheFirstAddress) {
    URLVerifier empty({});
    empty.Start();
    EXPECT_TRUE(empty.IsDone());
    EXPECT_FALSE(empty.URL());

    URLVerifier group({"http://127.0.0.1:9/a/", "http://127.0.0.1:9/b/"});
    group.Start();
    // Gives the group about two seconds at least to finish, without stepping frames, since this
    // test has no fixture.
    for (int i = 0; i < 2000 && !group.IsDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(group.IsDone());
    // The first address wins by its place in the list. value_or turns a missing answer into a
    // failed comparison instead of a read of an empty optional.
    EXPECT_EQ(group.URL().value_or(""), "http://127.0.0.1:9/a/");
    group.Abort();
    // Abort also takes back an address already chosen.
    EXPECT_FALSE(group.URL());
}

} // namespace
