// petgame: the game's runner. Turns the command line into options, sets up the engine and drives
// its frames. Headless runs step fixed 1/60 s frames on a manual clock, so a run is the same every
// time; a window run (the render module's backend, when present) paces frames by the real clock.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Folders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/task/Task.h"

namespace {

constexpr const char* kUsage =
    "usage: petgame [--headless] [--frames N] [--data DIR] [--screenshot FILE] [--script FILE] [--editor] "
    "[--log-level L]\n"
    "  --headless         no window; fixed 1/60 s frames\n"
    "  --frames N         stop after N frames (headless default: 60)\n"
    "  --data DIR         the persistent folder (default: the game's XDG data folder)\n"
    "  --screenshot FILE  write the last frame as PNG (needs the renderer)\n"
    "  --script FILE      feed scripted input (needs the input module)\n"
    "  --editor           behave as inside the engine's editor\n"
    "  --log-level L      lowest level on standard error: log, warning, error, exception or none\n";

struct Options {
    bool headless = false;
    std::optional<long> frames;
    std::string dataDir;
    std::string screenshot;
    std::string script;
    bool editor = false;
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

// ---- the demo scene (until the game's start path exists) --------------------------------------

class Spinner : public engine::Component {
public:
    explicit Spinner(float degreesPerSecond) : m_speed(degreesPerSecond) {}

protected:
    void Start() override { StartCoroutine(Pulse()); }
    void Update() override { transform()->Rotate({0, 0, m_speed * engine::Time::deltaTime()}); }

private:
    engine::Task Pulse() {
        for (;;) {
            transform()->SetLocalScale({1.2f, 1.2f, 1});
            co_await engine::WaitForSeconds(0.5f);
            transform()->SetLocalScale({1, 1, 1});
            co_await engine::WaitForSeconds(0.5f);
        }
    }
    float m_speed;
};

void BuildDemo(engine::Scene& scene) {
    engine::GameObject* room = scene.CreateObject("Room");
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* pet = engine::GameObject::Create("Pet" + std::to_string(i), room);
        pet->transform()->SetLocalPosition({float(i) * 2.0f - 2.0f, 0, 0});
        pet->AddComponent<Spinner>(90.0f * float(i + 1));
    }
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

    // The window backend (SDL2 + OpenGL) plugs in here once the render module offers one: it would
    // own a MonotonicFrameClock-driven loop and the Render stage. Until then every run is headless.
    bool headless = true;
    if (!options->headless) engine::LogInfo("petgame: no window backend yet; running headless");
    if (!options->screenshot.empty()) engine::LogWarning("petgame: --screenshot needs the renderer; no picture written");
    if (!options->script.empty()) engine::LogWarning("petgame: --script needs the input module; the script is ignored");

    const long frames = options->frames.value_or(60);
    engine::ManualFrameClock clock;
    MonotonicFrameClock realClock;
    engine::Engine engine(headless ? static_cast<engine::FrameClock&>(clock) : realClock);
    engine.RegisterScene("Demo", BuildDemo);
    engine.LoadScene("Demo", engine::LoadSceneMode::Single);
    for (long frame = 1; frame <= frames; ++frame) {
        clock.Set(frame * 1000000 / 60);
        engine.Frame();
    }
    engine.SendApplicationQuit();
    engine::LogInfo("petgame: ran " + std::to_string(frames) + " frames, " + std::to_string(engine.objectCount()) +
                    " objects alive");
    return 0;
}
