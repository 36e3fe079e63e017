/*
 * Keeps one process-wide console: an HTTP server, the log view it reads and the token its page
 * needs. Start tears down whatever is running, makes a token, registers the routes and binds the
 * port; the server and token are stored once binding has succeeded. Port, Token and PageUrl go
 * through IsRunning, so they answer 0 or an empty string otherwise. The bind address and switch
 * port are settings that outlive Stop.
 */
#include "app_frame/RemoteDebugConsole.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/crypto/SecureRandom.h"
#include "engine/net/HttpServer.h"
#include "engine/net/LogView.h"

namespace {

struct ConsoleState {
    std::string bindAddress = RemoteDebugConsole::kDefaultBindAddress;
    int switchPort = RemoteDebugConsole::kPort;
    std::string token;
    // The server goes first: its threads read the view until it has stopped.
    std::unique_ptr<engine::LogView> view;
    std::unique_ptr<engine::HttpServer> server;
};

ConsoleState& State() {
    static ConsoleState state;
    return state;
}

constexpr std::size_t kKeptLines = 1000;

} // namespace

void RemoteDebugConsole::SetBindAddress(const std::string& address) {
    State().bindAddress = address.empty() ? kDefaultBindAddress : address;
}

const std::string& RemoteDebugConsole::BindAddress() { return State().bindAddress; }

// A negative port falls back to kPort while 0 is kept: -1 gives 55055, 0 stays 0.
void RemoteDebugConsole::SetSwitchPort(int port) { State().switchPort = port < 0 ? kPort : port; }

int RemoteDebugConsole::SwitchPort() { return State().switchPort; }

bool RemoteDebugConsole::Start(int port, bool logCapture) {
    // Runs before anything that can fail, so a Start that returns false leaves the console stopped
    // even if one was running before.
    Stop();
    ConsoleState& s = State();
    std::string token = engine::RandomHexToken(16);
    if (token.empty()) {
        engine::LogError("Remote debug console: no random token could be made; not started");
        return false;
    }
    auto server = std::make_unique<engine::HttpServer>();
    if (logCapture) {
        s.view = std::make_unique<engine::LogView>(kKeptLines);
        s.view->AddRoutes(*server, token);
    } else {
        server->Get("/log", [](const engine::HttpServerRequest&) {
            return engine::HttpServerResponse{404, "text/plain; charset=utf-8", "log capture is off", {}};
        });
    }
    if (!server->Start(port, s.bindAddress)) {
        s.view.reset();
        return false;
    }
    // Must be stored before the log line below, because PageUrl stays empty until IsRunning finds
    // a server here.
    s.server = std::move(server);
    s.token = std::move(token);
    engine::LogInfo("Remote debug console: " + PageUrl());
    return true;
}

void RemoteDebugConsole::Stop() {
    ConsoleState& s = State();
    if (s.server) {
        s.server->Stop();
        s.server.reset();
    }
    s.view.reset();
    s.token.clear();
}

bool RemoteDebugConsole::IsRunning() { return State().server && State().server->isRunning(); }

int RemoteDebugConsole::Port() { return IsRunning() ? State().server->port() : 0; }

std::string RemoteDebugConsole::Token() { return IsRunning() ? State().token : std::string(); }

std::string RemoteDebugConsole::PageUrl() {
    if (!IsRunning()) return {};
    return "http://" + State().bindAddress + ":" + std::to_string(Port()) + "/?token=" + State().token;
}

void RemoteDebugConsole::OnConsoleServerSwitched(bool enabled) {
    if (enabled) {
        // Comes before Start so that the line with the page address is written with the log
        // already on.
        engine::Log::SetEnabled(true);
        Start(State().switchPort, true);
    } else {
        engine::Log::SetEnabled(false);
        Stop();
    }
}
