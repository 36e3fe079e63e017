#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpServer.h"
#include "engine/net/LogView.h"

namespace {

struct ServerFixture : ::testing::Test {
    void SetUp() override {
        engine::Log::Reset();
        engine::Log::SetStderrEnabled(false);
    }
    void TearDown() override { engine::Log::Reset(); }
};

engine::HttpResponse Get(int port, const std::string& path) {
    engine::HttpRequest r;
    r.url = "http://127.0.0.1:" + std::to_string(port) + path;
    r.timeoutSeconds = 5;
    return engine::HttpClient::SendBlocking(r);
}

TEST_F(ServerFixture, LogViewServesTheNewestLinesOnlyWithTheToken) {
    engine::LogView view(3);
    engine::HttpServer server;
    view.AddRoutes(server, "t0k3n");
    server.Get("/boom", [](const engine::HttpServerRequest&) -> engine::HttpServerResponse {
        throw std::runtime_error("handler fault");
    });
    ASSERT_TRUE(server.Start(0));
    ASSERT_TRUE(server.IsRunning());
    const int port = server.Port();
    ASSERT_GT(port, 0);

    for (int i = 1; i <= 5; ++i) {
        engine::LogInfo("line " + std::to_string(i));
    }
    engine::LogWarning("<color=#ff0000>red</color> warning");
    const auto lines = view.Since(0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].sequence, 4u);
    EXPECT_EQ(lines[2].message.type, engine::LogType::Warning);

    const auto log = Get(port, "/log?token=t0k3n&after=4");
    EXPECT_EQ(log.status, 200);
    EXPECT_EQ(log.body, "5 [Log] line 5\n6 [Warning] red warning\n");
    EXPECT_EQ(Get(port, "/log?token=wrong").status, 403);
    EXPECT_EQ(Get(port, "/log").status, 403);
    EXPECT_NE(Get(port, "/").body.find("<html>"), std::string::npos);
    EXPECT_EQ(Get(port, "/log").error, engine::HttpErrorKind::Http);
    EXPECT_EQ(Get(port, "/boom").status, 500);
    // Read-only: nothing answers other methods.
    engine::HttpRequest post;
    post.method = "POST";
    post.url = "http://127.0.0.1:" + std::to_string(port) + "/log?token=t0k3n";
    EXPECT_NE(engine::HttpClient::SendBlocking(post).status, 200);

    server.Stop();
    EXPECT_FALSE(server.IsRunning());
    EXPECT_EQ(Get(port, "/log?token=t0k3n").error, engine::HttpErrorKind::Network);
}

TEST_F(ServerFixture, APortInUseIsRefused) {
    engine::HttpServer first;
    ASSERT_TRUE(first.Start(0));
    engine::HttpServer second;
    EXPECT_FALSE(second.Start(first.Port()));
    EXPECT_FALSE(second.IsRunning());
}

} // namespace
