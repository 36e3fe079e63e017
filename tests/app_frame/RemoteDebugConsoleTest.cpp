/*
 * Drives the remote log console over real HTTP on the loopback address: switched on and off by
 * hidden screen taps, asked for its log with and without its token, and started on a port already
 * taken. The console is static, so its running state, port, bind address and the log switch
 * outlive a test and are put back in TearDown. Requests read the current port and token from the
 * console when they are built, which lets them follow a restart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_frame/RemoteDebugConsole.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpServer.h"
#include "engine/platform/Device.h"
#include "foundation/RuntimeDebug.h"
#include "support/EngineFixture.h"

namespace {

class RemoteConsole : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Device::SetScreen(1000, 2000, 320);
        // Never the real port: another program on this machine may hold it.
        RemoteDebugConsole::SetSwitchPort(0);
    }
    void TearDown() override {
        // Stopped first, so that no server is still listening while the port and address go back
        // to their defaults.
        RemoteDebugConsole::Stop();
        RemoteDebugConsole::SetSwitchPort(RemoteDebugConsole::kPort);
        RemoteDebugConsole::SetBindAddress(RemoteDebugConsole::kDefaultBindAddress);
        // Stopping through the hidden switch leaves the log off, which would silence the tests
        // that follow.
        engine::Log::SetEnabled(true);
        EngineFixture::TearDown();
        engine::Device::ResetForTests();
    }
    // Press and release each get a frame of their own, so the input system sees two separate
    // events.
    void Tap(float x, float y) {
        auto* input = engine::InputSystem::Current();
        input->Queue({engine::InputEvent::Kind::MouseDown, 0, 0, {x, y}});
        Step();
        input->Queue({engine::InputEvent::Kind::MouseUp, 0, 0, {x, y}});
        Step();
    }
    static engine::HttpResponse Send(const std::string& method, const std::string& path) {
        engine::HttpRequest r;
        r.method = method;
        // Port 0 lets the system pick a free port, so the real number has to be asked from the
        // running console.
        r.url = "http://127.0.0.1:" + std::to_string(RemoteDebugConsole::Port()) + path;
        r.body = method == "GET" ? "" : "x";
        r.timeoutSeconds = 5;
        return engine::HttpClient::SendBlocking(r);
    }
    static std::string LogPath(const std::string& after = "0") {
        return "/log?token=" + RemoteDebugConsole::Token() + "&after=" + after;
    }
};

TEST_F(RemoteConsole, TheHiddenSwitchStartsAndStopsItWithTheLog) {
    // Turned off beforehand, so that finding it on later can only be the console's doing.
    engine::Log::SetEnabled(false);
    RuntimeDebug::CreateRuntimeCommand("ConsoleServerSwitcher", {CommandPosEnum::Top, CommandPosEnum::Bottom},
                                       RemoteDebugConsole::OnConsoleServerSwitched);
    Step();
    // The screen is 2000 high with y counted from the bottom, so this tap is at the top edge and
    // the next at the bottom, in the order the command was registered with.
    Tap(500, 2000);
    Tap(500, 0); // the switch flips on the frame after the last press
    ASSERT_TRUE(RemoteDebugConsole::IsRunning());
    EXPECT_TRUE(engine::Log::isEnabled());
    EXPECT_EQ(RemoteDebugConsole::PageUrl().rfind("http://127.0.0.1:", 0), 0u) << RemoteDebugConsole::PageUrl();
    // Kept while the console runs, to knock on the same port after it has stopped.
    const int port = RemoteDebugConsole::Port();

    engine::LogWarning("seen remotely");
    auto log = Send("GET", LogPath());
    EXPECT_EQ(log.status, 200);
    EXPECT_NE(log.body.find("[Warning] seen remotely"), std::string::npos) << log.body;
    EXPECT_NE(Send("GET", "/?token=" + RemoteDebugConsole::Token()).body.find("<html>"), std::string::npos);

    Tap(500, 2000);
    Tap(500, 0);
    EXPECT_FALSE(RemoteDebugConsole::IsRunning());
    EXPECT_FALSE(engine::Log::isEnabled()) << "switching the console off turns the log off too";
    engine::HttpRequest r;
    r.url = "http://127.0.0.1:" + std::to_string(port) + "/";
    r.timeoutSeconds = 5;
    // A network error, not a status code, means that nobody answers on the port any more.
    EXPECT_EQ(engine::HttpClient::SendBlocking(r).error, engine::HttpErrorKind::Network);
}

TEST_F(RemoteConsole, ServesTheLogReadOnlyAndOnlyWithItsToken) {
    EXPECT_EQ(RemoteDebugConsole::BindAddress(), "127.0.0.1");
    ASSERT_TRUE(RemoteDebugConsole::Start(0, true));
    engine::LogInfo("first line");
    // Kept to compare with the log after the refused requests, which must neither clear it nor add
    // lines.
    const std::string before = Send("GET", LogPath()).body;
    ASSERT_NE(before.find("first line"), std::string::npos);

    // Nothing but reading: other methods and made-up command routes are refused and change nothing.
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH"}) {
        // Two of the three paths carry the valid token, so a refusal there comes from the method
        // or route and not from a missing token.
        for (const std::string& path : {LogPath(), std::string("/"), "/clear?token=" + RemoteDebugConsole::Token()}) {
            auto answer = Send(method, path);
            EXPECT_GE(answer.status, 400) << method << " " << path;
        }
    }
    for (const char* path : {"/clear", "/command?name=LoadScene", "/prefs"}) {
        EXPECT_EQ(Send("GET", std::string(path) + "&token=" + RemoteDebugConsole::Token()).status, 404) << path;
    }
    EXPECT_EQ(Send("GET", "/log?after=0").status, 403);
    EXPECT_EQ(Send("GET", "/log?token=guess&after=0").status, 403);
    EXPECT_EQ(Send("GET", LogPath()).body, before);

    // A restart hands out a new token; the old one no longer reads.
    const std::string oldToken = RemoteDebugConsole::Token();
    // Starting while it already runs counts as a restart, without a Stop in between.
    ASSERT_TRUE(RemoteDebugConsole::Start(0, true));
    EXPECT_NE(RemoteDebugConsole::Token(), oldToken);
    EXPECT_EQ(Send("GET", "/log?token=" + oldToken).status, 403);
}

TEST_F(RemoteConsole, ABusyPortIsLoggedAndLeavesItStopped) {
    failOnErrorLogs = false;
    engine::HttpServer holder;
    // Holding a port the system picked makes the clash certain without relying on a fixed number.
    ASSERT_TRUE(holder.Start(0));
    RemoteDebugConsole::SetBindAddress("");
    EXPECT_EQ(RemoteDebugConsole::BindAddress(), "127.0.0.1") << "an empty address falls back to the loopback one";
    EXPECT_FALSE(RemoteDebugConsole::Start(holder.port(), true));
    EXPECT_FALSE(RemoteDebugConsole::IsRunning());
    // A failed start leaves no token behind that a caller could put into an address.
    EXPECT_EQ(RemoteDebugConsole::Token(), "");
    EXPECT_GE(CountLogs(engine::LogType::Error, "cannot listen"), 1);
}

} // namespace
