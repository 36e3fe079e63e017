#pragma once
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenTarget.h"

#include <memory>
#include <string>

namespace engine {

class TweenManager;
class Tween;

// A reference to a tween or sequence in a manager: {manager, handle}. Copies refer to the same tween.
// Once the tween has left the manager (killed, completed with auto-kill, target gone), or the manager
// itself is gone, every call does nothing and queries answer defaults. Every operation is
// safe inside tween callbacks, on the tween itself too; position jumps (Complete, Goto, Restart,
// Rewind) asked from inside the tween's own callbacks happen right after its step.
class TweenRef {
public:
    TweenRef() = default;

    TweenHandle handle() const { return m_handle; }
    // Still in the manager (a tween inside a live sequence counts).
    bool isActive() const;
    bool isPlaying() const;
    bool isComplete() const;
    bool isBackwards() const;
    // Length of one pass, or of all passes (infinity for endless loops); the delay is not included.
    double Duration(bool includeLoops = true) const;
    // Time played so far (within the current pass, or across passes), delay excluded.
    double Elapsed(bool includeLoops = true) const;
    int completedLoops() const;

    // Control. A tween inside a sequence is driven by the sequence and ignores these.
    void Play() const;
    void Pause() const;
    void TogglePause() const;
    void PlayBackwards() const;
    void PlayForward() const;
    // Back to the start and playing forward (the delay again unless includeDelay is false).
    void Restart(bool includeDelay = true) const;
    // Back to the start, paused; raises on-rewind.
    void Rewind(bool includeDelay = true) const;
    // Jumps to the end and raises on-complete (endless loops: the end of the current pass).
    void Complete() const;
    // Jumps to `time` (delay excluded, across passes) without callbacks; plays on when andPlay.
    void Goto(double time, bool andPlay = false) const;
    // Removes the tween from its manager; raises on-kill once. complete: first as Complete().
    void Kill(bool complete = false) const;

protected:
    TweenRef(TweenManager* manager, TweenHandle handle);
    std::shared_ptr<detail::TweenCore> Core() const;
    // Settings may change until the first tween stage that sees the tween; later changes are ignored.
    detail::TweenCore* Settable() const;
    void Reprime() const;

    void DoSetId(std::string id) const;
    void DoSetTarget(TweenTarget target) const;
    void DoSetDelay(double seconds) const;
    void DoSetEase(Ease ease, float overshootOrAmplitude, float period) const;
    void DoSetEase(EaseFunction ease) const;
    void DoSetLoops(int loops, LoopType type) const;
    void DoSetAutoKill(bool autoKill) const;
    void DoSetUpdate(bool unscaledTime) const;
    void DoSetCallback(TweenCallback detail::TweenCore::*slot, TweenCallback cb) const;

    TweenManager* m_manager = nullptr;
    std::weak_ptr<void> m_managerAlive; // expires with the manager, so late kills at teardown are harmless
    TweenHandle m_handle;

    friend class TweenManager;
    friend class Sequence;
};

// Chainable settings shared by tweens and sequences; each answers the same reference for chaining.
template <class Self>
class TweenChain : public TweenRef {
public:
    TweenChain() = default;
    // Several tweens may share one id; kill them all by it.
    Self& SetId(std::string id) {
        DoSetId(std::move(id));
        return self();
    }
    Self& SetTarget(TweenTarget target) {
        DoSetTarget(std::move(target));
        return self();
    }
    Self& SetDelay(double seconds) {
        DoSetDelay(seconds);
        return self();
    }
    Self& SetEase(Ease ease) {
        DoSetEase(ease, kDefaultOvershoot, 0.0f);
        return self();
    }
    Self& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f) {
        DoSetEase(ease, overshootOrAmplitude, period);
        return self();
    }
    Self& SetEase(EaseFunction ease) {
        DoSetEase(std::move(ease));
        return self();
    }
    // The curve is copied; it is read over [0, 1].
    Self& SetEase(const AnimationCurve& curve) {
        DoSetEase([curve](float t) { return curve.Evaluate(t); });
        return self();
    }
    // loops -1: endless. Inside a sequence an endless tween plays once.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        DoSetLoops(loops, type);
        return self();
    }
    // Off: the tween stays in the manager when it completes (it can be played again or backwards).
    Self& SetAutoKill(bool autoKill) {
        DoSetAutoKill(autoKill);
        return self();
    }
    // On: steps by the unscaled frame time.
    Self& SetUpdate(bool unscaledTime) {
        DoSetUpdate(unscaledTime);
        return self();
    }
    Self& OnStart(TweenCallback cb) {
        DoSetCallback(&detail::TweenCore::onStart, std::move(cb));
        return self();
    }
    Self& OnUpdate(TweenCallback cb) {
        DoSetCallback(&detail::TweenCore::onUpdate, std::move(cb));
        return self();
    }
    Self& OnStepComplete(TweenCallback cb) {
        DoSetCallback(&detail::TweenCore::onStepComplete, std::move(cb));
        return self();
    }
    // Raised when the end is reached (playing, Complete, or a kill that completes), before on-kill.
    Self& OnComplete(TweenCallback cb) {
        DoSetCallback(&detail::TweenCore::onComplete, std::move(cb));
        return self();
    }
    // Raised exactly once when the tween leaves the manager, for whatever reason.
    Self& OnKill(TweenCallback cb) {
        DoSetCallback(&detail::TweenCore::onKill, std::move(cb));
        return self();
    }
    // Raised by Rewind and when playing backwards reaches the start.
    Self& OnRewind(TweenCallback cb) {
        DoSetCallback(&detail::TweenCore::onRewind, std::move(cb));
        return self();
    }

protected:
    TweenChain(TweenManager* manager, TweenHandle handle) : TweenRef(manager, handle) {}

private:
    Self& self() { return static_cast<Self&>(*this); }
};

// A value tween (or punch/shake) made by TweenManager.
class Tween final : public TweenChain<Tween> {
public:
    Tween() = default;
    // The end value given is a change added to the start value read when the tween starts.
    Tween& SetRelative(bool relative = true);
    // Plays from the given value to the current one; the given value is written at once.
    // relative: the given value is added to the current one.
    Tween& From(bool relative = false);
    // Writes only its change each step, so several blendable tweens of one value add up.
    Tween& SetBlendable(bool blendable = true);

private:
    Tween(TweenManager* manager, TweenHandle handle) : TweenChain(manager, handle) {}
    friend class TweenManager;
    friend class Sequence;
};

// A timeline of tweens, intervals and callbacks made by TweenManager::NewSequence. Items may be added
// until the sequence is first stepped; an added tween belongs to the sequence from then on.
// A whole-sequence ease (default Linear) bends the sequence's own time.
class Sequence final : public TweenChain<Sequence> {
public:
    Sequence() = default;
    Sequence& Append(const TweenRef& tween);
    // Starts together with the last appended tween (or at the start when none yet).
    Sequence& Join(const TweenRef& tween);
    Sequence& Insert(double atTime, const TweenRef& tween);
    Sequence& Prepend(const TweenRef& tween);
    Sequence& AppendInterval(double seconds);
    Sequence& PrependInterval(double seconds);
    Sequence& AppendCallback(TweenCallback cb);
    Sequence& InsertCallback(double atTime, TweenCallback cb);
    Sequence& PrependCallback(TweenCallback cb);

private:
    Sequence(TweenManager* manager, TweenHandle handle) : TweenChain(manager, handle) {}
    enum class Place {
        Append,
        Join,
        Insert,
        Prepend
    };
    void Add(Place place, double atTime, const TweenRef& tween);
    friend class TweenManager;
};

} // namespace engine
