// The one-at-a-time request queue against a loopback server, with its kill, hook and time-out rules.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/HttpManager.h"
#include "support/EngineFixture.h"

namespace {

// A tiny HTTP/1.1 server on 127.0.0.1 that answers POSTs: "/hang" never answers, "/fail" gives 500,
// anything else 200 with the request body echoed in a JSON text.
class LoopbackServer {
public:
    // Listening starts before the constructor returns, so a client may connect at once; its
    // connection waits in the backlog until the thread accepts it.
    LoopbackServer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // Port 0 asks the system for a free port, which keeps servers of parallel runs apart. The
        // real number is read back below.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        ::listen(m_listen, 16);
        // Started last, once the socket listens and the members that Serve uses have been built.
        m_thread = std::thread([this] { Serve(); });
    }
    // The order matters: shutting the socket down wakes a thread blocked in accept, the join waits
    // for it to leave, and only then are the held connections closed, since Serve adds to that
    // list.
    ~LoopbackServer() {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_thread.join();
        for (int fd : m_held) ::close(fd);
    }
    // Ends in a slash because the packages name their paths without one: "v1/first" arrives as
    // "/v1/first".
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    // Returns a copy made under the lock, because the server thread may be adding a path at the
    // same moment. Headers does the same.
    std::vector<std::string> Paths() {
        std::lock_guard lock(m_mutex);
        return m_paths;
    }
    std::vector<std::string> Headers() {
        std::lock_guard lock(m_mutex);
        return m_headers;
    }

private:
    // Handles one connection at a time on one thread: read the whole request, note it, answer,
    // close. Requests are therefore listed in the order they were accepted.
    void Serve() {
        while (!m_stop) {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            // This is how the thread ends: the destructor's shutdown makes accept fail.
            if (fd < 0) return;
            std::string data;
            char buf[4096];
            // npos means that the blank line after the headers has not arrived yet. Until then the
            // body length in need is not known.
            std::size_t headerEnd = std::string::npos, need = 0;
            while (true) {
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                // Zero means the client closed and a negative value is an error. Either way the
                // loop goes on with what has arrived.
                if (n <= 0) break;
                data.append(buf, static_cast<std::size_t>(n));
                // Searches all the data so far, not just the new piece, since the blank line can
                // be split over two reads. The length is worked out once, when that line first
                // appears.
                if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
                    const auto at = data.find("Content-Length: ");
                    // 16 is the length of "Content-Length: ". stoul stops at the line end, and
                    // without the header the body counts as empty.
                    need = at == std::string::npos ? 0 : std::stoul(data.substr(at + 16));
                }
                // The 4 is the blank line's own "\r\n\r\n". With headers ending at 120 and a body
                // of 3 bytes, the request is complete at 127.
                if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + need) break;
            }
            const auto sp1 = data.find(' '), sp2 = data.find(' ', sp1 + 1);
            // The path lies between the first two spaces. In "POST /v1/first HTTP/1.1" they are at
            // 4 and 14, which gives 9 characters from position 5.
            const std::string path = data.substr(sp1 + 1, sp2 - sp1 - 1);
            {
                // Both lists grow under one lock, so a path and its headers keep the same index.
                std::lock_guard lock(m_mutex);
                m_paths.push_back(path);
                // Includes the request line, which lets a test look for "POST /v1/first" here too.
                m_headers.push_back(data.substr(0, headerEnd));
            }
            if (path == "/hang") {
                // The connection stays open, so the client sees neither an answer nor a close. The
                // loop moves on and can serve the next request meanwhile.
                m_held.push_back(fd);
                continue;
            }
            const std::string body = headerEnd == std::string::npos ? "" : data.substr(headerEnd + 4);
            const bool fail = path == "/fail";
            // A body of "one" comes back as {"echo":"one"}.
            const std::string payload = "{\"echo\":\"" + body + "\"}";
            // Connection: close matches the close after sending, so the client opens a new
            // connection for its next request. MSG_NOSIGNAL keeps a client that has already gone
            // from ending the process with SIGPIPE.
            const std::string reply = std::string(fail ? "HTTP/1.1 500 Internal Server Error" : "HTTP/1.1 200 OK") +
                "\r\nContent-Type: application/json\r\nX-Test: yes\r\nConnection: close\r\n" +
                "Content-Length: " + std::to_string(payload.size()) + "\r\n\r\n" + payload;
            ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(fd);
        }
    }

    int m_listen = -1;
    int m_port = 0;
    // Atomic because the destroying thread sets it while Serve reads it.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_paths, m_headers;
    // Needs no lock: Serve fills it, and the destructor reads it after the join.
    std::vector<int> m_held;
};

struct EchoRev : HttpRevPackage {
    std::string text;
    std::string testHeader;
};
// The answer object lives inside the package, so RelevantRevPackage hands out a pointer without
// giving up ownership. A test that keeps its package can read rev after the request is done.
struct EchoSend : HttpSendPackage {
    explicit EchoSend(std::string api, std::string body = "hi") : m_api(std::move(api)), m_body(std::move(body)) {}
    std::string MessageAPI() const override { return m_api; }
    HttpRevPackage* RelevantRevPackage() override { return &rev; }
    std::string m_api, m_body;
    EchoRev rev;
};
// Overrides nothing, so it shows the base class's default path and its null answer object.
struct UnknownSend : HttpSendPackage {};

