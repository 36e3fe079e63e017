#pragma once
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/MutableList.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenCore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// The scene's tweens: made here, stepped once a frame from the frame loop's tween stage, killed by
// handle, id or target. Main thread only.
//
// Timing: a tween counts no time in the tween stage of the frame it was made in (or resumed in), so
// a 1 s tween made during frame F completes in the stage of frame F + 60 at 60 frames a second, and
// a tween made inside a tween callback starts counting from the next frame. A lone tween with no
// delay and no length writes its end value at creation and raises its callbacks in the next stage;
// sequences never complete synchronously.
//
// Callbacks: on-complete only when the end is reached (playing, Complete, a completing kill), then
// on-kill; on-kill exactly once whenever a tween leaves the manager (auto-kill, any kill, target
// gone, KillAll on unload). Callbacks may kill, complete or start tweens, their own and the same id
// included.
class TweenManager {
public:
    TweenManager();
    // Drops the remaining tweens without callbacks; call KillAll() first when kill actions must run.
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Value tweens through a getter and a setter, from the value read when the tween starts to
    // endValue. The manager owns the tween; the returned reference is for settings and control.
    // Safe inside callbacks.
    Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, double duration);
    Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue, double duration);
    Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue, double duration);
    Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, double duration);
    // Shortest-path rotation (slerp). For turns beyond 360° tween Euler angles as a Vector3.
    Tween To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Quaternion endValue,
             double duration);

    // A damped swing along `punch` that ends exactly at the start value (model: Oscillation.h).
    Tween Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch, double duration,
                int vibrato = 10, float elasticity = 1.0f);
    // A random shake within `strength` per axis that ends exactly at the start value (model:
    // Oscillation.h); the path is drawn from the manager's seeded generator when the shake is made.
    Tween Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 strength,
                double duration, int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);

    // An empty sequence; fill it before the next tween stage. Safe inside callbacks.
    Sequence NewSequence();
    // A sequence of an interval and a call of `action`; the action does not run when the sequence is
    // killed first. An empty id leaves the sequence without one.
    Sequence DelayedCall(double delay, TweenCallback action, std::string id = {});

    // Kills (answers how many left the manager). complete: each is completed first (its own on-complete
    // runs; callbacks inside a sequence do not). Safe inside callbacks; tweens started by on-kill stay.
    bool Kill(TweenHandle handle, bool complete = false);
    int Kill(const std::string& id, bool complete = false);
    int KillTarget(std::uint64_t targetKey, bool complete = false);
    int KillAll(bool complete = false);
    // Control of every tween with an id (answers how many). Safe inside callbacks.
    int Complete(const std::string& id);
    int Pause(const std::string& id);
    int Play(const std::string& id);
    int Restart(const std::string& id, bool includeDelay = true);

    bool IsTweening(const std::string& id, bool alsoCheckPlaying = false) const;
    bool IsTweeningTarget(std::uint64_t targetKey, bool alsoCheckPlaying = false) const;
    // Tweens and sequences in the manager (tweens inside sequences not counted).
    std::size_t activeCount() const { return m_live; }

    // The tween stage: steps every playing tween by scaledDt (or unscaledDt for tweens set to
    // unscaled time). Tweens made during the stage join from the next one. Not re-entrant.
    void Update(double scaledDt, double unscaledDt);

    // Seeds the generator that shakes draw their paths from.
    void SetRandomSeed(std::uint32_t seed) { m_rng.seed(seed); }

private:
    friend class TweenRef;
    friend class Sequence;
    friend class Tween;
    using CorePtr = std::shared_ptr<detail::TweenCore>;

    template <class T>
    Tween MakeValue(std::function<T()> getter, std::function<void(T)> setter, T endValue, double duration);
    Tween Register(CorePtr core);
    CorePtr Resolve(TweenHandle handle) const;
    std::uint64_t StageFrameForNow() const { return m_inStage ? m_frame : m_frame + 1; }

    void Step(const CorePtr& t, double dt);
    void RunPending(const CorePtr& t);
    void AfterMove(const CorePtr& t);
    void Prime(detail::TweenCore& t);
    void Reprime(detail::TweenCore& t);

    bool KillCore(const CorePtr& t, bool complete);
    void CompleteCore(const CorePtr& t, bool autoKillAfter = true);
    void GotoCore(const CorePtr& t, double time, bool andPlay);
    void RestartCore(const CorePtr& t, bool includeDelay);
    void RewindCore(const CorePtr& t, bool includeDelay);
    void PlayCore(detail::TweenCore& t);
    void PlayBackwardsCore(detail::TweenCore& t);
    void PlayForwardCore(detail::TweenCore& t);
    bool Adopt(detail::TweenCore& sequence, const CorePtr& child);

    template <class Pred>
    std::vector<CorePtr> Collect(Pred&& pred);
    // Tweens by id and by target key, so kills and queries by either look at their own tweens
    // only. Entries leave with the tween's handle.
    void IndexId(detail::TweenCore& t, std::string id);
    void IndexTarget(detail::TweenCore& t, TweenTarget target);
    template <class Key>
    static void Unindex(std::unordered_map<Key, std::vector<TweenHandle>>& index, const Key& key, TweenHandle h);
    template <class Key>
    std::vector<CorePtr> CollectIndexed(const std::unordered_map<Key, std::vector<TweenHandle>>& index, const Key& key) const;
    std::vector<CorePtr> WithId(const std::string& id) const;
    std::vector<CorePtr> WithTarget(std::uint64_t key) const;
    void EraseHandles(detail::TweenCore& t);
    void FireKills(detail::TweenCore& t);
    void Compact();

    MutableList<CorePtr> m_list;
    SlotMap<TweenTag, CorePtr> m_handles;
    std::unordered_map<std::string, std::vector<TweenHandle>> m_byId;
    std::unordered_map<std::uint64_t, std::vector<TweenHandle>> m_byTarget;
    std::size_t m_live = 0;
    std::uint64_t m_frame = 0;
    bool m_inStage = false;
    bool m_needsCompact = false;
    std::mt19937 m_rng{0x7EE7u};
    std::shared_ptr<void> m_anchor = std::make_shared<int>(0); // Tween references watch it expire
};

} // namespace engine
