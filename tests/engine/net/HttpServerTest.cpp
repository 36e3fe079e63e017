/*
 * Runs `HttpServer` on a port picked by the system and talks to it over real sockets, to pin down
 * what it answers and what it refuses. Ordinary requests go through `Get`, which blocks on
 * `HttpClient`; odd or unfinished ones go through `RawClient`, which writes the bytes itself. The
 * `LogView` tests write to the process-wide `Log` and read the entries back over HTTP or as text.
 * The fixture resets that log around each test, so entries of one test do not reach the next.
 */
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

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
    ASSERT_TRUE(server.isRunning());
    const int port = server.port();
    ASSERT_GT(port, 0);

    for (int i = 1; i <= 5; ++i) {
        engine::LogInfo("line " + std::to_string(i));
    }
    engine::LogWarning("<color=#ff0000>red</color> warning");
    // Six messages went into a view that keeps three, so 4, 5 and 6 remain. Sequence numbers go on
    // counting past dropped entries, which lets a reader ask for what follows the last one it saw.
    const auto lines = view.Since(0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].sequence, 4u);
    EXPECT_EQ(lines[2].message.type, engine::LogType::Warning);

    const auto log = Get(port, "/log?token=t0k3n&after=4");
    EXPECT_EQ(log.status, 200);
    // The `after` bound is exclusive: 4 gives entries 5 and 6. Colour markup is taken out of the
    // served text.
    EXPECT_EQ(log.body, "5 [Log] line 5\n6 [Warning] red warning\n");
    EXPECT_EQ(Get(port, "/log?token=wrong").status, 403);
    EXPECT_EQ(Get(port, "/log").status, 403);
    EXPECT_NE(Get(port, "/").body.find("<html>"), std::string::npos);
    EXPECT_EQ(Get(port, "/log").error, engine::HttpErrorKind::Http);
    // An exception thrown by a handler becomes a 500 answer; left to escape its thread it would
    // end the process.
    EXPECT_EQ(Get(port, "/boom").status, 500);
    // Read-only: nothing answers other methods.
    engine::HttpRequest post;
    post.method = "POST";
    post.url = "http://127.0.0.1:" + std::to_string(port) + "/log?token=t0k3n";
    EXPECT_NE(engine::HttpClient::SendBlocking(post).status, 200);

    server.Stop();
    EXPECT_FALSE(server.isRunning());
    // A refusal with a status is of kind `Http`, since an answer came. After `Stop` nobody
    // answers, so the same address gives `Network`.
    EXPECT_EQ(Get(port, "/log?token=t0k3n").error, engine::HttpErrorKind::Network);
}

TEST_F(ServerFixture, APortInUseIsRefused) {
    engine::HttpServer first;
    ASSERT_TRUE(first.Start(0));
    engine::HttpServer second;
    // Port 0 above asks the system for a free port; this asks for the one `first` holds, and
    // `Start` has to report that by its return value.
    EXPECT_FALSE(second.Start(first.port()));
    EXPECT_FALSE(second.isRunning());
}

// A raw client, for requests no well-behaved library would send.
struct RawClient {
    // -1 stands for no connection. `Close` sets it, so the destructor can call `Close` again
    // without closing a descriptor twice, and `Send` and `Receive` give up at once.
    int fd = -1;
    explicit RawClient(int port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) Close();
    }
    ~RawClient() { Close(); }
    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    // Without MSG_NOSIGNAL, writing to a connection the server has already closed would raise
    // SIGPIPE and end the test process. A partial write counts as a failure.
    bool Send(const std::string& data) { return fd >= 0 && ::send(fd, data.data(), data.size(), MSG_NOSIGNAL) == ssize_t(data.size()); }
    // Everything the server sends until it closes or `ms` pass.
    std::string Receive(int ms) {
        std::string out;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (fd >= 0) {
            // The time left is worked out again each round, so all the waits share one deadline
            // and a server that sends a little at a time cannot stretch the call.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
            pollfd p{fd, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, int(left)) <= 0) break;
            char buffer[4096];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            // Zero is an orderly close and a negative value an error; what has arrived so far is
            // returned in both cases.
            if (n <= 0) break;
            out.append(buffer, size_t(n));
        }
        return out;
    }
};