// Stands at both ends of a request: it turns the package into the body and adds a header before
// sending, then writes the reply into the package's answer object.
struct Convertor : IHttpDataConvertor {
    std::string ConvertSendNetDataToBytes(HttpSendPackage& package, std::map<std::string, std::string>& header) override {
        header["X-Sign"] = "abc";
        // An UnknownSend fails this cast and gets a fixed body instead.
        auto* echo = dynamic_cast<EchoSend*>(&package);
        return echo ? echo->m_body : std::string("unknown");
    }
    HttpRevPackage* FillRevNetData(HttpRevPackage* rev, const std::string& json,
                                   const std::map<std::string, std::string>& header) override {
        // A null answer object fails the cast as well and is returned as null, which is what the
        // UnknownSend callback checks for.
        if (auto* echo = dynamic_cast<EchoRev*>(rev)) {
            echo->text = json;
            // HTTP header names ignore case but a map key does not, so the lower-case spelling is
            // tried as well.
            auto it = header.find("X-Test");
            if (it == header.end()) it = header.find("x-test");
            echo->testHeader = it == header.end() ? "" : it->second;
        }
        return rev;
    }
};

// Lets a test stop a request through the flags and count failures. With the flags unset it answers
// CONTINUE everywhere.
struct Hook : IHttpResponser {
    bool breakBeforePost = false, breakSuccess = false;
    int failures = 0;
    HttpResponseResult OnNotifyBeforePost(HttpSendPackage&) override {
        return breakBeforePost ? HttpResponseResult::BREAK : HttpResponseResult::CONTINUE;
    }
    HttpResponseResult OnNotifyResponseSucceed(HttpSession&) override {
        return breakSuccess ? HttpResponseResult::BREAK : HttpResponseResult::CONTINUE;
    }
    HttpResponseResult OnNotifyResponseFailed(const std::string&, HttpSendPackage&) override {
        ++failures;
        return HttpResponseResult::CONTINUE;
    }
};

// Points the manager's static settings at a fresh server for each test. They outlive a single
// test, so SetUp assigns them all again.
class HttpManagerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        HttpManager::HTTP_HOST_IP = server.Base();
        HttpManager::DataConvertor = std::make_shared<Convertor>();
        HttpManager::HttpResponser.reset();
        HttpManager::HTTPHeader = {{"X-Game", "pet"}};
        // Long enough not to matter on loopback. The hang test shortens it, and the next SetUp
        // puts it back.
        HttpManager::RequestTimeoutSeconds = 30;
    }
    void TearDown() override {
        EngineFixture::TearDown();
        HttpManager::DataConvertor.reset();
        HttpManager::HttpResponser.reset();
        HttpManager::HTTPHeader.clear();
    }
    // Frames (with a little real time for the loopback) until `done` holds; at most 10 s.
    template <class F>
    bool StepUntil(F done) {
        // The condition is evaluated several times per round, so it must have no side effects. The
        // sleep is needed because replies come over real sockets, which stepping frames does not
        // speed up.
        for (int i = 0; i < 2000 && !done(); ++i) {
            Step();
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // As a member it is built before SetUp asks for its address and destroyed after TearDown.
    LoopbackServer server;
};

TEST_F(HttpManagerTest, RequestsGoOutOneAfterAnotherAndFillTheirAnswers) {
    auto first = std::make_shared<EchoSend>("v1/first", "one");
    auto second = std::make_shared<EchoSend>("v1/second", "two");
    std::vector<std::string> order;
    // The static cast holds because an EchoSend hands out its own EchoRev.
    HttpManager::POST(
        first, [&](HttpRevPackage* rev) { order.push_back("ok1:" + static_cast<EchoRev*>(rev)->text); },
        [&](const std::string& e) { order.push_back("fail1:" + e); });
    HttpManager::POST(
        second, [&](HttpRevPackage*) { order.push_back("ok2"); },
        [&](const std::string& e) { order.push_back("fail2:" + e); });
    ASSERT_NE(HttpManager::HttpManagerInstance.Get(), nullptr);
    EXPECT_EQ(HttpManager::HttpManagerInstance.Get()->gameObject()->name(), "_quova_http_request");
    // No frame has run yet, so both sessions are still in the list.
    EXPECT_EQ(HttpManager::HttpSessions.size(), 2u);

    // A failure adds an entry too, so the wait ends either way and the comparison below shows what
    // happened.
    ASSERT_TRUE(StepUntil([&] { return order.size() == 1; }));
    // The second has not been sent while the first was on its way.
    EXPECT_EQ(server.Paths(), std::vector<std::string>{"/v1/first"});
    ASSERT_TRUE(StepUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"ok1:{\"echo\":\"one\"}", "ok2"}));
    EXPECT_EQ(first->rev.testHeader, "yes");
    EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/v1/first", "/v1/second"}));
    const std::string headers = server.Headers()[0];
    EXPECT_NE(headers.find("POST /v1/first"), std::string::npos);
    EXPECT_NE(headers.find("X-Game: pet"), std::string::npos);
    EXPECT_NE(headers.find("X-Sign: abc"), std::string::npos);
    // A finished session may stay listed for a moment after its callback, hence the extra frames.
    Step(2);
    EXPECT_TRUE(HttpManager::HttpSessions.empty());
}

