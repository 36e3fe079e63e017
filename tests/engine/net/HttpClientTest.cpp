/*
 * Runs the HTTP client against a server on the loopback interface and checks what callers see of
 * success, errors, time-outs, redirects, cancelling and shutdown. Send starts a transfer in the
 * background and returns an operation; its completion goes through a MainThreadQueue, so the
 * operation finishes and its callback runs when the test's own thread drains that queue.
 * SendBlocking skips the queue and returns the response itself. The transfer limits are static and
 * shared by all clients, so a test that changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "LoopbackServer.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/UrlText.h"
#include "support/TempDir.h"

namespace {

using engine::HttpErrorKind;
using engine::HttpRequest;
using nettest::WaitFor;

struct HttpClientFixture : ::testing::Test {
    // Tests here provoke failures on purpose, so log output to stderr is switched off; TearDown
    // resets the log so the setting does not leak into other tests.
    void SetUp() override { engine::Log::SetStderrEnabled(false); }
    void TearDown() override { engine::Log::Reset(); }

    // Sends, then waits on the queue until the operation is finished. The response is returned by
    // value, so it stays usable after the operation is released.
    engine::HttpResponse Run(HttpRequest request) {
        auto op = client.Send(std::move(request));
        WaitFor(queue, op);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(op->isDone());
        return op->response();
    }
    HttpRequest Get(const std::string& path) {
        HttpRequest r;
        r.url = server.Url(path);
        return r;
    }

    nettest::LoopbackServer server;
    engine::MainThreadQueue queue;
    // Declared last and so destroyed first, while the queue it was given and the server still
    // exist.
    engine::HttpClient client{queue};
};

TEST_F(HttpClientFixture, CompletionRunsOnlyWhenTheQueueIsDrainedOnTheDrainingThread) {
    bool called = false;
    std::thread::id where;
    auto op = client.Send(Get("/hello"), [&](const engine::HttpResponse& r) {
        called = true;
        where = std::this_thread::get_id();
        EXPECT_EQ(r.body, "hello");
    });
    // Without a drain the answer waits however long it takes.
    for (int i = 0; i < 100 && client.inFlight() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(called);
    EXPECT_FALSE(op->isDone());
    WaitFor(queue, op);
    EXPECT_TRUE(called);
    // The callback ran on the thread that drained, not on the one that did the transfer.
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_EQ(op->response().status, 200);
    EXPECT_TRUE(op->response().succeeded());
    EXPECT_EQ(*op->response().Header("content-length"), "5");
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
}

TEST_F(HttpClientFixture, ErrorStatusesArriveAsResponsesWithTheirBodies) {
    for (int status : {404, 500, 403}) {
        const auto r = Run(Get("/status/" + std::to_string(status)));
        EXPECT_EQ(r.status, status);
        // An error status is still a full answer: status and body are kept, and only the error
        // kind marks it as failed.
        EXPECT_EQ(r.error, HttpErrorKind::Http);
        EXPECT_EQ(r.body, "status body");
        // rfind with position 0 is a starts-with test; the error text must begin with the status
        // line, such as "HTTP/1.1 404".
        EXPECT_EQ(r.errorText.rfind("HTTP/1.1 " + std::to_string(status), 0), 0u) << r.errorText;
    }
    HttpRequest refused;
    refused.url = "http://127.0.0.1:1/"; // nothing listens there
    const auto r = Run(refused);
    EXPECT_EQ(r.error, HttpErrorKind::Network);
    // No response arrived, so there is no status to report; this tells a failed connection from an
    // error status.
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.errorText.empty());
}

TEST_F(HttpClientFixture, PostSendsHeadersAndBodyExactly) {
    HttpRequest r = Get("/echo");
    r.method = "POST";
    // The two Chinese characters take six bytes in UTF-8, so the body is 23 bytes long but 19
    // characters. The X-Echo-Length check below compares bytes.
    r.body = "{\"name\":\"小猫\",\"n\":1}";
    // The empty X-Extra must reach the server too. Given "Name:" with nothing after it, curl drops
    // the header; sending it empty takes the form "Name;".
    r.headers = {{"Content-Type", "application/json;charset=utf-8"}, {"sign", "0123abcd"}, {"X-Extra", ""}};
    r.keepAlive = false;
    // Passes a copy, so r.body is intact for the comparison and r can be reused for the PUT below.
    const auto out = Run(r);
    ASSERT_TRUE(out.succeeded()) << out.errorText;
    EXPECT_EQ(out.body, "POST\nContent-Type=application/json;charset=utf-8\nsign=0123abcd\nConnection=close\n"
                        "X-Extra=\n" +
                  r.body);
    EXPECT_EQ(*out.Header("X-Echo-Length"), std::to_string(r.body.size()));

    // A body larger than curl's 100-continue threshold still goes in one round trip.
    r.body = std::string(5000, 'b');
    r.method = "PUT";
    EXPECT_EQ(Run(r).body.substr(0, 4), "PUT\n");

    const auto blocking = engine::HttpClient::SendBlocking(Get("/hello"));
    EXPECT_EQ(blocking.body, "hello");
}

TEST_F(HttpClientFixture, TimeoutsForTheWholeRequestAndForTheResponseWaitAlone) {
    struct Case {
        const char* path;
        // Zero means the request sets no limit of its own: "/drip" with 0 here outlasts 0.3
        // seconds and still succeeds.
        double whole;
        double responseWait;
        bool timesOut;
    } cases[] = {
        {"/slow", 0.3, 0, true},
        {"/slow", 0, 0.3, true},
        {"/drip", 0.3, 0, true}, // the body takes longer than the whole limit
        {"/drip", 0, 0.3, false}, // headers came at once: the response wait is over
    };
    for (const auto& c : cases) {
        HttpRequest r = Get(c.path);
        r.timeoutSeconds = c.whole;
        r.responseTimeoutSeconds = c.responseWait;
        // The upper bound of 1.5 s on a 0.3 s limit leaves room for a slow machine, yet fails a
        // client that notices the time-out late.
        const auto started = std::chrono::steady_clock::now();
        const auto out = Run(r);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (c.timesOut) {
            EXPECT_EQ(out.error, HttpErrorKind::Timeout) << c.path << " " << out.errorText;
            EXPECT_EQ(out.errorText, "Request timeout");
            EXPECT_LT(took, 1.5) << c.path;
        } else {
            EXPECT_TRUE(out.succeeded()) << c.path << " " << out.errorText;
            EXPECT_EQ(out.body, "xxxxxx");
        }
    }
    HttpRequest blocking = Get("/slow");
    blocking.responseTimeoutSeconds = 0.3;
    EXPECT_EQ(engine::HttpClient::SendBlocking(blocking).errorText, "Request timeout");
}

TEST_F(HttpClientFixture, RedirectsFollowUpToTheLimitAndNeverIntoFiles) {
    // The limit counts redirects followed, so 5 hops pass a limit of 5 and 6 do not. Zero refuses
    // the first redirect, and -1 lifts the limit, as the 40 hops show.
    struct Case {
        int hops;
        int limit;
        bool ok;
    } cases[] = {{3, 5, true}, {5, 5, true}, {6, 5, false}, {1, 1, true}, {2, 1, false}, {1, 0, false}, {40, -1, true}};
    for (const auto& c : cases) {
        HttpRequest r = Get("/redirect/" + std::to_string(c.hops));
        r.maxRedirects = c.limit;
        const auto out = Run(r);
        if (c.ok) {
            EXPECT_TRUE(out.succeeded()) << c.hops << "/" << c.limit << " " << out.errorText;
            EXPECT_EQ(out.body, "hello");
            // The response carries the address finally reached, not the one requested.
            EXPECT_EQ(out.url, server.Url("/hello"));
        } else {
            EXPECT_EQ(out.error, HttpErrorKind::Network) << c.hops << "/" << c.limit;
            EXPECT_EQ(out.errorText, "Redirect limit exceeded");
        }
    }
    // A file address may be requested directly, as the next test does, but being redirected to one
    // must fail and deliver no content.
    const auto toFile = Run(Get("/tofile"));
    EXPECT_EQ(toFile.error, HttpErrorKind::Network);
    EXPECT_TRUE(toFile.body.empty());
}

TEST_F(HttpClientFixture, FileAddressesReadLocalFiles) {
    testsupport::TempDir dir;
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // request reads them. The length 3 keeps the zero byte, which a plain literal would end at.
    std::ofstream(dir / "x.bin", std::ios::binary) << std::string("a\0b", 3);
    HttpRequest r;
    r.url = engine::WithFileUrlPrefix((dir / "x.bin").string()); // "file:////tmp/..."
    // Three slashes belong to the prefix and the fourth starts the absolute path.
    ASSERT_EQ(r.url.rfind("file:////", 0), 0u);
    const auto out = Run(r);
    EXPECT_TRUE(out.succeeded()) << out.errorText;
    // No HTTP exchange takes place, but a file that was read reports 200 so that callers can treat
    // both kinds alike.
    EXPECT_EQ(out.status, 200);
    EXPECT_EQ(out.body, std::string("a\0b", 3));

    r.url = engine::WithFileUrlPrefix((dir / "missing.bin").string());
    EXPECT_EQ(Run(r).error, HttpErrorKind::Network);
}

TEST_F(HttpClientFixture, ATransferOutlivingItsEngineRunPostsNothingIntoTheNext) {
    bool called = false;
    auto op = client.Send(Get("/drip"), [&](const engine::HttpResponse&) { called = true; });
    queue.NextEpoch(); // what an engine's shutdown does while the transfer still runs
    // Polls for up to two seconds without draining, so anything the worker posted would still be
    // in the queue when it is checked.
    for (int i = 0; i < 400 && client.inFlight() > 0; ++i) {
        EXPECT_GE(op->progress(), 0.0f); // readable while the worker writes
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Must hold before going on: with the worker still running, an empty queue would prove
    // nothing.
    ASSERT_EQ(client.inFlight(), 0u);
    EXPECT_EQ(queue.pending(), 0u);
    EXPECT_EQ(queue.Drain(), 0u);
    EXPECT_FALSE(called);
    // Requests of the new run complete as usual.
    EXPECT_EQ(Run(Get("/hello")).body, "hello");
}

TEST_F(HttpClientFixture, CancelEndsAtOnceWithoutCallbackAndManyRunAtOnce) {
    bool called = false;
    auto slow = client.Send(Get("/slow"), [&](const engine::HttpResponse&) { called = true; });
    // Gives the transfer time to get under way, so that Cancel meets a running request.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    slow->Cancel();
    // Done without any drain: Cancel finishes the operation on the calling thread.
    EXPECT_TRUE(slow->isDone());
    EXPECT_EQ(slow->response().error, HttpErrorKind::Cancelled);

    // Several in flight at once: five 300 ms holds finish well before five times 300 ms.
    std::vector<engine::HttpOperationPtr> ops;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) {
        ops.push_back(client.Send(Get("/hold")));
    }
    for (auto& op : ops) {
        WaitFor(queue, op);
        EXPECT_EQ(op->response().body, "held");
    }
    // One after another the five holds would need 1.5 s, so 1.2 s can only be met with overlap;
    // maxOverlap confirms it from the server's side.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 1.2);
    EXPECT_GE(server.maxOverlap(), 2);
    // Checked after the waits above have drained the queue, so a callback posted for the cancelled
    // request would have shown by now.
    EXPECT_FALSE(called);
    for (int i = 0; i < 200 && client.inFlight() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST(HttpClientLimits, OneConnectionPerServerRunsRequestsOneAfterAnother) {
    nettest::LoopbackServer server;
    engine::MainThreadQueue queue;
    engine::HttpClient client(queue);
    // Set before the first Send, so all three requests fall under it.
    client.SetMaxConnectionsPerHost(1);
    std::vector<engine::HttpOperationPtr> ops;
    for (int i = 0; i < 3; ++i) {
        engine::HttpRequest r;
        r.url = server.Url("/hold");
        ops.push_back(client.Send(r));
    }
    for (auto& op : ops) {
        WaitFor(queue, op);
        EXPECT_EQ(op->response().body, "held");
    }
    EXPECT_EQ(server.maxOverlap(), 1);
}

TEST(HttpClientLifetime, DestroyingTheClientEndsWaitingOperationsWithoutCallbacks) {
    nettest::LoopbackServer server;
    engine::MainThreadQueue queue;
    bool called = false;
    // Both operations are held outside the inner scope, since their state is examined after the
    // client is gone.
    engine::HttpOperationPtr pending;
    engine::HttpOperationPtr answered;
    {
        engine::HttpClient client(queue);
        engine::HttpRequest slow;
        slow.url = server.Url("/slow");
        pending = client.Send(slow, [&](const engine::HttpResponse&) { called = true; });
        engine::HttpRequest quick;
        quick.url = server.Url("/hello");
        answered = client.Send(quick, [&](const engine::HttpResponse&) { called = true; });
        // Waits until the quick answer is in the queue but leaves it there. The client is then
        // destroyed with one transfer still running and one answered but not delivered.
        for (int i = 0; i < 400 && queue.pending() == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Drained only after the client's destruction: the completion left in the queue must neither
    // touch the client nor run the callback.
    queue.Drain();
    EXPECT_FALSE(called);
    EXPECT_TRUE(pending->isDone());
    EXPECT_TRUE(answered->isDone());
    EXPECT_EQ(pending->response().error, engine::HttpErrorKind::Cancelled);
    // Although the server answered, the result was never delivered, so it ends as cancelled as
    // well.
    EXPECT_EQ(answered->response().error, engine::HttpErrorKind::Cancelled);
}

} // namespace

// Every transfer ends: a peer that stalls after its headers fails as a time-out once it sent nothing
// for the low-speed time, and an endless body held in memory stops at the cap with its reason.
TEST_F(HttpClientFixture, StalledAndEndlessPeersEndWithAReportedFailure) {
    // Kept to restore the shared limits at the end. The checks in this test are non-fatal, so a
    // failed one does not skip that restoring call.
    const engine::HttpLimits defaults = engine::HttpClient::limits();
    EXPECT_GT(defaults.transferTimeoutSeconds, 0);
    EXPECT_GT(defaults.lowSpeedSeconds, 0);
    // 64 << 20 is 67108864 bytes, or 64 MiB.
    EXPECT_EQ(defaults.maxBodyBytes, std::uint64_t(64) << 20);

    engine::HttpLimits limits = defaults;
    limits.lowSpeedSeconds = 1;
    limits.lowSpeedBytesPerSecond = 100; // the first 5 bytes do not make the stall look fast
    limits.maxBodyBytes = 1 << 20;
    engine::HttpClient::SetLimits(limits);
    const auto started = std::chrono::steady_clock::now();
    const auto stalled = Run(Get("/stall"));
    EXPECT_EQ(stalled.error, HttpErrorKind::Timeout) << stalled.errorText;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

    // The second path names a length of 99999999999 against a cap of 1048576; both forms must end
    // with the same reason.
    for (const char* path : {"/endless", "/endless?length=99999999999"}) {
        const auto endless = Run(Get(path));
        EXPECT_EQ(endless.error, HttpErrorKind::Network) << path;
        EXPECT_NE(endless.errorText.find("over the limit"), std::string::npos) << endless.errorText;
        EXPECT_LE(endless.body.size(), limits.maxBodyBytes);
    }
    HttpRequest blocking = Get("/endless");
    EXPECT_NE(engine::HttpClient::SendBlocking(blocking).errorText.find("over the limit"), std::string::npos);

    // A whole-transfer limit applies when the request names none.
    limits.transferTimeoutSeconds = 0.4;
    // With the low-speed check off, the time-out below has to come from the 0.4 s transfer limit,
    // as the request sets none itself.
    limits.lowSpeedSeconds = 0;
    engine::HttpClient::SetLimits(limits);
    EXPECT_EQ(Run(Get("/slow")).error, HttpErrorKind::Timeout);
    engine::HttpClient::SetLimits(defaults);
}
