/*
 * Forwards calls on light tween and sequence references to the manager that holds the playback
 * state. The handle is resolved when a call runs, through Core() or, for Kill, in the manager, so
 * a reference whose tween or manager is gone has no effect. Settings that shape the motion go
 * through Settable(), and those that can change a value already written ask the manager to prime
 * again. Sequence building adopts a child first and places it on the timeline afterwards, so that
 * placement reads the child's length as adoption left it.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenManager.h"

#include <algorithm>

namespace engine {

using detail::SequenceCore;
using detail::TweenCore;

// The manager must not be null: its m_anchor is read here for the weak reference that Core() tests
// later.
TweenRef::TweenRef(TweenManager* manager, TweenHandle handle)
    : m_manager(manager), m_managerAlive(manager->m_anchor), m_handle(handle) {}

std::shared_ptr<TweenCore> TweenRef::Core() const {
    // The weak reference is tested before m_manager is used, since that raw pointer dangles once
    // the manager is destroyed. The returned shared_ptr keeps the core alive through a call whose
    // callbacks kill the tween.
    if (!m_manager || m_managerAlive.expired()) return nullptr;
    return m_manager->Resolve(m_handle);
}

TweenCore* TweenRef::Settable() const {
    auto c = Core();
    // Root() is asked rather than the tween itself, so a child's settings close when its outermost
    // sequence is first stepped.
    if (!c || c->Root().stepped) return nullptr; // the manager keeps it alive
    return c.get();
}

void TweenRef::Reprime() const {
    if (TweenCore* c = Settable()) m_manager->Reprime(*c);
}

bool TweenRef::isActive() const { return Core() != nullptr; }

bool TweenRef::isPlaying() const {
    auto c = Core();
    if (!c) return false;
    // A nested tween is driven by its root, so the root's flag answers for it until the child is
    // complete, also before the timeline has reached the child.
    return c->parent ? c->Root().playing && !c->complete : c->playing;
}

bool TweenRef::isComplete() const {
    auto c = Core();
    return c && c->complete;
}

bool TweenRef::isBackwards() const {
    auto c = Core();
    return c && c->Root().backwards;
}

double TweenRef::Duration(bool includeLoops) const {
    auto c = Core();
    if (!c) return 0.0;
    return includeLoops ? c->fullDuration() : c->duration;
}

double TweenRef::Elapsed(bool includeLoops) const {
    auto c = Core();
    if (!c) return 0.0;
    if (includeLoops || c->duration <= 0.0) return c->position;
    if (c->complete) return c->duration;
    // With passes of 2 s and position 5, two passes are complete and 5 - 2 * 2 = 1 is answered. A
    // finished tween returns above, because at position 6 of 3 passes the same sum would give 0.
    return std::max(0.0, c->position - double(c->completedLoops()) * c->duration);
}

int TweenRef::completedLoops() const {
    auto c = Core();
    return c ? c->completedLoops() : 0;
}

void TweenRef::Play() const {
    if (auto c = Core()) m_manager->PlayCore(*c);
}
void TweenRef::Pause() const {
    if (auto c = Core(); c && !c->parent) c->playing = false;
}
void TweenRef::TogglePause() const {
    auto c = Core();
    if (!c || c->parent) return;
    if (c->playing) c->playing = false;
    else m_manager->PlayCore(*c);
}
void TweenRef::PlayBackwards() const {
    if (auto c = Core()) m_manager->PlayBackwardsCore(*c);
}
void TweenRef::PlayForward() const {
    if (auto c = Core()) m_manager->PlayForwardCore(*c);
}
void TweenRef::Restart(bool includeDelay) const {
    if (auto c = Core()) m_manager->RestartCore(c, includeDelay);
}
void TweenRef::Rewind(bool includeDelay) const {
    if (auto c = Core()) m_manager->RewindCore(c, includeDelay);
}
void TweenRef::Complete() const {
    if (auto c = Core()) {
        m_manager->CompleteCore(c);
        // Completion can auto-kill the tween. During a stage the list is compacted when the walk
        // ends, so it is done here only outside one.
        if (!m_manager->m_inStage && m_manager->m_needsCompact) m_manager->Compact();
    }
}
void TweenRef::Goto(double time, bool andPlay) const {
    if (auto c = Core()) m_manager->GotoCore(c, time, andPlay);
}
void TweenRef::Kill(bool complete) const {
    if (m_manager && !m_managerAlive.expired()) m_manager->Kill(m_handle, complete);
}

void TweenRef::DoSetId(std::string id) const {
    if (auto c = Core()) m_manager->IndexId(*c, std::move(id));
}
void TweenRef::DoSetTarget(TweenTarget target) const {
    if (auto c = Core()) m_manager->IndexTarget(*c, std::move(target));
}
void TweenRef::DoSetDelay(double seconds) const {
    TweenCore* c = Settable();
    if (!c || c->parent) return; // inside a sequence the place in the timeline is the delay
    c->delay = std::max(0.0, seconds);
    // The delay decides whether a zero-length tween writes its end value at once, so an early
    // write is taken back and judged again.
    m_manager->Reprime(*c);
}
void TweenRef::DoSetEase(Ease ease, float overshootOrAmplitude, float period) const {
    TweenCore* c = Settable();
    if (!c) return;
    if (ease == Ease::Unset) ease = c->isSequence() ? Ease::Linear : kDefaultEase;
    c->ease = ease;
    c->overshoot = overshootOrAmplitude;
    c->period = period;
    // Eased() prefers customEase, so it must be cleared for the named ease to take effect.
    c->customEase = nullptr;
}
void TweenRef::DoSetEase(EaseFunction ease) const {
    if (TweenCore* c = Settable()) c->customEase = std::move(ease);
}
void TweenRef::DoSetLoops(int loops, LoopType type) const {
    TweenCore* c = Settable();
    if (!c || c->parent) return; // the sequence's timeline is already laid out
    // A negative count means endless and 0 means one pass: -3 becomes -1, 0 becomes 1.
    c->loops = loops < 0 ? -1 : std::max(1, loops);
    c->loopType = type;
    m_manager->Reprime(*c);
}
void TweenRef::DoSetAutoKill(bool autoKill) const {
    if (auto c = Core()) c->autoKill = autoKill;
}
void TweenRef::DoSetUpdate(bool unscaledTime) const {
    if (auto c = Core()) c->unscaledTime = unscaledTime;
}
void TweenRef::DoSetCallback(TweenCallback TweenCore::*slot, TweenCallback cb) const {
    if (auto c = Core()) (*c).*slot = std::move(cb);
}

Tween& Tween::SetRelative(bool relative) {
    if (TweenCore* c = Settable()) {
        c->SetRelativeOption(relative);
        m_manager->Reprime(*c);
    }
    return *this;
}
Tween& Tween::From(bool relative) {
    if (TweenCore* c = Settable()) {
        c->SetFromOption(relative);
        m_manager->Reprime(*c);
    }
    return *this;
}
Tween& Tween::SetBlendable(bool blendable) {
    if (TweenCore* c = Settable()) {
        c->SetBlendableOption(blendable);
        m_manager->Reprime(*c);
    }
    return *this;
}

// ---- sequences ---------------------------------------------------------------------------------

void Sequence::Add(Place place, double atTime, const TweenRef& tween) {
    auto seq = Core();
    if (!seq || !seq->isSequence()) return;
    if (seq->parent || seq->stepped) {
        LogWarning("Sequence: items can only be added before the sequence starts and before it is nested");
        return;
    }
    auto child = tween.m_manager == m_manager ? tween.Core() : nullptr;
    // Adopt comes before placement because it turns an endless child into a single pass, which
    // keeps fullDuration() below finite.
    if (!child || !m_manager->Adopt(*seq, child)) {
        LogWarning("Sequence: a tween can join one sequence only, before it starts");
        return;
    }
    auto& s = static_cast<SequenceCore&>(*seq);
    const double lead = child->delay; // a delay inside a sequence is a later start
    child->delay = 0.0;
    switch (place) {
    case Place::Append:
        // Taken before Insert, so a later Join lines up with the append point and not with this
        // tween's delay. At duration 2 with a delay of 0.5 the tween goes in at 2.5, while a Join
        // without delay starts at 2.
        s.lastAppendStart = s.duration;
        s.Insert(s.duration + lead, child, {});
        break;
    case Place::Join: s.Insert(s.lastAppendStart + lead, child, {}); break;
    case Place::Insert: s.Insert(std::max(0.0, atTime) + lead, child, {}); break;
    case Place::Prepend:
        // Room is made before inserting, or the new item would be shifted too. A 2 s tween with a
        // delay of 0.5 moves the rest by 2.5 and starts at 0.5; a Join after it counts from 0.
        s.ShiftAll(lead + child->fullDuration());
        s.lastAppendStart = 0.0;
        s.Insert(lead, child, {}, true);
        break;
    }
}

Sequence& Sequence::Append(const TweenRef& tween) {
    Add(Place::Append, 0.0, tween);
    return *this;
}
Sequence& Sequence::Join(const TweenRef& tween) {
    Add(Place::Join, 0.0, tween);
    return *this;
}
Sequence& Sequence::Insert(double atTime, const TweenRef& tween) {
    Add(Place::Insert, atTime, tween);
    return *this;
}
Sequence& Sequence::Prepend(const TweenRef& tween) {
    Add(Place::Prepend, 0.0, tween);
    return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
    // Only the length grows and no item is stored. lastAppendStart stays, so a following Join
    // still goes with the last appended tween. Negative seconds add nothing.
    if (TweenCore* c = Settable(); c && !c->parent && c->isSequence()) c->duration += std::max(0.0, seconds);
    return *this;
}
Sequence& Sequence::PrependInterval(double seconds) {
    if (TweenCore* c = Settable(); c && !c->parent && c->isSequence())
        static_cast<SequenceCore*>(c)->ShiftAll(std::max(0.0, seconds));
    return *this;
}
Sequence& Sequence::AppendCallback(TweenCallback cb) {
    if (TweenCore* c = Settable(); c && !c->parent && c->isSequence())
        static_cast<SequenceCore*>(c)->Insert(c->duration, nullptr, std::move(cb));
    return *this;
}
Sequence& Sequence::InsertCallback(double atTime, TweenCallback cb) {
    if (TweenCore* c = Settable(); c && !c->parent && c->isSequence())
        static_cast<SequenceCore*>(c)->Insert(atTime, nullptr, std::move(cb));
    return *this;
}
Sequence& Sequence::PrependCallback(TweenCallback cb) {
    // A callback takes no time, so unlike Prepend nothing is shifted to make room.
    if (TweenCore* c = Settable(); c && !c->parent && c->isSequence())
        static_cast<SequenceCore*>(c)->Insert(0.0, nullptr, std::move(cb), true);
    return *this;
}

} // namespace engine
