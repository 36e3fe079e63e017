/*
 * Tests the recording server the other suites rely on: what it notes about a request, which answer
 * it picks and how its faulty answers look to the client. `Send` starts a request on the shared
 * client and returns at once. `Finish` steps the engine until the operation is done, so a test
 * reads the response after it. `Settle` makes sure that requests already sent have been recorded
 * before time moves on.
 */
#include <gtest/gtest.h>

#include "engine/net/HttpClient.h"
#include "support/LoopbackFixture.h"

namespace {

using testsupport::ScriptedAnswer;

class RecordingServerTest : public testsupport::LoopbackFixture {
protected:
    engine::HttpOperationPtr Send(const std::string& method, const std::string& pathAndQuery, std::string body = {},
                                  double timeout = 5) {
        engine::HttpRequest r;
        r.method = method;
        r.url = server().Url(pathAndQuery);
        r.body = std::move(body);
        r.headers = {{"Content-Type", "application/json"}, {"sign", "abc"}};
        r.timeoutSeconds = timeout;
        return engine::HttpClient::Shared().Send(std::move(r));
    }
    void Finish(const engine::HttpOperationPtr& op) {
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(StepUntil([&] { return op->isDone(); }));
    }
};

TEST_F(RecordingServerTest, RecordsEveryPartOfARequestWithTheFrameThatSentIt) {
    server().Route("POST", "/v1/track/*", ScriptedAnswer::Status(200, "ok"));
    Step(3);
    // Frame and time are read before sending, as the record must carry the moment of the send. The
    // last check shows that the engine has moved on since, so the recorded frame is not just the
    // current one.
    const std::int64_t sentAt = engine().frameCount();
    const double sentTime = clock().nowMicros() / 1e6;
    auto op = Send("POST", "/v1/track/app7?x=a%20b&y=2", "{\"k\":1}");
    Settle();
    Finish(op);
    EXPECT_EQ(op->response().status, 200);
    EXPECT_EQ(op->response().body, "ok");
    auto seen = server().Requests("POST", "/v1/track/app7");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/v1/track/app7");
    EXPECT_EQ(seen[0].rawQuery, "x=a%20b&y=2");
    // `rawQuery` keeps the escapes as sent, while `Query` decodes them. Header names match
    // whatever their case, as "SIGN" for "sign" shows.
    EXPECT_EQ(seen[0].Query("x"), "a b");
    EXPECT_EQ(seen[0].Header("SIGN"), "abc");
    EXPECT_EQ(seen[0].Header("content-type"), "application/json");
    EXPECT_EQ(seen[0].body, "{\"k\":1}");
    EXPECT_EQ(seen[0].frame, sentAt);
    EXPECT_DOUBLE_EQ(seen[0].time, sentTime);
    EXPECT_GT(engine().frameCount(), sentAt);
}

TEST_F(RecordingServerTest, ScriptedAnswersComeInOrderThenTheRouteAnswer) {
    server().Route("GET", "/a", ScriptedAnswer::Status(204));
    server().Script("GET", "/a", {ScriptedAnswer::Status(503, "busy"), ScriptedAnswer::Status(404)});
    // The two scripted answers are used up first; after that the route's 204 is given each time.
    const long expected[] = {503, 404, 204, 204};
    for (long status : expected) {
        auto op = Send("GET", "/a");
        Finish(op);
        EXPECT_EQ(op->response().status, status);
    }
    auto unrouted = Send("POST", "/nowhere", "x");
    Finish(unrouted);
    EXPECT_EQ(unrouted->response().status, 404);
    // Four requests to `/a` and one without a route: a request answered with the fallback 404 is
    // recorded too.
    EXPECT_EQ(server().Count(), 5u);
}

TEST_F(RecordingServerTest, StallsBrokenAndEndlessBodiesFailTheCallerAsTheirKindSays) {
    server().Route("POST", "/stall", ScriptedAnswer::StallAnswer());
    server().Route("GET", "/broken", ScriptedAnswer::BrokenBody(std::string(4000, 'b')));
    server().Route("GET", "/endless", ScriptedAnswer::EndlessBody());
    // The stalled and the endless answer would not finish by themselves, so they get 0.3 s; the
    // broken one fails on its own within the default 5 s.
    auto stall = Send("POST", "/stall", "x", 0.3);
    auto broken = Send("GET", "/broken");
    auto endless = Send("GET", "/endless", {}, 0.3);
    Finish(stall);
    Finish(broken);
    Finish(endless);
    EXPECT_EQ(stall->response().error, engine::HttpErrorKind::Timeout);
    EXPECT_EQ(stall->response().errorText, "Request timeout");
    EXPECT_EQ(broken->response().error, engine::HttpErrorKind::Network);
    EXPECT_EQ(endless->response().error, engine::HttpErrorKind::Timeout);
    // Data was still arriving when time ran out, so the timeout limits the whole request and not
    // just a silence.
    EXPECT_GT(endless->response().bodyBytes, 0u);
    EXPECT_EQ(server().Count(), 3u);
}

TEST_F(RecordingServerTest, ReleasedStallAnswersWithItsStatus) {
    auto answer = ScriptedAnswer::StallAnswer();
    answer.status = 500;
    server().Route("GET", "/hold", answer);
    auto op = Send("GET", "/hold");
    // Without this wait the five steps could pass before the request reached the server, and
    // nothing would be active yet.
    ASSERT_TRUE(server().WaitForCount(1));
    Step(5);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(server().Active(), 1);
    server().ReleaseStalls();
    Finish(op);
    EXPECT_EQ(op->response().status, 500);
}

} // namespace

namespace {
TEST_F(RecordingServerTest, SettleWaitsForEveryRequestOfAFrame) {
    server().Route("POST", "/p", ScriptedAnswer::Status(200));
    for (int round = 0; round < 40; ++round) {
        // The returned handles are dropped, so the requests have to arrive without anyone holding
        // their operations.
        for (int i = 0; i < 5; ++i) Send("POST", "/p", "x");
        Settle();
        ASSERT_EQ(server().Count(), static_cast<std::size_t>(5 * (round + 1))) << round;
        Step();
    }
}
} // namespace