TEST_F(HttpManagerTest, ErrorsHooksKillsAndTheDefaultPath) {
    auto hook = std::make_shared<Hook>();
    HttpManager::HttpResponser = hook;
    std::string failure;
    HttpManager::POST(
        std::make_shared<EchoSend>("fail"), [](HttpRevPackage*) { ADD_FAILURE(); },
        [&](const std::string& e) { failure = e; });
    // The error text doubles as the signal that the request is over.
    ASSERT_TRUE(StepUntil([&] { return !failure.empty(); }));
    EXPECT_NE(failure.find("500"), std::string::npos) << failure;
    EXPECT_EQ(hook->failures, 1);

    // BREAK before posting leaves the queue as it was.
    hook->breakBeforePost = true;
    HttpManager::POST(std::make_shared<EchoSend>("x"), {}, {});
    // The finished "fail" session may not have been removed yet, so a completed front entry is
    // accepted as well.
    EXPECT_TRUE(HttpManager::HttpSessions.empty() ||
                HttpManager::HttpSessions.front()->State == HttpSession::SessionState::Completed);
    hook->breakBeforePost = false;

    // Killing a path queued twice kills both; neither is sent.
    Step(2);
    HttpManager::POST(std::make_shared<EchoSend>("dup"), [](HttpRevPackage*) { ADD_FAILURE(); }, {});
    HttpManager::POST(std::make_shared<EchoSend>("dup"), [](HttpRevPackage*) { ADD_FAILURE(); }, {});
    bool unknownDone = false;
    // Queued behind the two killed sessions, so its answer proves that the queue got past them.
    HttpManager::POST(std::make_shared<UnknownSend>(), [&](HttpRevPackage* rev) { unknownDone = rev == nullptr; }, {});
    // No frame has run since the posts, so neither has gone out. The path is given as the package
    // names it, without the host.
    HttpManager::KillSession("dup");
    ASSERT_TRUE(StepUntil([&] { return unknownDone; }));
    // A package without its own path goes to the host prefix + "Unknown".
    const auto paths = server.Paths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/dup"), 0);
    EXPECT_EQ(paths.back(), "/Unknown");
}

TEST_F(HttpManagerTest, AHungRequestTimesOutAndTheQueueMovesOn) {
    // The server holds on to this request, so half a second is what ends it.
    HttpManager::RequestTimeoutSeconds = 0.5;
    std::string failure;
    bool next = false;
    HttpManager::POST(
        std::make_shared<EchoSend>("hang"), [](HttpRevPackage*) { ADD_FAILURE(); },
        [&](const std::string& e) { failure = e; });
    HttpManager::POST(std::make_shared<EchoSend>("after"), [&](HttpRevPackage*) { next = true; }, {});
    // Arriving here at all shows that the time-out released the queue for the second request.
    ASSERT_TRUE(StepUntil([&] { return next; }));
    EXPECT_FALSE(failure.empty());
}

TEST_F(HttpManagerTest, WithoutAConvertorTheSessionCompletesUnsentAndDoesNotBlock) {
    failOnErrorLogs = false;
    HttpManager::DataConvertor.reset();
    HttpManager::POST(std::make_shared<EchoSend>("a"), {}, {});
    HttpManager::POST(std::make_shared<EchoSend>("b"), {}, {});
    Step(8);
    // The text asks for a data convertor to be configured. Two logs mean that each session got its
    // turn and the first did not hold up the second.
    EXPECT_EQ(CountLogs(engine::LogType::Error, "请在HttpManager中配置一个数据转化器"), 2);
    EXPECT_TRUE(server.Paths().empty());
    EXPECT_TRUE(HttpManager::HttpSessions.empty());
}

// Texts that cannot be converted in full are refused: "4x" does not become 4, and 256 does not
// wrap round to fit a byte. Spaces around a number are ignored.
TEST(StringConvertPackege, TextsToValues) {
    EXPECT_EQ(StringConvertPackege::To_int(" 42 "), 42);
    EXPECT_FALSE(StringConvertPackege::To_int("4x"));
    EXPECT_EQ(StringConvertPackege::To_bool("True"), true);
    EXPECT_FALSE(StringConvertPackege::To_bool("yes"));
    EXPECT_EQ(StringConvertPackege::To_byte("255"), 255);
    EXPECT_FALSE(StringConvertPackege::To_byte("256"));
    EXPECT_DOUBLE_EQ(*StringConvertPackege::To_double("-1.5"), -1.5);
    // Beyond the 32-bit limit of 2147483647, so the value must be read as 64 bits.
    EXPECT_EQ(StringConvertPackege::To_long("9000000000"), 9000000000LL);
    EXPECT_EQ(StringConvertPackege::To_string("t"), "t");
}

} // namespace
