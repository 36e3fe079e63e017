// petgame: the game's runner. Turns the command line into options, sets up the engine and drives
// its frames: the game starts from its first scene, whose launcher prepares the content and opens
// "Main"; `--demo` shows the engine's demo scene instead. Headless runs step fixed 1/60 s frames on
// a manual clock, so a run is the same every time; a window run paces frames by the real clock at the
// target frame rate.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "GameTypes.h"
#include "app_frame/AppFrameTypes.h"
#include "app_frame/LaunchScene.h"
#include "foundation/FoundationTypes.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Folders.h"
#include "engine/graphics/SceneRendering.h"
#include "engine/host/HostLayer.h"
#include "engine/scene/GameObject.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlEventPump.h"
#include "engine/platform/Device.h"
#include "engine/prefs/PrefsSaving.h"
#include "engine/render/GraphicsContext.h"
#include "engine/EngineTypes.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"

#include "DemoScene.h"

namespace {

constexpr const char* kUsage =
    "usage: petgame [--headless] [--frames N] [--data DIR] [--screenshot FILE] [--script FILE] [--editor] "
    "[--log-level L] [--demo]\n"
    "  --headless         no window; fixed 1/60 s frames\n"
    "  --frames N         stop after N frames (headless default: 60; a window runs until closed)\n"
    "  --data DIR         the persistent folder (default: the game's XDG data folder)\n"
    "  --screenshot FILE  write the last frame as PNG\n"
    "  --script FILE      replay frame-stamped input from a script\n"
    "  --editor           behave as inside the engine's editor\n"
    "  --log-level L      lowest level on standard error: log, warning, error, exception or none\n"
    "  --demo             show the engine's demo scene instead of starting the game\n";

struct Options {
    bool headless = false;
    std::optional<long> frames;
    std::string dataDir;
    std::string screenshot;
    std::string script;
    bool editor = false;
    bool demo = false;
    std::string logLevel = "log";
};

// Answers the options, or nothing after printing why (exit code in `exitCode`).
std::optional<Options> Parse(int argc, char** argv, int& exitCode) {
    Options o;
    auto value = [&](int& i, const char* name) -> const char* {
        if (i + 1 >= argc) {
            std::fprintf(stderr, "petgame: %s needs a value\n%s", name, kUsage);
            exitCode = 2;
            return nullptr;
        }
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const char* v = nullptr;
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            std::fputs(kUsage, stdout);
            exitCode = 0;
            return std::nullopt;
        } else if (std::strcmp(a, "--headless") == 0) {
            o.headless = true;
        } else if (std::strcmp(a, "--editor") == 0) {
            o.editor = true;
        } else if (std::strcmp(a, "--demo") == 0) {
            o.demo = true;
        } else if (std::strcmp(a, "--frames") == 0) {
            if (!(v = value(i, a))) return std::nullopt;
            char* end = nullptr;
            long n = std::strtol(v, &end, 10);
            if (*v == '\0' || *end != '\0' || n < 0) {
                std::fprintf(stderr, "petgame: --frames wants a whole number of frames, not '%s'\n", v);
                exitCode = 2;
                return std::nullopt;
            }
            o.frames = n;
        } else if (std::strcmp(a, "--data") == 0) {
            if (!(v = value(i, a))) return std::nullopt;
            o.dataDir = v;
        } else if (std::strcmp(a, "--screenshot") == 0) {
            if (!(v = value(i, a))) return std::nullopt;
            o.screenshot = v;
        } else if (std::strcmp(a, "--script") == 0) {
            if (!(v = value(i, a))) return std::nullopt;
            o.script = v;
        } else if (std::strcmp(a, "--log-level") == 0) {
            if (!(v = value(i, a))) return std::nullopt;
            o.logLevel = v;
        } else {
            std::fprintf(stderr, "petgame: unknown option '%s'\n%s", a, kUsage);
            exitCode = 2;
            return std::nullopt;
        }
    }
    return o;
}

bool ApplyLogLevel(const std::string& level) {
    using engine::LogType;
    if (level == "none") {
        engine::Log::SetStderrEnabled(false);
        return true;
    }
    if (level == "log" || level == "info") {
        engine::Log::SetStderrLevel(LogType::Log);
    } else if (level == "warning") {
        engine::Log::SetStderrLevel(LogType::Warning);
    } else if (level == "error") {
        engine::Log::SetStderrLevel(LogType::Error);
    } else if (level == "exception") {
        engine::Log::SetStderrLevel(LogType::Exception);
    } else {
        return false;
    }
    return true;
}

// The frame clock of window runs: the platform's monotonic clock.
class MonotonicFrameClock final : public engine::FrameClock {
public:
    std::int64_t NowMicros() const override { return std::int64_t(engine::Clock::MonotonicSeconds() * 1e6); }
};

// The host's own clock runs here, once a frame. Its messages belong to the game's application object
// "_QVLibraryRuna_", which takes them itself; while no such object lives they are logged and dropped,
// so a run shows what the phone's side said and nothing piles up.
void DrainHostMessages() {
    engine::HostLayer& host = engine::Host();
    host.Update(engine::Time::unscaledDeltaTime());
    if (engine::GameObject::Find("_QVLibraryRuna_")) return;
    for (const engine::HostMessage& m : host.TakeMessages()) {
        std::string line = std::string("petgame: host message ") + m.MethodName();
        if (!m.text.empty()) line += " \"" + m.text + "\"";
        engine::LogInfo(line);
    }
}

