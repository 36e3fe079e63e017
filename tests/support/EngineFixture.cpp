/*
 * Gives each test a fresh engine whose time moves by computed steps. SetUp starts the log capture,
 * points the shared folders, wall clock and random seed at test values, and then builds the engine
 * on m_clock. Step sets the time and runs a frame; Advance and StepUntil repeat it. TearDown puts
 * the shared services back once the engine is gone.
 */
#include "EngineFixture.h"

#include <chrono>
#include <thread>

#include "engine/EngineTypes.h"
#include "engine/core/Random.h"
#include "engine/platform/Folders.h"
#include "engine/scene/LayerMask.h"

namespace testsupport {

void EngineFixture::SetUp() {
    m_listener = engine::Log::AddListener([this](const engine::LogMessage& m) { m_logs.push_back(m); });
    engine::LayerMask::ResetNames();
    m_folders = std::make_unique<TempDir>("petgame-fixture");
    engine::Folders::SetPersistent(m_folders->Path() / "persistent");
    engine::Folders::SetTemporaryCache(m_folders->Path() / "cache");
    m_wallClock = engine::Clock::UseManual();
    engine::Random::SeedShared(kRandomSeed);
    m_clock.Set(0);
    m_engine = std::make_unique<engine::Engine>(m_clock);
    engine::RegisterEngineTypes();
}

void EngineFixture::TearDown() {
    m_engine->Shutdown();
    // Read between Shutdown and reset, because the counts come from the engine object itself.
    for (auto& [what, count] : m_engine->liveCounts()) EXPECT_EQ(count, 0u) << what << " left alive after shutdown";
    m_engine.reset();
    engine::Log::RemoveListener(m_listener);
    engine::Clock::SetSource(nullptr);
    engine::Folders::ResetToDefaults();
    m_folders.reset();
    // Checked last, so an error logged during shutdown fails the test too.
    if (failOnErrorLogs) {
        for (auto& m : m_logs) {
            EXPECT_TRUE(m.type != engine::LogType::Error && m.type != engine::LogType::Exception)
                << "unexpected " << engine::LogTypeName(m.type) << ": " << m.condition << " " << m.stackTrace;
        }
    }
}

void EngineFixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        ++m_gridFrame;
        // Computed from the frame index, so rounding never adds up: at 60 fps frame 3 starts at
        // 50000, where adding 16666 three times gives 49998.
        m_clock.Set(m_gridStartUs + m_gridFrame * 1000000 / m_fps);
        BeforeFrame();
        m_engine->Frame();
        AfterFrame();
    }
}

void EngineFixture::Advance(double seconds) {
    const std::int64_t until = m_clock.nowMicros() + std::int64_t(seconds * 1e6 + 0.5);
    while (m_clock.nowMicros() < until) Step();
}

bool EngineFixture::StepUntil(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const std::int64_t gameUntil = m_clock.nowMicros() + std::int64_t(seconds * 1e6);
    while (!done() && (std::chrono::steady_clock::now() < until || m_clock.nowMicros() < gameUntil)) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

void EngineFixture::SetFrameRate(int fps) {
    m_fps = fps > 0 ? fps : kDefaultFrameRate;
    // Starting again from now keeps time from jumping: with the old grid, frame 61 after one
    // second at 60 fps would land past 2 s at 30 fps.
    m_gridStartUs = m_clock.nowMicros();
    m_gridFrame = 0;
}

int EngineFixture::CountLogs(engine::LogType type, std::string_view text) const {
    int n = 0;
    for (auto& m : m_logs)
        if (m.type == type && (text.empty() || m.condition.find(text) != std::string::npos || m.stackTrace.find(text) != std::string::npos)) ++n;
    return n;
}

} // namespace testsupport
