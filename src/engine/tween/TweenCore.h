#pragma once
#include "engine/core/Handle.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTarget.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <string>

namespace engine {

struct TweenTag;
using TweenHandle = Handle<TweenTag>;
using TweenCallback = std::function<void()>;

// How a tween repeats: from the start again, back and forth, or (value tweens) each pass continuing
// from where the last ended. Sequences treat Incremental as Restart.
enum class LoopType {
    Restart,
    Yoyo,
    Incremental
};

class TweenManager;

namespace detail {

class SequenceCore;

// Runs a game callback; an exception is logged with its origin and goes no further, so one faulty
// callback cannot leave a tween half-stepped.
void SafeCall(const TweenCallback& cb);

// Times closer than this count as equal, so sums of frame steps land exactly on durations and loop
// boundaries (60 steps of 1/60 s complete a 1 s tween on the 60th step).
inline constexpr double kTimeEpsilon = 1e-6;

// The timeline shared by value tweens and sequences: delay, loops, direction, ease and callbacks.
// Owned by the manager (shared_ptr in its active list) or by the sequence it was added to. Game code
// reaches it only through Tween and Sequence.
class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Settings (changed through Tween before the tween starts).
    std::string id;
    TweenTarget target;
    double delay = 0.0;
    double duration = 0.0; // one pass
    int loops = 1; // -1: endless
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    float overshoot = kDefaultOvershoot;
    float period = 0.0f;
    EaseFunction customEase;
    bool autoKill = true;
    bool unscaledTime = false;
    TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill, onRewind;

    // State.
    TweenManager* manager = nullptr;
    TweenHandle handle;
    std::uint64_t listId = 0;
    TweenCore* parent = nullptr; // the sequence holding this one
    double position = 0.0; // time into the loops, delay excluded
    double delayElapsed = 0.0;
    std::uint64_t resumeFrame = 0; // the tween stage that counts no time for it (creation or resume)
    bool valuesCaptured = false; // start values read
    bool startFired = false;
    bool stepped = false; // seen by a tween stage: settings are fixed from now on
    bool primed = false; // a value was written at creation (zero length, or a from tween)
    bool playing = true;
    bool backwards = false;
    bool complete = false;
    bool killed = false;
    bool targetLost = false; // a tween inside found its target gone: the whole tween ends silently
    bool failed = false; // a getter or setter threw: the whole tween ends (on-kill only)
    int busy = 0; // inside its own step: position jumps asked by callbacks wait
    // A position jump asked for while busy, done once the step returns (see TweenManager).
    int pendingOp = 0;
    double pendingPosition = 0.0;
    bool pendingFlag = false;
    bool pendingKill = false;

    virtual bool isSequence() const { return false; }
    // From tweens show their start value as soon as they are made.
    virtual bool isFrom() const { return false; }
    // Value-tween options; other kinds ignore them.
    virtual void SetRelativeOption(bool) {}
    virtual void SetFromOption(bool /*relative*/) {}
    virtual void SetBlendableOption(bool) {}

    double fullDuration() const {
        if (duration <= 0.0) return 0.0;
        if (loops < 0) return std::numeric_limits<double>::infinity();
        return duration * double(loops);
    }
    int completedLoops() const;
    TweenCore& Root() {
        TweenCore* t = this;
        while (t->parent) t = t->parent;
        return *t;
    }
    bool RootKilled() { return Root().killed; }

    // Moves the playhead to `target` (clamped to the loops) and renders, crossing loop boundaries one
    // by one. With `callbacks`, raises on-start, step-complete, update and complete on the way.
    void MoveTo(double target, bool forward, bool callbacks);
    // Reads the start values (first render, or at creation for zero-length and from tweens).
    void CaptureValues() {
        if (!valuesCaptured) {
            valuesCaptured = true;
            Capture();
        }
    }
    // Forgets a value written at creation: restores the start and reads it again later.
    virtual void Unprime() {}
    // Writes the value of pass `loop` at progress u of that pass (ease not yet applied).
    virtual void Render(int loop, double u, bool forward, bool callbacks) = 0;

protected:
    virtual void Capture() {}
    // Called when the playhead crosses from one pass into the next (`forward`) or the previous one.
    virtual void WrapLoop(bool /*forward*/) {}
    float Eased(float u) const {
        if (customEase) return customEase(u);
        return EvaluateEase(ease, u, overshoot, period);
    }
    // Raises cb; false when the tween (or the sequence holding it) was killed or failed meanwhile.
    bool Fire(const TweenCallback& cb) {
        if (Root().failed) return false;
        if (cb) SafeCall(cb);
        return !RootKilled() && !Root().failed;
    }
    // For Render: true when the target is gone (or a getter or setter failed), and then the whole
    // tween is to end silently.
    bool TargetLost() {
        if (Root().failed) return true;
        if (!target.gone()) return false;
        Root().targetLost = true;
        return true;
    }
    // Runs a getter or setter call; one that throws ends the whole tween with one log line (the
    // other tweens go on). False when it threw.
    template <class F>
    bool Access(const char* what, F&& f) {
        try {
            f();
            return true;
        } catch (const std::exception& e) {
            Fail(what, e.what());
        } catch (...) {
            Fail(what, "unknown exception");
        }
        return false;
    }
    void Fail(const char* what, const char* message);
};

} // namespace detail
} // namespace engine
