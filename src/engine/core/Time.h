#pragma once
#include <cstdint>

namespace engine {

// Where the engine gets "now" for its frames. The host hands in a monotonic clock; tests and headless
// runs hand in a ManualFrameClock they advance themselves. Microseconds, so fixed steps add up exactly.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    virtual std::int64_t nowMicros() const = 0;
};

// A clock that only moves when told to. Main thread only.
class ManualFrameClock final : public FrameClock {
public:
    std::int64_t nowMicros() const override { return m_now; }
    void Set(std::int64_t micros) { m_now = micros; }
    void Advance(std::int64_t micros) { m_now += micros; }

private:
    std::int64_t m_now = 0;
};

// The frame's time as game code reads it. Values belong to the current engine and change once per
// frame (deltaTime reads the fixed step inside fixed updates). Safe anywhere on the main thread;
// with no engine running every value reads 0 (time scale 1).
struct Time {
    static constexpr double kDefaultFixedDeltaTime = 0.02;
    // Longest frame the game clock advances by; a stall (debugger, window drag) does not fast-forward play.
    static constexpr double kMaximumDeltaTime = 1.0 / 3.0;

    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static double timeAsDouble();
    static double realtimeSinceStartupAsDouble();
    static float fixedDeltaTime();
    static float fixedTime();
    static float timeScale();
    static std::int64_t frameCount();
    static int targetFrameRate();

    // Scales game time (frame delta, game time, scaled waits, tweens). Negative values are clamped to 0.
    static void SetTimeScale(float scale);
    static void SetFixedDeltaTime(float seconds);
    // Only stored here; the host paces its frames by it (-1: as fast as the display allows).
    static void SetTargetFrameRate(int fps);
};

} // namespace engine
