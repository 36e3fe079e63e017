#pragma once
// The remote debug console: the engine log served to a browser while a developer looks at a
// device. The launcher's hidden "ConsoleServerSwitcher" turns it on and off. It only ever shows
// the log: there is no route that changes anything, and it listens on the loopback address unless
// the bind address is set to something else, so a device on a shared network does not hand its log
// (or anything more) to strangers. The page needs the token that is logged when the console starts.
// Main thread for every operation; the page is answered on the server's own threads, which read
// only the locked log view.
#include <string>

class RemoteDebugConsole {
public:
    static constexpr int kPort = 55055;
    static constexpr const char* kDefaultBindAddress = "127.0.0.1";

    // Where the console listens; a setting, "127.0.0.1" unless changed. Takes effect at the next Start.
    static void SetBindAddress(const std::string& address);
    static const std::string& BindAddress();
    // The port the hidden switch starts the console on; a setting, kPort unless changed (0: any
    // free port, for tests that must not take the real one).
    static void SetSwitchPort(int port);
    static int SwitchPort();

    // Starts serving on `port` (0: any free port) with the log view; with logCapture the lines
    // written from now on are kept for the page (the newest 1000). A console already running is
    // stopped first. False (logged) when the port cannot be bound.
    static bool Start(int port = kPort, bool logCapture = true);
    // Stops the server and drops the captured lines. Safe when not running.
    static void Stop();
    static bool IsRunning();
    // The port listened on (0 when not running).
    static int Port();
    // The page's address with its token ("" when not running).
    static std::string PageUrl();
    // The token the page must carry ("" when not running).
    static std::string Token();

    // The hidden switch's listener: on turns the engine log on and starts the console on
    // SwitchPort() with log capture; off turns the engine log off and stops it.
    static void OnConsoleServerSwitched(bool enabled);
};