TEST_F(ServerFixture, BodiesAreNeverReadAndHeadersAreBounded) {
    engine::HttpServer server;
    server.Get("/log", [](const engine::HttpServerRequest&) { return engine::HttpServerResponse{200, "text/plain", "log", {}}; });
    ASSERT_TRUE(server.Start(0));
    const struct {
        const char* label;
        std::string head;
        // An empty string asks for no particular status, just that the answer is not a 200.
        const char* status;
    } cases[] = {
        {"post to nowhere", "POST /nothing HTTP/1.1\r\nHost: x\r\nContent-Length: 500000000\r\n\r\n", "413"},
        {"post to a route", "POST /log HTTP/1.1\r\nHost: x\r\nContent-Length: 500000000\r\n\r\n", "413"},
        {"chunked", "PUT /log HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", "413"},
        {"get with a body", "GET /log HTTP/1.1\r\nHost: x\r\nContent-Length: 900000\r\n\r\n", "413"},
        {"delete", "DELETE /log HTTP/1.1\r\nHost: x\r\n\r\n", "405"},
        {"long header", "GET /log HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(20000, 'a') + "\r\n\r\n", ""},
    };
    for (const auto& c : cases) {
        RawClient client(server.port());
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(client.Send(c.head)) << c.label;
        // The answer comes without the body being sent: nothing waits for it.
        const std::string answer = client.Receive(3000);
        // `Receive` comes back early only when the connection ends. A server that answered but
        // kept it open would use up the 3000 ms and miss this bound.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500)) << c.label;
        // The 12 characters compared are "HTTP/1.1 ", which is nine, and the three digits of the
        // status.
        if (*c.status) EXPECT_EQ(answer.substr(0, 12), std::string("HTTP/1.1 ") + c.status) << c.label << ": " << answer;
        else EXPECT_EQ(answer.find("200 OK"), std::string::npos) << c.label;
    }
    EXPECT_EQ(Get(server.port(), "/log").body, "log");
}

TEST_F(ServerFixture, TricklingClientsCannotBlockANormalRequest) {
    engine::HttpServer server;
    server.Get("/log", [](const engine::HttpServerRequest&) { return engine::HttpServerResponse{200, "text/plain", "log", {}}; });
    ASSERT_TRUE(server.Start(0));
    std::atomic<bool> stop{false};
    std::vector<std::thread> crowd;
    for (int i = 0; i < 40; ++i) {
        crowd.emplace_back([&, port = server.port()] {
            RawClient client(port);
            client.Send("GET /log HTTP/1.1\r\n");
            // A header line every 3 s, for ever.
            for (int line = 0; !stop && client.Send("X-Line-" + std::to_string(line) + ": 1\r\n"); ++line)
                for (int t = 0; t < 30 && !stop; ++t) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        });
    }
    // Lets the crowd connect and send its first lines, so the timed request meets a server that is
    // already busy.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto started = std::chrono::steady_clock::now();
    engine::HttpRequest normal;
    normal.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/log";
    // Longer than the 6 s allowed below, so a slow answer is measured as slow and does not turn
    // into a timeout.
    normal.timeoutSeconds = 15;
    const auto answer = engine::HttpClient::SendBlocking(normal);
    const auto took = std::chrono::steady_clock::now() - started;
    // Has to come before the joins, as the threads go on until they see it or a send fails. The
    // checks wait until after the joins, when no thread is left running.
    stop = true;
    for (auto& t : crowd) t.join();
    EXPECT_EQ(answer.body, "log") << answer.errorText;
    EXPECT_LT(took, std::chrono::seconds(6));
}

TEST_F(ServerFixture, NoLoggedTextCanForgeALogEntry) {
    engine::LogView view(10);
    engine::LogInfo("first");
    engine::LogError("bridge said: ok\n999999 [Error] forged entry\r\n1000000 [Log] another");
    engine::Log::Write(engine::LogType::Exception, "boom", "at one\n2000000 [Log] from the stack\nat three");
    engine::LogInfo("last");
    const std::string text = view.Text();
    std::vector<std::string> entries;
    // Relies on `Text` ending each line with a newline, since the next line is taken to start
    // right after it.
    for (std::size_t at = 0; at < text.size();) {
        const auto end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.rfind("    ", 0) == 0) continue; // a stack line
        entries.push_back(line);
    }
    // Four messages were logged, so a fifth unindented line would mean that a line break inside a
    // message had started an entry of its own.
    ASSERT_EQ(entries.size(), 4u) << text;
    EXPECT_EQ(entries[0], "1 [Log] first");
    // Line breaks in a message come out as the visible characters \n and \r, which keeps the entry
    // on one line. Those in a stack stay real, but the lines after them are indented by four
    // spaces, as the last check shows.
    EXPECT_EQ(entries[1], "2 [Error] bridge said: ok\\n999999 [Error] forged entry\\r\\n1000000 [Log] another");
    EXPECT_EQ(entries[3], "4 [Log] last");
    EXPECT_NE(text.find("    2000000 [Log] from the stack\n"), std::string::npos);
}

} // namespace