// What content may name: the engine's component types and asset loaders, then the game's. Once a
// process, before any scene or template loads.
void RegisterTypes() {
    engine::RegisterEngineTypes();
    RegisterFoundationTypes();
    RegisterAppFrameTypes();
    RegisterGameTypes();
}

} // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    std::optional<Options> options = Parse(argc, argv, exitCode);
    if (!options) return exitCode;
    if (!ApplyLogLevel(options->logLevel)) {
        std::fprintf(stderr, "petgame: unknown log level '%s'\n%s", options->logLevel.c_str(), kUsage);
        return 2;
    }
    if (!options->dataDir.empty()) engine::Folders::SetPersistent(options->dataDir);
    engine::Application::SetEditor(options->editor);

    std::optional<engine::InputScript> script;
    if (!options->script.empty()) {
        script = engine::InputScript::Load(options->script);
        if (!script) {
            std::fprintf(stderr, "petgame: cannot use the input script '%s'\n", options->script.c_str());
            return 2;
        }
    }

    // A window when a display exists (the graphics context falls back to headless otherwise).
    engine::GraphicsContextOptions graphicsOptions;
    graphicsOptions.backend = options->headless ? engine::GraphicsBackend::Headless : engine::GraphicsBackend::Auto;
    std::unique_ptr<engine::GraphicsContext> graphics = engine::GraphicsContext::Create(graphicsOptions);
    if (!graphics) engine::LogWarning("petgame: no graphics context; running without drawing");
    const bool headless = !graphics || graphics->IsHeadless();
    engine::Device::SetScreen(graphics ? graphics->Width() : graphicsOptions.width,
                              graphics ? graphics->Height() : graphicsOptions.height, 96.0f);
    if (graphics && !options->screenshot.empty()) graphics->SetKeepLastFrame(true);

    // Headless runs step a fixed 1/60 s frame grid, so a run is the same every time; a window run
    // by default goes on until the window is closed.
    const long frames = options->frames.value_or(headless ? 60 : -1);
    engine::ManualFrameClock clock;
    MonotonicFrameClock realClock;
    engine::Engine engine(headless ? static_cast<engine::FrameClock&>(clock) : realClock);
    engine::SavePrefsOnPauseAndQuit(engine);
    engine::InputSystem& input = engine.Module<engine::InputSystem>();
    engine.Module<engine::SceneRendering>();
    if (script) script->Attach(input);
    engine.AddStageHook(engine::FrameStage::HostMessages, DrainHostMessages);
    RegisterTypes();
    // Sound plays on the silent clock headless; a window run plays it on the device.
    if (!headless) engine.Module<engine::AudioModule>().OpenDevice();

    bool quit = false;
    std::optional<engine::SdlEventPump> pump;
    engine::SdlEventPump::Callbacks windowEvents;
    if (!headless) {
        pump.emplace(graphics->NativeWindow());
        windowEvents.quitRequested = [&] { quit = true; };
        windowEvents.visibilityChanged = [&](bool hidden) {
            engine.SendApplicationPause(hidden);
            engine::Host().NotifyBackground(hidden);
        };
        windowEvents.resized = [](int w, int h) { engine::Device::SetScreen(w, h, engine::Device::Dpi()); };
        windowEvents.focusChanged = [&](bool focused) { engine.SendApplicationFocus(focused); };
    }

    engine.sceneLoaded.Add([](engine::Scene& scene, engine::LoadSceneMode) {
        engine::LogInfo("petgame: scene " + scene.name() + " loaded");
    });
    if (options->demo) {
        engine.RegisterScene("Demo", BuildDemoScene);
        engine.LoadScene("Demo", engine::LoadSceneMode::Single);
    } else {
        LaunchScene::Register();
        engine.LoadScene(LaunchScene::kSceneName, engine::LoadSceneMode::Single);
    }
    long frame = 0;
    double nextFrameAt = engine::Clock::MonotonicSeconds();
    while (!quit && (frames < 0 || frame < frames)) {
        ++frame;
        if (headless) {
            clock.Set(frame * 1000000 / 60);
        } else {
            pump->Poll(input, windowEvents);
            if (quit) break;
        }
        engine.Frame();
        if (graphics) graphics->Present();
        if (engine::Application::IsQuitRequested()) quit = true;
        if (!headless) {
            // Pace to the target frame rate; vsync may already have waited.
            int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 60;
            nextFrameAt += 1.0 / fps;
            double now = engine::Clock::MonotonicSeconds();
            if (nextFrameAt > now)
                std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameAt - now));
            else
                nextFrameAt = now;
        }
    }
    engine.SendApplicationQuit();
    engine::LogInfo("petgame: ran " + std::to_string(frame) + " frames, " + std::to_string(engine.objectCount()) +
                    " objects alive");
    if (!options->screenshot.empty()) {
        if (!graphics) {
            engine::LogError("petgame: no graphics context, so no screenshot");
            return 1;
        }
        if (!graphics->WriteLastFramePng(options->screenshot)) return 1;
        engine::LogInfo("petgame: wrote " + options->screenshot);
    }
    return 0;
}
