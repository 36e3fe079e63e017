// petgame: the game's runner. Turns the command line into options, sets up the engine and drives
// its frames: the game starts from its first scene, whose launcher prepares the content and opens
// "Main"; `--demo` shows the engine's demo scene instead. Headless runs step fixed 1/60 s frames on
// a manual clock, so a run is the same every time; their wall clock is a manual one as well, starting at
// --clock (or the machine's time) and moving on with the frames and the script's clock lines. A window
// run paces frames by the real clock at the target frame rate; with a script its game time steps the
// same fixed frames, so a script plays in a window as it plays headless.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "GameTypes.h"
#include "app_frame/AppFrameTypes.h"
#include "app_frame/LaunchScene.h"
#include "app_frame/PackageManagers.h"
#include "foundation/FoundationTypes.h"
#include "shell/ApplicationScene.h"
#include "shell/LoadingScene.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/graphics/SceneRendering.h"
#include "engine/host/DesktopHost.h"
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
#include "engine/templates/ProjectLayers.h"
#include "engine/templates/SceneDump.h"

#include "DemoScene.h"

namespace {

namespace fs = std::filesystem;

// --frames takes up to about 46 hours of frames at 60 a second; more is a typing slip.
constexpr long kMaxFrames = 10000000;
// A headless run without --frames stops one second after the first page loaded (or a package failed),
// and gives up when nothing of that happened within a minute of game time.
constexpr long kFramesAfterFirstPage = 60;
constexpr long kHeadlessFrameLimit = 60 * 60;

constexpr const char* kUsage =
    "usage: petgame [--headless] [--frames N] [--data DIR] [--screenshot FILE] [--screenshot-at N:FILE]... [--script FILE] [--host FILE] [--host-record FILE] "
    "[--dump FILE] [--clock TIME] [--seed N] [--editor] [--log-level L] [--demo] [--page NAME]\n"
    "  --headless         no window; fixed 1/60 s frames\n"
    "  --frames N         stop after N frames (0 to 10000000; headless default: until the first page \"Main\"\n"
    "                     has loaded and one second more; a window runs until closed)\n"
    "  --data DIR         the persistent folder (default: $XDG_DATA_HOME/petgame, ~/.local/share/petgame)\n"
    "  --screenshot FILE  write the last frame as PNG\n"
    "  --screenshot-at N:FILE  write frame N as PNG (again for more frames)\n"
    "  --script FILE      replay frame-stamped input from a script (format: src/engine/input/InputScript.h)\n"
    "  --host FILE        the desktop host's answers (JSON settings: src/engine/host/DesktopHost.h)\n"
    "  --host-record FILE at the end, write the calls the game made to the desktop host as JSON\n"
    "  --dump FILE        at the end, write the loaded scenes and their active objects as JSON\n"
    "  --clock TIME       the wall clock starts at this local time, \"yyyy-MM-dd HH:mm:ss[.fffffff]\" (or with a T),\n"
    "                     in zone UTC, and moves on with the frames (headless default: the machine's time)\n"
    "  --seed N           the shared random generator's seed (default: from the wall clock's start)\n"
    "  --editor           behave as inside the engine's editor\n"
    "  --log-level L      lowest level on standard error: log, warning, error, exception or none\n"
    "  --demo             show the engine's demo scene instead of starting the game\n"
    "  --page NAME        once \"Main\" has loaded, go on to that page's scene (p002_jump, ...)\n"
    "exit codes: 0 done, 1 the screenshot, the dump or the host record could not be written, 2 bad options, 3 the game did not start\n";

struct Options {
    bool headless = false;
    std::optional<long> frames;
    std::string dataDir;
    std::string screenshot;
    // Frames to write as they are drawn, in the order given.
    std::vector<std::pair<long, std::string>> shotsAt;
    std::string script;
    std::string host;
    std::string hostRecord;
    std::string dump;
    std::optional<engine::DateTime> clockStart;
    std::optional<std::uint32_t> seed;
    bool editor = false;
    bool demo = false;
    std::string page;
    std::string logLevel = "log";
};

// "yyyy-MM-dd HH:mm:ss" (or with a T between date and time) and up to seven digits of a second after a
// point, so a stage can start exactly where the last one's frames left the clock.
std::optional<engine::DateTime> ParseClockStart(std::string text) {
    if (text.size() > 10 && text[10] == 'T') text[10] = ' ';
    std::int64_t fractionTicks = 0;
    if (text.size() > 19) {
        const std::string fraction = text.substr(20);
        if (text[19] != '.' || fraction.empty() || fraction.size() > 7 ||
            fraction.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        fractionTicks = std::stoll(fraction + std::string(7 - fraction.size(), '0'));
        text.resize(19);
    }
    const std::optional<engine::DateTime> whole = engine::DateTime::Parse(text, engine::DateFormat::DateTimeSeconds);
    if (!whole) return std::nullopt;
    return whole->Add(engine::TimeSpan::FromTicks(fractionTicks));
}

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
            errno = 0;
            long n = std::strtol(v, &end, 10);
            if (*v == '\0' || *end != '\0' || errno == ERANGE || n < 0 || n > kMaxFrames) {
                std::fprintf(stderr, "petgame: --frames wants a whole number of frames from 0 to %ld, not '%s'\n",
                             kMaxFrames, v);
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
        } else if (std::strcmp(a, "--screenshot-at") == 0) {
            if (!(v = value(i, a))) return std::nullopt;
            const char* colon = std::strchr(v, ':');
            char* end = nullptr;
            errno = 0;
            const long n = colon ? std::strtol(v, &end, 10) : 0;
            if (!colon || end != colon || colon == v || errno == ERANGE || n < 1 || n > kMaxFrames || colon[1] == '\0') {
                std::fprintf(stderr, "petgame: --screenshot-at wants FRAME:FILE with a frame from 1 to %ld, not '%s'\n",
                             kMaxFrames, v);
                exitCode = 2;
                return std::nullopt;
            }
            o.shotsAt.emplace_back(n, colon + 1);
        } else if (std::strcmp(a, "--script") == 0) {
            if (!(v = value(i, a))) return std::nullopt;
            o.script = v;
        } else if (std::strcmp(a, "--host") == 0) {
            if (!(v = value(i, a))) return std::nullopt;
            o.host = v;
        } else if (std::strcmp(a, "--host-record") == 0) {
            if (!(v = value(i, a))) return std::nullopt;
            o.hostRecord = v;
        } else if (std::strcmp(a, "--clock") == 0) {
            if (!(v = value(i, a))) return std::nullopt;
            o.clockStart = ParseClockStart(v);
            if (!o.clockStart) {
                std::fprintf(stderr, "petgame: --clock wants a local time as \"yyyy-MM-dd HH:mm:ss[.fffffff]\", not '%s'\n", v);
                exitCode = 2;
                return std::nullopt;
            }
        } else if (std::strcmp(a, "--seed") == 0) {
            if (!(v = value(i, a))) return std::nullopt;
            char* end = nullptr;
            errno = 0;
            const unsigned long long n = std::strtoull(v, &end, 10);
            if (*v == '\0' || *v == '-' || *end != '\0' || errno == ERANGE || n > 0xffffffffULL) {
                std::fprintf(stderr, "petgame: --seed wants a whole number from 0 to 4294967295, not '%s'\n", v);
                exitCode = 2;
                return std::nullopt;
            }
            o.seed = std::uint32_t(n);
        } else if (std::strcmp(a, "--dump") == 0) {
            if (!(v = value(i, a))) return std::nullopt;
            o.dump = v;
        } else if (std::strcmp(a, "--page") == 0) {
            if (!(v = value(i, a))) return std::nullopt;
            o.page = v;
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

// Why a folder cannot be the persistent folder (made when missing), or empty when it can.
std::string DataFolderProblem(const fs::path& dir) {
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) return "it is a file, not a folder";
    fs::create_directories(dir, ec);
    if (ec) return "it cannot be made: " + ec.message();
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return std::string("it cannot be written: ") + std::strerror(errno);
    return {};
}

// Checks the paths the options name before anything starts, so a run never fails at its end for a
// folder that was missing from the start. Empty when all is well, else the reason.
std::string PathProblem(const Options& o) {
    std::error_code ec;
    if (!o.script.empty()) {
        if (!fs::exists(o.script, ec)) return "--script '" + o.script + "' cannot be read: it does not exist";
        if (fs::is_directory(o.script, ec)) return "--script '" + o.script + "' is a folder, not an input script";
        if (!fs::is_regular_file(o.script, ec)) return "--script '" + o.script + "' cannot be read: not a file";
    }
    auto pictureProblem = [&ec](const std::string& what, const std::string& file) -> std::string {
        if (fs::is_directory(file, ec)) return what + " is a folder; name a PNG file";
        fs::path folder = fs::path(file).parent_path();
        if (folder.empty()) folder = ".";
        if (!fs::exists(folder, ec)) return what + ": the folder '" + folder.string() + "' does not exist";
        if (!fs::is_directory(folder, ec)) return what + ": '" + folder.string() + "' is not a folder";
        if (::access(folder.c_str(), W_OK | X_OK) != 0)
            return what + ": cannot write into '" + folder.string() + "': " + std::strerror(errno);
        if (fs::exists(file, ec) && ::access(file.c_str(), W_OK) != 0) return what + " cannot be written: " + std::strerror(errno);
        return {};
    };
    if (!o.screenshot.empty()) {
        const std::string what = "--screenshot '" + o.screenshot + "'";
        if (o.frames && *o.frames == 0) return what + " needs at least one frame; --frames 0 draws none";
        if (std::string why = pictureProblem(what, o.screenshot); !why.empty()) return why;
    }
    for (const auto& [at, file] : o.shotsAt) {
        const std::string what = "--screenshot-at '" + std::to_string(at) + ":" + file + "'";
        if (o.frames && at > *o.frames) return what + " is past the run's last frame " + std::to_string(*o.frames);
        if (std::string why = pictureProblem(what, file); !why.empty()) return why;
    }
    for (const auto& [option, file] : {std::pair{"--dump", &o.dump}, std::pair{"--host-record", &o.hostRecord}}) {
        if (file->empty()) continue;
        const std::string what = std::string(option) + " '" + *file + "'";
        if (fs::is_directory(*file, ec)) return what + " is a folder; name a JSON file";
        fs::path folder = fs::path(*file).parent_path();
        if (folder.empty()) folder = ".";
        if (!fs::is_directory(folder, ec)) return what + ": the folder '" + folder.string() + "' does not exist";
    }
    if (!o.dataDir.empty()) {
        if (std::string why = DataFolderProblem(o.dataDir); !why.empty())
            return "--data '" + o.dataDir + "' cannot be the data folder: " + why;
    }
    return {};
}

// The one line a run that did not start ends with: what went wrong, where the data folder is and how
// to start afresh.
void ReportStartFailure(const std::string& what, const fs::path& dataFolder) {
    std::fprintf(stderr,
                 "petgame: %s; data folder: %s (to reset it, delete that folder: the next start installs the "
                 "shipped packages again; or start with --data DIR)\n",
                 what.c_str(), dataFolder.string().c_str());
}

// Why the game's packages cannot serve the run, or empty. Asks only managers that already live, so
// watching makes none.
std::string PackageFailure() {
    if (AssetBundleManager::Exists()) {
        if (AssetBundleManager* m = package_managers::Main(); m && m->IsFailed())
            return "the main package failed to load (" + emErrorCodeName(m->ErrorCode) + ")";
    }
    if (AssetBundleSubGameManager::Exists()) {
        if (AssetBundleSubGameManager* m = package_managers::SubGame(); m && m->IsFailed())
            return "the game's package failed to load (" + emErrorCodeName(m->ErrorCode) + ")";
    }
    return {};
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
    explicit MonotonicFrameClock(const engine::ClockSource& machine) : m_machine(machine) {}
    std::int64_t nowMicros() const override { return std::int64_t(m_machine.monotonicSeconds() * 1e6); }

private:
    const engine::ClockSource& m_machine;
};

// The host's own clock runs here, once a frame. Its messages belong to the game's application object
// "_QVLibraryRuna_", which takes them itself; while no such object lives they are logged and dropped,
// so a run shows what the phone's side said and nothing piles up.
void DrainHostMessages() {
    engine::HostLayer& host = engine::Host();
    host.Update(engine::Time::unscaledDeltaTime());
    if (engine::GameObject::Find("_QVLibraryRuna_")) return;
    for (const engine::HostMessage& m : host.TakeMessages()) {
        std::string line = std::string("petgame: host message ") + m.methodName();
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
    if (std::string why = PathProblem(*options); !why.empty()) {
        std::fprintf(stderr, "petgame: %s\n", why.c_str());
        return 2;
    }
    if (!options->dataDir.empty()) engine::Folders::SetPersistent(options->dataDir);
    const fs::path dataFolder = engine::Folders::persistent();
    if (std::string why = DataFolderProblem(dataFolder); !why.empty()) {
        ReportStartFailure("start-up failed: the data folder cannot be used (" + why + ")", dataFolder);
        return 3;
    }
    // Runs killed half-way through a state write leave their temporary files; none of them is wanted.
    engine::Files::RemoveStaleTemporaries(dataFolder);
    engine::Application::SetEditor(options->editor);

    if (!options->host.empty()) {
        engine::DesktopHostSettings hostSettings;
        if (!hostSettings.LoadFile(options->host)) {
            std::fprintf(stderr, "petgame: cannot use the host settings '%s'\n", options->host.c_str());
            return 2;
        }
        if (!hostSettings.streamingAssets.empty()) {
            std::error_code ec;
            if (!fs::is_directory(hostSettings.streamingAssets, ec)) {
                std::fprintf(stderr, "petgame: the host's streaming assets '%s' are no folder\n", hostSettings.streamingAssets.c_str());
                return 2;
            }
            engine::Folders::SetStreamingAssets(hostSettings.streamingAssets);
        }
        engine::SetHost(std::make_unique<engine::DesktopHost>(std::move(hostSettings)));
    }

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
    const bool headless = !graphics || graphics->isHeadless();
    engine::Device::SetScreen(graphics ? graphics->width() : graphicsOptions.width,
                              graphics ? graphics->height() : graphicsOptions.height, 96.0f);
    if (graphics && (!options->screenshot.empty() || !options->shotsAt.empty())) graphics->SetKeepLastFrame(true);
    const bool pictureKept = !options->screenshot.empty() || !options->shotsAt.empty();

    // Headless runs step a fixed 1/60 s frame grid, so a run is the same every time; so do scripted window
    // runs, whose input is stamped with those frames (their pacing stays the machine's). Their wall clock
    // (and a window run's with --clock) is a manual one that moves on with the frames and jumps at the
    // script's clock lines; window runs pace their frames by the machine's clock all the same.
    const std::shared_ptr<engine::ClockSource> machineClock = engine::Clock::Source();
    std::shared_ptr<engine::ManualClock> wallClock;
    if (headless || options->clockStart) {
        wallClock = std::make_shared<engine::ManualClock>();
        if (options->clockStart) {
            wallClock->SetLocalNow(*options->clockStart);
        } else {
            const std::int64_t now = machineClock->utcNowTicks();
            wallClock->SetOffsetMinutes(machineClock->OffsetAt(now).totalMinutes);
            wallClock->SetZoneName(machineClock->standardTimeZoneName());
            wallClock->SetUtcNow(engine::DateTime(now, engine::DateTimeKind::Utc));
        }
        engine::Clock::SetSource(wallClock);
    }
    auto jumpClock = [&wallClock](double seconds) {
        if (wallClock)
            wallClock->Advance(engine::TimeSpan::FromSeconds(seconds));
        else
            engine::LogWarning("petgame: the script's clock line needs a manual wall clock (--headless or --clock)");
    };
    if (options->seed) engine::Random::SeedShared(*options->seed);
    engine::ManualFrameClock clock;
    MonotonicFrameClock realClock(*machineClock);
    const bool fixedFrames = headless || script.has_value();
    engine::Engine engine(fixedFrames ? static_cast<engine::FrameClock&>(clock) : realClock);
    engine::SavePrefsOnPauseAndQuit(engine);
    engine::InputSystem& input = engine.Module<engine::InputSystem>();
    // Headless, the screen is seen only through the pictures the run writes: without any, no frame
    // is painted to it (the software rasteriser's painting was most of a start's cost), while the
    // frames still make their draw lists and cameras drawing into textures (captures) draw as ever.
    engine.Module<engine::SceneRendering>().SetScreenShown(!headless || pictureKept);
    // Focus and pause reach the game as the engine's notices and the host's background notice,
    // from the window or from a script's lines alike.
    auto focusApp = [&engine](bool focused) { engine.SendApplicationFocus(focused); };
    auto pauseApp = [&engine](bool paused) {
        engine.SendApplicationPause(paused);
        engine::Host().NotifyBackground(paused);
    };
    auto network = [](bool online) {
        engine::Device::SetReachability(online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                               : engine::NetworkReachability::NotReachable);
    };
    if (script) script->Attach(input, {focusApp, pauseApp, jumpClock, network});
    // A headless or scripted run is a test or a recording: a link the game opens is logged (the host
    // record keeps the call) instead of starting the machine's browser behind the run.
    if (headless || script) {
        engine::Application::SetUrlOpener([](const std::string& url) {
            engine::LogInfo("petgame: not opening \"" + url + "\" in a scripted or headless run");
            return true;
        });
    }
    engine.AddStageHook(engine::FrameStage::HostMessages, DrainHostMessages);
    RegisterTypes();
    engine::ProjectLayers::LoadFromResources();
    // Sound plays on the silent clock headless; a window run plays it on the device.
    if (!headless) engine.Module<engine::AudioModule>().OpenDevice();

    bool quit = false;
    std::optional<engine::SdlEventPump> pump;
    engine::SdlEventPump::Callbacks windowEvents;
    if (!headless) {
        pump.emplace(graphics->nativeWindow());
        windowEvents.quitRequested = [&] { quit = true; };
        windowEvents.visibilityChanged = pauseApp;
        windowEvents.resized = [](int w, int h) { engine::Device::SetScreen(w, h, engine::Device::dpi()); };
        windowEvents.focusChanged = focusApp;
    }

    // The run has started once its first page loaded: "Main" for the game, the demo scene for --demo.
    // With --page the run has started once that page loaded; it is asked for when "Main" has loaded and
    // no scene switch runs, as the room's own buttons ask for it.
    const std::string firstPage = options->demo ? "Demo" : !options->page.empty() ? options->page
                                                                                  : ApplicationScene::FIRST_SCENE_NAME;
    bool pageDue = false;
    long frame = 0;
    long firstPageAt = -1;
    engine.sceneLoaded.Add([&](engine::Scene& scene, engine::LoadSceneMode) {
        engine::LogInfo("petgame: scene " + scene.name() + " loaded at frame " + std::to_string(frame));
        if (firstPageAt < 0 && scene.name() == firstPage) firstPageAt = frame;
        if (!options->demo && !options->page.empty() && firstPageAt < 0 && scene.name() == ApplicationScene::FIRST_SCENE_NAME)
            pageDue = true;
    });
    if (options->demo) {
        engine.RegisterScene("Demo", BuildDemoScene);
        engine.LoadScene("Demo", engine::LoadSceneMode::Single);
    } else {
        LaunchScene::Register();
        LoadingScene::Register();
        engine.LoadScene(LaunchScene::kSceneName, engine::LoadSceneMode::Single);
    }
    long failedSince = -1; // the frame since which a package has stood failed
    bool shotFailed = false;
    // --frames counts exactly; a window goes on until it is closed; headless stops by itself.
    auto runMore = [&] {
        if (quit) return false;
        if (options->frames) return frame < *options->frames;
        if (!headless) return true;
        if (firstPageAt >= 0) return frame < firstPageAt + kFramesAfterFirstPage;
        if (failedSince >= 0) return frame < failedSince + kFramesAfterFirstPage;
        return frame < kHeadlessFrameLimit;
    };
    double nextFrameAt = machineClock->monotonicSeconds();
    // The frame time the wall clock has moved on by, from the run's start.
    const std::int64_t runStartMicros = realClock.nowMicros();
    std::int64_t wallMicros = 0;
    while (runMore()) {
        ++frame;
        if (fixedFrames) clock.Set(frame * 1000000 / 60);
        if (wallClock) {
            const std::int64_t frameMicros = fixedFrames ? clock.nowMicros() : realClock.nowMicros() - runStartMicros;
            wallClock->Advance(engine::TimeSpan::FromTicks((frameMicros - wallMicros) * 10));
            wallMicros = frameMicros;
        }
        if (!headless) {
            pump->Poll(input, windowEvents);
            if (quit) break;
        }
        engine.Frame();
        if (graphics) graphics->Present();
        for (const auto& [at, file] : options->shotsAt) {
            if (at != frame) continue;
            if (!graphics) {
                engine::LogError("petgame: no graphics context, so no screenshot of frame " + std::to_string(at));
                shotFailed = true;
            } else if (!graphics->WriteLastFramePng(file)) {
                shotFailed = true;
            }
        }
        if (engine::Application::isQuitRequested()) quit = true;
        if (pageDue && !LoadingScene::IsLoading) {
            pageDue = false;
            LoadingScene::GotoScene(options->page, "loading", 1);
        }
        if (!options->demo) {
            if (PackageFailure().empty())
                failedSince = -1;
            else if (failedSince < 0)
                failedSince = frame;
        }
        if (!headless) {
            // Pace to the target frame rate; vsync may already have waited.
            int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 60;
            nextFrameAt += 1.0 / fps;
            double now = machineClock->monotonicSeconds();
            if (nextFrameAt > now)
                std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameAt - now));
            else
                nextFrameAt = now;
        }
    }
    // The dump shows the run as its last frame left it, before the quit empties the room.
    const bool dumped = options->dump.empty() || engine::WriteSceneDump(options->dump);
    // Asked before quitting: the package managers go with the application.
    const std::string packageFailure = options->demo ? std::string() : PackageFailure();
    engine.SendApplicationQuit();
    // After the quit, which reports to the host as well.
    bool recorded = true;
    if (!options->hostRecord.empty()) {
        auto* desktop = dynamic_cast<engine::DesktopHost*>(&engine::Host());
        recorded = desktop && desktop->WriteCallRecord(options->hostRecord);
    }
    engine::LogInfo("petgame: ran " + std::to_string(frame) + " frames, " + std::to_string(engine.objectCount()) +
                    " objects alive");
    int result = 0;
    if (!options->screenshot.empty()) {
        if (!graphics) {
            engine::LogError("petgame: no graphics context, so no screenshot");
            result = 1;
        } else if (!graphics->WriteLastFramePng(options->screenshot)) {
            result = 1;
        } else {
            engine::LogInfo("petgame: wrote " + options->screenshot);
        }
    }
    for (const auto& [at, file] : options->shotsAt) {
        if (at <= frame) continue;
        engine::LogError("petgame: the run ended at frame " + std::to_string(frame) + ", before --screenshot-at " +
                         std::to_string(at) + " (" + file + ")");
        shotFailed = true;
    }
    if (!dumped || !recorded || shotFailed) result = 1;
    if (!packageFailure.empty()) {
        ReportStartFailure("start-up failed: " + packageFailure, dataFolder);
        return 3;
    }
    if (firstPageAt < 0) {
        ReportStartFailure("the game did not reach its first page \"" + firstPage + "\" within the run's " +
                               std::to_string(frame) + " frames",
                           dataFolder);
        return 3;
    }
    return result;
}
