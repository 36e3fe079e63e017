#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "support/TempDir.h"

namespace testsupport {

// A fresh engine per test on a manual clock: every Step() is one frame of exactly 1/60 s (frame k
// starts at k * 1e6 / 60 microseconds, so whole seconds land exactly). The wall clock (local and UTC
// now) is a ManualClock the test sets; the shared random generator has a fixed seed. Log lines are
// captured. Every engine component type is registered for templates. The persistent and cache folders
// start in a fresh temporary folder, so nothing a test saves reaches the player's own. At
// teardown the engine shuts down and the fixture checks that nothing it or a module counts is left
// alive (objects, components, tasks, invokes, and whatever modules report through AddLiveCounter).
class EngineFixture : public ::testing::Test {
protected:
    static constexpr int kDefaultFrameRate = 60;
    static constexpr std::uint32_t kRandomSeed = 12345;

    void SetUp() override;
    void TearDown() override;

    engine::Engine& engine() { return *m_engine; }
    engine::ManualFrameClock& clock() { return m_clock; }
    // The wall clock Clock::now()/UtcNow() read during the test.
    engine::ManualClock& wallClock() { return *m_wallClock; }

    // Runs `frames` frames of the fixed frame step.
    void Step(int frames = 1);
    // Runs frames until at least `seconds` of clock time have passed since now.
    void Advance(double seconds);
    // Steps frames until `done` holds or both `seconds` of real time and `seconds` of frame time have
    // passed; answers `done()`. For work that ends on another thread (the HTTP worker, file tasks): a
    // frame count is no bound there, since an optimised build runs thousands of frames in a few
    // milliseconds, and real time alone is none either, since a loaded machine may run only a few
    // hundred frames in it.
    bool StepUntil(const std::function<bool()>& done, double seconds = 10);
    // Frames per second for the following Steps (the frame grid restarts from now).
    void SetFrameRate(int fps);
    // Run around every frame that Step runs, with the clock already at the frame's time (fixtures that
    // watch a peer publish the frame here).
    virtual void BeforeFrame() {}
    virtual void AfterFrame() {}

    // Captured log lines (all types), oldest first.
    const std::vector<engine::LogMessage>& logs() const { return m_logs; }
    void ClearLogs() { m_logs.clear(); }
    // Lines of this type containing `text`.
    int CountLogs(engine::LogType type, std::string_view text = {}) const;
    // Set false in a test that leaves error lines on purpose; otherwise any Error or Exception line
    // fails the test at teardown.
    bool failOnErrorLogs = true;

private:
    engine::ManualFrameClock m_clock;
    std::shared_ptr<engine::ManualClock> m_wallClock;
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<TempDir> m_folders;
    std::vector<engine::LogMessage> m_logs;
    engine::Log::ListenerId m_listener = 0;
    int m_fps = kDefaultFrameRate;
    std::int64_t m_gridStartUs = 0;
    std::int64_t m_gridFrame = 0;
};

} // namespace testsupport
