#pragma once
// For benchmarks on the built packages: a fresh engine on a manual clock with every registered type, the
// packages installed on a persistent folder of its own and launched, as the game's launch does it. The
// log stays off standard error (the figures are not about it). Header only: link `game`.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "GameTypes.h"
#include "app_frame/AppFrameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "foundation/FoundationTypes.h"
#include "support/ShippedContentFixture.h"

namespace testsupport {

struct ShippedBenchEngine {
    engine::ManualFrameClock clock;
    engine::Engine engine{clock};
    std::filesystem::path root;
    std::int64_t frame = 0;
    // The packages installed and launched.
    bool ready = false;

    // `content` is the built content folder (PETGAME_CONTENT_DIR overrides it); `beforeLaunch` runs once
    // the folders and preferences are set.
    ShippedBenchEngine(const std::filesystem::path& content, const std::string& name,
                       const std::function<void()>& beforeLaunch = {})
        : root(std::filesystem::temp_directory_path() / ("petgame-" + name + "-bench-" + std::to_string(::getpid()))) {
        engine::Log::SetStderrEnabled(false);
        engine::RegisterEngineTypes();
        RegisterFoundationTypes();
        RegisterAppFrameTypes();
        RegisterGameTypes();
        const char* env = std::getenv("PETGAME_CONTENT_DIR");
        std::filesystem::remove_all(root);
        UseShippedContent(env ? std::filesystem::path(env) : content, root);
        if (beforeLaunch) beforeLaunch();
        ready = StartShippedPackages([this] { Frame(); }, 100000);
    }
    ~ShippedBenchEngine() {
        StopShippedContent();
        engine.Shutdown();
        ForgetShippedContent();
        std::filesystem::remove_all(root);
    }
    ShippedBenchEngine(const ShippedBenchEngine&) = delete;
    ShippedBenchEngine& operator=(const ShippedBenchEngine&) = delete;

    void Frame() {
        clock.Set(++frame * 1000000 / 60);
        engine.Frame();
    }
};

} // namespace testsupport
