/*
 * Answers time queries from the current Engine, turning its microsecond counts into seconds. The
 * engine is looked up on each call and nothing is cached; without one, getters return a fallback
 * and setters do nothing. During a fixed step deltaTime and timeAsDouble switch to the fixed
 * clock, while the unscaled and realtime readings do not.
 */
#include "engine/core/Time.h"

#include "engine/scene/Engine.h"

namespace engine {
namespace {
constexpr double kUs = 1e-6;
}

float Time::deltaTime() {
    Engine* e = Engine::TryCurrent();
    if (!e) return 0;
    return float((e->inFixedStep() ? e->fixedStepUs() : e->deltaUs()) * kUs);
}
float Time::unscaledDeltaTime() {
    Engine* e = Engine::TryCurrent();
    return e ? float(e->unscaledDeltaUs() * kUs) : 0.0f;
}
double Time::timeAsDouble() {
    Engine* e = Engine::TryCurrent();
    if (!e) return 0;
    return (e->inFixedStep() ? e->fixedTimeUs() : e->timeUs()) * kUs;
}
// From 16384 seconds on, neighbouring floats are about 2 ms apart, so long runs need timeAsDouble
// for fine differences.
float Time::time() { return float(timeAsDouble()); }
float Time::unscaledTime() {
    Engine* e = Engine::TryCurrent();
    return e ? float(e->unscaledTimeUs() * kUs) : 0.0f;
}
double Time::realtimeSinceStartupAsDouble() {
    Engine* e = Engine::TryCurrent();
    return e ? e->realtimeUs() * kUs : 0.0;
}
float Time::realtimeSinceStartup() { return float(realtimeSinceStartupAsDouble()); }
float Time::fixedDeltaTime() {
    Engine* e = Engine::TryCurrent();
    // The fallback is the default step, not 0, so dividing by it stays defined with no engine.
    return float(e ? e->fixedStepUs() * kUs : kDefaultFixedDeltaTime);
}
float Time::fixedTime() {
    Engine* e = Engine::TryCurrent();
    return e ? float(e->fixedTimeUs() * kUs) : 0.0f;
}
float Time::timeScale() {
    Engine* e = Engine::TryCurrent();
    return e ? e->timeScale() : 1.0f;
}
std::int64_t Time::frameCount() {
    Engine* e = Engine::TryCurrent();
    return e ? e->frameCount() : 0;
}
int Time::targetFrameRate() {
    Engine* e = Engine::TryCurrent();
    return e ? e->targetFrameRate() : -1;
}
void Time::SetTimeScale(float scale) {
    if (Engine* e = Engine::TryCurrent()) e->SetTimeScale(scale);
}
void Time::SetFixedDeltaTime(float seconds) {
    // Adding 0.5 rounds to the nearest microsecond: 0.02f is slightly below 0.02 and would
    // otherwise truncate to 19999 instead of 20000.
    if (Engine* e = Engine::TryCurrent()) e->SetFixedStepUs(std::int64_t(double(seconds) * 1e6 + 0.5));
}
void Time::SetTargetFrameRate(int fps) {
    if (Engine* e = Engine::TryCurrent()) e->SetTargetFrameRate(fps);
}

} // namespace engine
