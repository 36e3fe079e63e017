#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The subset of platform numbers the game tests for, with the engine's numbers.
enum class RuntimePlatform : int {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
    WebGLPlayer = 17,
};

// Build and run facts of the application. Main thread, except that OpenURL and the flags may be read
// from anywhere.
class Application {
public:
    // The version text ("0.1.0" from the build unless set).
    static std::string version();
    static void SetVersion(std::string version);

    // "Inside the engine's editor": false on desktop so the device roads run; `--editor` sets it.
    static bool isEditor();
    static void SetEditor(bool editor);
    static bool isDevelopmentBuild();
    static void SetDevelopmentBuild(bool development);
    // LinuxEditor with the editor flag, else LinuxPlayer.
    static RuntimePlatform platform();

    static bool runInBackground();
    static void SetRunInBackground(bool run);

    // Asks the host to end the run at the end of this frame; safe in an update or a callback.
    static void Quit();
    static bool isQuitRequested();
    static void ClearQuitRequest();

    // Opens an http or https address in the system's browser through SDL (never a shell). Other schemes,
    // addresses without a host, spaces and control characters are refused with a log line.
    static bool OpenURL(std::string_view url);
    // True when OpenURL would hand the address on.
    static bool IsOpenableUrl(std::string_view url);
    // Replaces the opener (tests, headless runs record instead); none puts SDL back.
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);
};

} // namespace engine
