/*
 * Keeps the tweens, advances them once per stage and carries out kills, jumps and lookups.
 * Registering puts a core in the handle map, through which references resolve, and in the list
 * that Update walks; an adopted child leaves that list while its handle stays valid. Jumps asked
 * for during a tween's step wait in its core until the busy count is back at 0. A kill marks and
 * unindexes the tween and raises on-kill, and Compact drops the list entry once no walk is
 * running. Lookups by id or target return copied lists, so callbacks may change the indexes
 * meanwhile.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/Log.h"
#include "engine/tween/Oscillation.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/ValueTweener.h"

#include <algorithm>

namespace engine {

using detail::OffsetTweener;
using detail::SequenceCore;
using detail::TweenCore;
using detail::ValueTweener;

namespace {
// Values of TweenCore::pendingOp; kNoOp must stay 0, which is that field's initial value.
enum PendingOp {
    kNoOp = 0,
    kCompleteOp,
    kGotoOp,
    kRestartOp,
    kRewindOp
};

// Lengths below the time tolerance (or not numbers, from bad data) are zero: an endless tween of a
// microsecond would otherwise cross a million passes a frame.
double Length(double seconds) { return seconds >= detail::kTimeEpsilon ? seconds : 0.0; }
} // namespace

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() = default;

// ---- making tweens -----------------------------------------------------------------------------

Tween TweenManager::Register(CorePtr core) {
    core->manager = this;
    // Update counts no time for the tween until m_frame has passed this value.
    core->resumeFrame = StageFrameForNow();
    core->handle = m_handles.Insert(core);
    core->listId = m_list.Add(core);
    // m_live counts roots only: Adopt and KillCore each take one off.
    ++m_live;
    return Tween(this, core->handle);
}

template <class T>
Tween TweenManager::MakeValue(std::function<T()> getter, std::function<void(T)> setter, T endValue, double duration) {
    auto core = std::make_shared<ValueTweener<T>>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->endValue = endValue;
    core->duration = Length(duration);
    Tween ref = Register(core);
    // A zero-length tween already writes its end value here. Settings chained on later that affect
    // this go through Reprime, which decides again.
    Prime(*core);
    return ref;
}

Tween TweenManager::To(std::function<float()> g, std::function<void(float)> s, float end, double duration) {
    return MakeValue<float>(std::move(g), std::move(s), end, duration);
}
Tween TweenManager::To(std::function<Vector2()> g, std::function<void(Vector2)> s, Vector2 end, double duration) {
    return MakeValue<Vector2>(std::move(g), std::move(s), end, duration);
}
Tween TweenManager::To(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 end, double duration) {
    return MakeValue<Vector3>(std::move(g), std::move(s), end, duration);
}
Tween TweenManager::To(std::function<Color()> g, std::function<void(Color)> s, Color end, double duration) {
    return MakeValue<Color>(std::move(g), std::move(s), end, duration);
}
Tween TweenManager::To(std::function<Quaternion()> g, std::function<void(Quaternion)> s, Quaternion end,
                       double duration) {
    return MakeValue<Quaternion>(std::move(g), std::move(s), end, duration);
}

Tween TweenManager::Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch,
                          double duration, int vibrato, float elasticity) {
    auto core = std::make_shared<OffsetTweener>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->duration = Length(duration);
    core->offset = [punch, vibrato, elasticity](float u) { return PunchOffset(punch, u, vibrato, elasticity); };
    Tween ref = Register(core);
    Prime(*core);
    return ref;
}

Tween TweenManager::Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 strength,
                          double duration, int vibrato, float randomness, bool fadeOut) {
    auto core = std::make_shared<OffsetTweener>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->duration = Length(duration);
    // The waypoints are drawn from m_rng once and kept in the function, so loops and restarts
    // follow the same path.
    core->offset = [path = ShakeWaypoints(strength, duration, vibrato, randomness, fadeOut, m_rng)](float u) {
        return ShakeOffset(path, u);
    };
    Tween ref = Register(core);
    Prime(*core);
    return ref;
}

Sequence TweenManager::NewSequence() {
    Tween ref = Register(std::make_shared<SequenceCore>());
    return Sequence(this, ref.handle());
}

Sequence TweenManager::DelayedCall(double delay, TweenCallback action, std::string id) {
    Sequence s = NewSequence();
    // The wait is an interval and not a delay, so it is part of Duration() and Restart(false)
    // still waits it out. With a delay of 2 the callback sits at 2, the end of the sequence.
    s.AppendInterval(delay);
    if (action) s.AppendCallback(std::move(action));
    if (!id.empty()) s.SetId(std::move(id));
    return s;
}

TweenManager::CorePtr TweenManager::Resolve(TweenHandle handle) const {
    const CorePtr* p = m_handles.Get(handle);
    return p ? *p : nullptr;
}

void TweenManager::Prime(TweenCore& t) {
    if (t.parent || t.stepped || t.isSequence()) return;
    // With nothing to wait for, the end value is written at once. No callback is raised and
    // `complete` stays false, so the first step still raises on-start through on-complete.
    if (t.delay <= 0.0 && t.duration <= 0.0) {
        t.CaptureValues();
        // Renders the last pass: index 2 for 3 loops, 0 for an endless tween.
        t.Render(std::max(1, t.loops) - 1, 1.0, true, false);
        t.primed = true;
    } else if (t.isFrom()) {
        t.CaptureValues();
        t.Render(0, 0.0, true, false);
        t.primed = true;
    }
}

void TweenManager::Reprime(TweenCore& t) {
    if (t.stepped || t.parent) return;
    // Comes first so that a value written early is withdrawn even when the new settings no longer
    // call for one, as after SetDelay on a zero-length tween.
    t.Unprime();
    Prime(t);
}

bool TweenManager::Adopt(TweenCore& sequence, const CorePtr& child) {
    if (child->killed || child->parent || child->stepped || child->manager != this) return false;
    // Walks up from the sequence, so neither the sequence itself nor one that contains it can
    // become its child.
    for (TweenCore* p = &sequence; p; p = p->parent)
        if (p == child.get()) return false;
    child->Unprime();
    // An endless child has infinite length, which has no end to lay out on a timeline.
    if (child->loops < 0) child->loops = 1;
    child->parent = &sequence;
    --m_live;
    // The list entry goes at the next Compact; the handle stays, so references to the child still
    // resolve.
    m_needsCompact = true;
    return true;
}

// ---- the tween stage ---------------------------------------------------------------------------

void TweenManager::Update(double scaledDt, double unscaledDt) {
    if (m_inStage) {
        LogWarning("TweenManager::Update called from inside a tween callback; ignored");
        return;
    }
    // Advanced before the walk, because resumeFrame is compared with the number of the stage now
    // running.
    ++m_frame;
    m_inStage = true;
    // The flag comes down however the walk ends (a target test that throws, say).
    struct StageEnd {
        TweenManager& m;
        ~StageEnd() {
            m.m_inStage = false;
            if (m.m_needsCompact) m.Compact();
        }
    } stageEnd{*this};
    m_list.ForEach([&](CorePtr& entry) {
        // Entries stay put until the walk ends (removals are tombstones, additions go to the back of
        // a deque), so the reference outlives whatever the callbacks kill or start.
        const CorePtr& t = entry;
        if (t->killed || t->parent) return;
        // Tested before `playing`, so a paused tween whose target is gone is removed too.
        if (t->targetLost || t->target.gone()) {
            KillCore(t, false);
            return;
        }
        if (!t->playing) return;
        // A tween just made or resumed gets 0 but is still stepped, so one without a delay renders
        // and raises on-start in this stage.
        double dt = t->resumeFrame >= m_frame ? 0.0 : (t->unscaledTime ? unscaledDt : scaledDt);
        Step(t, std::max(0.0, dt));
    });
}

void TweenManager::Step(const CorePtr& t, double dt) {
    TweenCore& c = *t;
    c.stepped = true;
    bool moved = true;
    // While busy is above 0, jumps asked for by callbacks are stored instead of moving the
    // playhead in the middle of MoveTo.
    ++c.busy;
    if (!c.backwards && c.delayElapsed < c.delay) {
        c.delayElapsed += dt;
        if (c.delayElapsed < c.delay - detail::kTimeEpsilon) {
            moved = false;
        } else {
            // Time beyond the delay is not lost: with a delay of 0.5, 0.4 elapsed and a step of
            // 0.3, the remaining 0.2 moves the tween.
            dt = std::max(0.0, c.delayElapsed - c.delay);
            c.delayElapsed = c.delay;
        }
    }
    if (moved) c.MoveTo(c.backwards ? c.position - dt : c.position + dt, !c.backwards, true);
    --c.busy;
    if (c.targetLost) {
        KillCore(t, false);
        return;
    }
    // Runs after busy is lowered, or the request would only be stored again, and before AfterMove,
    // so that a Restart asked for in on-complete spares the tween the auto-kill.
    RunPending(t);
    if (moved) AfterMove(t);
}

void TweenManager::AfterMove(const CorePtr& t) {
    TweenCore& c = *t;
    if (c.killed) return;
    if (c.backwards) {
        if (c.playing && c.position <= 0.0) {
            // Playing backwards ends at 0 by pausing; the auto-kill below applies only to a
            // forward finish.
            c.playing = false;
            detail::SafeCall(c.onRewind);
        }
    } else if (c.complete && !c.playing && c.autoKill) {
        KillCore(t, false);
    }
}

void TweenManager::RunPending(const CorePtr& t) {
    TweenCore& c = *t;
    // A jump's own callbacks may ask for another, hence the loop. There is one slot, so the latest
    // request replaces an earlier one, and it is emptied before the jump runs so that a new
    // request is not wiped.
    while (!c.killed && c.pendingOp != kNoOp && c.busy == 0) {
        int op = c.pendingOp;
        c.pendingOp = kNoOp;
        switch (op) {
        case kCompleteOp: CompleteCore(t); break;
        case kGotoOp: GotoCore(t, c.pendingPosition, c.pendingFlag); break;
        case kRestartOp: RestartCore(t, c.pendingFlag); break;
        case kRewindOp: RewindCore(t, c.pendingFlag); break;
        default: break;
        }
    }
    // Set by a kill with completion that was asked for during a step; the stored jump has had its
    // turn above.
    if (!c.killed && c.pendingKill && c.busy == 0) {
        c.pendingKill = false;
        KillCore(t, false);
    }
}

// ---- control -----------------------------------------------------------------------------------

bool TweenManager::KillCore(const CorePtr& t, bool complete) {
    // `t` must not refer to the entry in m_handles, because EraseHandles destroys that copy before
    // on-kill runs.
    TweenCore& c = *t;
    if (c.killed || c.parent) return false;
    if (complete && !c.complete && !c.target.gone()) {
        if (c.busy) {
            // Completing now would move the playhead in mid-step, so both parts wait for
            // RunPending. True is answered although the tween is still there.
            c.pendingOp = kCompleteOp;
            c.pendingKill = true;
            return true;
        }
        // Auto-kill is switched off for this call because the kill follows below. A callback may
        // still have killed the tween, hence the test after it.
        CompleteCore(t, false);
        if (c.killed) return true;
    }
    // State comes before callbacks: when on-kill runs, the whole tree is unindexed and the root is
    // marked, so a second kill from inside the callback returns at once.
    c.killed = true;
    --m_live;
    m_needsCompact = true;
    EraseHandles(c);
    FireKills(c);
    return true;
}

void TweenManager::IndexId(TweenCore& t, std::string id) {
    // The old id is needed to find the entry, so this precedes the assignment. IndexTarget keeps
    // the same order.
    Unindex(m_byId, t.id, t.handle);
    t.id = std::move(id);
    // A killed tween has no handle in the map any more and must not come back into the index; an
    // empty id is not indexed either.
    if (!t.id.empty() && m_handles.Contains(t.handle)) m_byId[t.id].push_back(t.handle);
}

void TweenManager::IndexTarget(TweenCore& t, TweenTarget target) {
    Unindex(m_byTarget, t.target.key, t.handle);
    t.target = std::move(target);
    if (t.target.key != 0 && m_handles.Contains(t.handle)) m_byTarget[t.target.key].push_back(t.handle);
}

template <class Key>
void TweenManager::Unindex(std::unordered_map<Key, std::vector<TweenHandle>>& index, const Key& key, TweenHandle h) {
    auto it = index.find(key);
    if (it == index.end()) return;
    std::erase(it->second, h);
    // Drops empty lists, so the map does not keep growing with keys no longer in use.
    if (it->second.empty()) index.erase(it);
}

template <class Key>
std::vector<TweenManager::CorePtr> TweenManager::CollectIndexed(const std::unordered_map<Key, std::vector<TweenHandle>>& index,
                                                                const Key& key) const {
    std::vector<CorePtr> out;
    auto it = index.find(key);
    if (it == index.end()) return out;
    for (TweenHandle h : it->second)
        if (CorePtr t = Resolve(h); t && !t->killed && !t->parent) out.push_back(t);
    // Handles are stored in the order the key was set; sorting by listId makes the result
    // independent of that.
    std::sort(out.begin(), out.end(), [](const CorePtr& a, const CorePtr& b) { return a->listId < b->listId; });
    return out;
}

std::vector<TweenManager::CorePtr> TweenManager::WithId(const std::string& id) const {
    return id.empty() ? std::vector<CorePtr>{} : CollectIndexed(m_byId, id);
}

std::vector<TweenManager::CorePtr> TweenManager::WithTarget(std::uint64_t key) const {
    return key == 0 ? std::vector<CorePtr>{} : CollectIndexed(m_byTarget, key);
}

void TweenManager::EraseHandles(TweenCore& t) {
    Unindex(m_byId, t.id, t.handle);
    Unindex(m_byTarget, t.target.key, t.handle);
    m_handles.Erase(t.handle);
    if (t.isSequence()) {
        // Nested sequences are reached by recursion; callback items hold no tween.
        for (auto& item : static_cast<SequenceCore&>(t).items)
            if (item.tween) EraseHandles(*item.tween);
    }
}

void TweenManager::FireKills(TweenCore& t) {
    t.killed = true;
    if (t.isSequence()) {
        // Children raise on-kill before the sequence that holds them.
        for (auto& item : static_cast<SequenceCore&>(t).items)
            if (item.tween) FireKills(*item.tween);
    }
    detail::SafeCall(t.onKill);
}

void TweenManager::CompleteCore(const CorePtr& t, bool autoKillAfter) {
    TweenCore& c = *t;
    if (c.killed || c.parent) return;
    if (c.busy) {
        c.pendingOp = kCompleteOp;
        return;
    }
    if (!c.complete) {
        ++c.busy;
        c.stepped = true;
        // Counts the delay as served, or later steps would still wait for it.
        c.delayElapsed = c.delay;
        c.backwards = false;
        if (c.loops < 0 && c.duration > 0.0) {
            // Endless: the end of the pass it is in.
            const int loop = c.completedLoops();
            c.CaptureValues();
            // fullDuration() is infinite here, so MoveTo has no end to go to. With passes of 2 s
            // and position 5, two are complete and the playhead lands on 6.
            c.position = double(loop + 1) * c.duration;
            c.Render(loop, 1.0, true, false);
        } else {
            // Moves without callbacks, so this tween raises on-complete alone and not on-start,
            // on-update or step-complete.
            c.MoveTo(c.fullDuration(), true, false);
        }
        if (c.targetLost) {
            --c.busy;
            KillCore(t, false);
            return;
        }
        // MoveTo sets these too when it reaches the end, but the endless branch does not go
        // through it.
        c.complete = true;
        c.playing = false;
        if (!c.killed) detail::SafeCall(c.onComplete);
        --c.busy;
    }
    if (c.killed) return;
    // On-complete may have asked for a Restart; that clears `complete`, and the auto-kill below
    // then passes the tween by.
    RunPending(t);
    if (autoKillAfter && !c.killed && c.autoKill && c.complete && !c.playing) KillCore(t, false);
}

void TweenManager::GotoCore(const CorePtr& t, double time, bool andPlay) {
    TweenCore& c = *t;
    if (c.killed || c.parent) return;
    if (c.busy) {
        c.pendingOp = kGotoOp;
        c.pendingPosition = time;
        c.pendingFlag = andPlay;
        return;
    }
    ++c.busy;
    c.stepped = true;
    c.delayElapsed = c.delay;
    c.MoveTo(time, time >= c.position, false);
    --c.busy;
    const bool was = c.playing;
    // Stays paused where nothing is left to play: Goto(10, true) on a forward 4 s tween with one
    // pass lands on 4, complete.
    c.playing = andPlay && !(c.complete && !c.backwards) && !(c.backwards && c.position <= 0.0);
    // Only a resumed tween is given a stage without time; one already playing goes on without a
    // gap.
    if (c.playing && !was) c.resumeFrame = StageFrameForNow();
}

void TweenManager::RestartCore(const CorePtr& t, bool includeDelay) {
    TweenCore& c = *t;
    if (c.killed || c.parent) return;
    if (c.busy) {
        c.pendingOp = kRestartOp;
        c.pendingFlag = includeDelay;
        return;
    }
    ++c.busy;
    c.stepped = true;
    // A tween that has not read its start values has nothing to go back to, and MoveTo would read
    // them too early. Values once read are kept, and on-start is not raised again.
    if (c.valuesCaptured) c.MoveTo(0.0, false, false);
    --c.busy;
    c.complete = false;
    c.backwards = false;
    c.playing = true;
    c.delayElapsed = includeDelay ? 0.0 : c.delay;
    c.resumeFrame = StageFrameForNow();
}

void TweenManager::RewindCore(const CorePtr& t, bool includeDelay) {
    TweenCore& c = *t;
    if (c.killed || c.parent) return;
    if (c.busy) {
        c.pendingOp = kRewindOp;
        c.pendingFlag = includeDelay;
        return;
    }
    ++c.busy;
    c.stepped = true;
    if (c.valuesCaptured) c.MoveTo(0.0, false, false);
    --c.busy;
    c.complete = false;
    c.playing = false;
    c.delayElapsed = includeDelay ? 0.0 : c.delay;
    // Raised last and with busy lowered, so a Restart asked for in the callback acts at once on
    // the rewound tween.
    if (!c.killed) detail::SafeCall(c.onRewind);
}

void TweenManager::PlayCore(TweenCore& c) {
    if (c.killed || c.parent || c.playing) return;
    // At the end of its direction a tween has nothing to play: forward when complete, backwards at
    // 0.
    if (!c.backwards && c.complete) return;
    if (c.backwards && c.position <= 0.0) return;
    c.playing = true;
    c.resumeFrame = StageFrameForNow();
}

void TweenManager::PlayBackwardsCore(TweenCore& c) {
    if (c.killed || c.parent) return;
    // The direction turns even for a paused tween at 0, which then stays paused.
    c.backwards = true;
    if (!c.playing && c.position > 0.0) {
        c.playing = true;
        c.resumeFrame = StageFrameForNow();
    }
}

void TweenManager::PlayForwardCore(TweenCore& c) {
    if (c.killed || c.parent) return;
    c.backwards = false;
    // A complete tween stays stopped; one that has played back from its end is no longer complete
    // and can resume.
    if (!c.playing && !c.complete) {
        c.playing = true;
        c.resumeFrame = StageFrameForNow();
    }
}

// ---- by handle, id, target ---------------------------------------------------------------------

template <class Pred>
std::vector<TweenManager::CorePtr> TweenManager::Collect(Pred&& pred) {
    // The handle map holds every tween, also those made during the running stage.
    std::vector<CorePtr> out;
    m_handles.ForEach([&](TweenHandle, CorePtr& t) {
        if (!t->killed && !t->parent && pred(*t)) out.push_back(t);
    });
    std::sort(out.begin(), out.end(), [](const CorePtr& a, const CorePtr& b) { return a->listId < b->listId; });
    return out;
}

void TweenManager::Compact() {
    // Must not run during the stage walk, which holds references into this list; hence the
    // m_inStage test before the calls.
    m_list.RemoveIf([](const CorePtr& t) { return t->killed || t->parent; });
    m_needsCompact = false;
}

bool TweenManager::Kill(TweenHandle handle, bool complete) {
    CorePtr t = Resolve(handle);
    if (!t) return false;
    bool killed = KillCore(t, complete);
    if (!m_inStage && m_needsCompact) Compact();
    return killed;
}

int TweenManager::Kill(const std::string& id, bool complete) {
    if (id.empty()) return 0;
    int n = 0;
    // KillCore answers false for a tween that an earlier on-kill callback has already killed, so
    // that one is not counted here.
    for (const CorePtr& t : WithId(id)) n += KillCore(t, complete) ? 1 : 0;
    if (!m_inStage && m_needsCompact) Compact();
    return n;
}

int TweenManager::KillTarget(std::uint64_t key, bool complete) {
    if (key == 0) return 0;
    int n = 0;
    for (const CorePtr& t : WithTarget(key)) n += KillCore(t, complete) ? 1 : 0;
    if (!m_inStage && m_needsCompact) Compact();
    return n;
}

int TweenManager::KillAll(bool complete) {
    int n = 0;
    // The list is taken beforehand, so tweens that callbacks start meanwhile are not killed by
    // this call.
    for (const CorePtr& t : Collect([](const TweenCore&) { return true; })) n += KillCore(t, complete) ? 1 : 0;
    if (!m_inStage && m_needsCompact) Compact();
    return n;
}

int TweenManager::Complete(const std::string& id) {
    if (id.empty()) return 0;
    auto list = WithId(id);
    for (const CorePtr& t : list) CompleteCore(t);
    if (!m_inStage && m_needsCompact) Compact();
    // Counts the tweens found, including those that were already complete.
    return int(list.size());
}

int TweenManager::Pause(const std::string& id) {
    if (id.empty()) return 0;
    auto list = WithId(id);
    for (const CorePtr& t : list) t->playing = false;
    return int(list.size());
}

int TweenManager::Play(const std::string& id) {
    if (id.empty()) return 0;
    auto list = WithId(id);
    for (const CorePtr& t : list) PlayCore(*t);
    return int(list.size());
}

int TweenManager::Restart(const std::string& id, bool includeDelay) {
    if (id.empty()) return 0;
    auto list = WithId(id);
    for (const CorePtr& t : list) RestartCore(t, includeDelay);
    return int(list.size());
}

bool TweenManager::IsTweening(const std::string& id, bool alsoCheckPlaying) const {
    // An empty id finds nothing and answers false. A paused tween counts unless alsoCheckPlaying
    // is set.
    for (const CorePtr& t : WithId(id))
        if (!alsoCheckPlaying || t->playing) return true;
    return false;
}

bool TweenManager::IsTweeningTarget(std::uint64_t key, bool alsoCheckPlaying) const {
    for (const CorePtr& t : WithTarget(key))
        if (!alsoCheckPlaying || t->playing) return true;
    return false;
}

} // namespace engine
