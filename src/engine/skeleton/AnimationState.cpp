/*
 * Plays animations on numbered tracks. Each track has a current entry, a chain of queued entries
 * linked through `next`, and possibly an older entry fading out behind `mixingFrom`. Set and Add
 * create entries in a shared store, Update moves time on, promotes queued entries and ends fades,
 * and Apply turns the result into a pose. Events collect in one queue that DrainEvents delivers at
 * the start of Update and the end of Apply, so listeners can change tracks without disturbing
 * those loops. TrackEntry handles look their entry up on each use and give neutral values once it
 * is gone.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GuardedCall.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

namespace detail {
struct TrackEntryData {
    std::shared_ptr<const Animation> animation;
    int trackIndex = 0;
    bool loop = false;
    bool started = false; // became current and its wait is over
    // For a queued entry, the track time of the entry before it at which this one takes over. For
    // a current entry that has not started, the seconds still to wait.
    float delay = 0;
    // Keeps growing past the duration, even when looping; AnimationTime wraps or holds it when a
    // pose is needed.
    float trackTime = 0;
    float eventLast = -1; // track time up to which events were queued; -1: none yet
    float timeScale = 1;
    // Length of the fade from the previous entry into this one; 0 means a hard cut.
    float mixDuration = 0;
    float mixTime = 0;
    Handle<TrackEntryTag> next;
    // The entry fading out under this one. It is disposed together with this entry, or earlier
    // when the fade ends.
    Handle<TrackEntryTag> mixingFrom;
    // Per timeline of mixingFrom: does this entry key the same property (then it fades across)?
    std::vector<unsigned char> fromShared;
};
// Shared by the state and watched weakly by its handles, so a TrackEntry that outlives the state
// resolves to nothing.
struct TrackEntryStore {
    SlotMap<TrackEntryTag, TrackEntryData> entries;
};
} // namespace detail

using detail::TrackEntryData;

// ---- TrackEntry ----

TrackEntryData* TrackEntry::Resolve() const {
    auto store = m_store.lock();
    // The state owns the store; the pointer stays good for the caller's statement (main thread).
    return store ? store->entries.Get(m_handle) : nullptr;
}

const std::string& TrackEntry::animationName() const {
    // The getter returns a reference, so the fallback has to outlive the call.
    static const std::string none;
    auto* e = Resolve();
    return e ? e->animation->name() : none;
}
std::shared_ptr<const Animation> TrackEntry::animation() const {
    auto* e = Resolve();
    return e ? e->animation : nullptr;
}
bool TrackEntry::isEmptyAnimation() const {
    auto* e = Resolve();
    // Comparing pointers is enough because one shared instance serves as the empty animation.
    return e && e->animation == AnimationState::emptyAnimation();
}
int TrackEntry::trackIndex() const {
    auto* e = Resolve();
    // Minus one, because 0 is a valid track.
    return e ? e->trackIndex : -1;
}
bool TrackEntry::loop() const {
    auto* e = Resolve();
    return e && e->loop;
}
void TrackEntry::SetLoop(bool loop) {
    if (auto* e = Resolve()) e->loop = loop;
}
float TrackEntry::timeScale() const {
    auto* e = Resolve();
    return e ? e->timeScale : 0.0f;
}
void TrackEntry::SetTimeScale(float timeScale) {
    if (auto* e = Resolve()) e->timeScale = timeScale;
}
float TrackEntry::mixDuration() const {
    auto* e = Resolve();
    return e ? e->mixDuration : 0.0f;
}
void TrackEntry::SetMixDuration(float seconds) {
    if (auto* e = Resolve()) e->mixDuration = std::max(0.0f, seconds);
}
float TrackEntry::delay() const {
    auto* e = Resolve();
    return e ? e->delay : 0.0f;
}
float TrackEntry::trackTime() const {
    auto* e = Resolve();
    return e ? e->trackTime : 0.0f;
}
float TrackEntry::animationTime() const {
    auto* e = Resolve();
    return e ? e->animation->AnimationTime(e->trackTime, e->loop) : 0.0f;
}
float TrackEntry::duration() const {
    auto* e = Resolve();
    return e ? e->animation->duration() : 0.0f;
}
bool TrackEntry::isComplete() const {
    auto* e = Resolve();
    // Track time does not wrap, so a looping entry stays complete after its first pass.
    return e && e->started && e->trackTime >= e->animation->duration();
}

// ---- AnimationStateData ----

bool AnimationStateData::SetMix(std::string_view fromName, std::string_view toName, float duration) {
    auto from = m_data ? m_data->FindAnimation(fromName) : nullptr;
    auto to = m_data ? m_data->FindAnimation(toName) : nullptr;
    if (!from || !to) {
        LogWarning("Skeleton: mix between unknown animations " + std::string(fromName) + " and " + std::string(toName));
        return false;
    }
    SetMix(from.get(), to.get(), duration);
    return true;
}

float AnimationStateData::GetMix(const Animation* from, const Animation* to) const {
    // The key is ordered: a mix found for A to B says nothing about B to A.
    auto it = m_mixes.find({from, to});
    return it != m_mixes.end() ? it->second : defaultMix;
}

// ---- AnimationState ----

const std::shared_ptr<const Animation>& AnimationState::emptyAnimation() {
    static const std::shared_ptr<const Animation> empty = std::make_shared<const Animation>(kEmptyAnimationName, 0.0f);
    return empty;
}

AnimationState::AnimationState(std::shared_ptr<const AnimationStateData> data)
    : m_data(data ? std::move(data) : std::make_shared<const AnimationStateData>(nullptr)),
      m_store(std::make_shared<detail::TrackEntryStore>()) {}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data)
    : AnimationState(std::make_shared<const AnimationStateData>(std::move(data))) {}

AnimationState::~AnimationState() = default;

TrackEntryData* AnimationState::Get(EntryHandle h) const { return m_store->entries.Get(h); }

TrackEntry AnimationState::MakeHandle(EntryHandle h) const { return h ? TrackEntry(m_store, h) : TrackEntry(); }

std::shared_ptr<const Animation> AnimationState::Find(std::string_view name) const {
    auto anim = m_data->data() ? m_data->data()->FindAnimation(name) : nullptr;
    if (!anim) LogWarning("Skeleton: animation not found: " + std::string(name));
    return anim;
}

bool AnimationState::CheckTrack(int track) const {
    if (track >= 0 && track < kMaxTracks) return true;
    LogWarning("Skeleton: track index out of range: " + std::to_string(track));
    return false;
}

// The new entry is not linked to its track yet; the caller does that. The index must have passed
// CheckTrack, since a negative one would turn into a huge size here.
AnimationState::EntryHandle AnimationState::NewEntry(int track, std::shared_ptr<const Animation> animation, bool loop) {
    TrackEntryData e;
    e.animation = std::move(animation);
    e.trackIndex = track;
    e.loop = loop;
    if (std::size_t(track) >= m_tracks.size()) m_tracks.resize(std::size_t(track) + 1);
    return m_store->entries.Insert(std::move(e));
}

TrackEntry AnimationState::SetAnimation(int track, std::string_view animationName, bool loop) {
    auto anim = Find(animationName);
    // An unknown name leaves the track playing as it was and returns an empty handle.
    return anim ? Set(track, std::move(anim), loop, nullptr) : TrackEntry();
}
TrackEntry AnimationState::SetAnimation(int track, std::shared_ptr<const Animation> animation, bool loop) {
    if (!animation) return {};
    return Set(track, std::move(animation), loop, nullptr);
}
TrackEntry AnimationState::AddAnimation(int track, std::string_view animationName, bool loop, float delay) {
    auto anim = Find(animationName);
    return anim ? Add(track, std::move(anim), loop, delay, nullptr) : TrackEntry();
}
TrackEntry AnimationState::AddAnimation(int track, std::shared_ptr<const Animation> animation, bool loop, float delay) {
    if (!animation) return {};
    return Add(track, std::move(animation), loop, delay, nullptr);
}
TrackEntry AnimationState::SetEmptyAnimation(int track, float mixDuration) {
    // The empty animation has no timelines, so no property is shared and the old entry fades back
    // to the setup pose over `mixDuration`.
    return Set(track, emptyAnimation(), false, &mixDuration);
}
TrackEntry AnimationState::AddEmptyAnimation(int track, float mixDuration, float delay) {
    return Add(track, emptyAnimation(), false, delay, &mixDuration);
}

// Replaces what the track plays and drops its queue. A null `mix` means the fade length comes from
// the mix table, while a given one overrides it.
TrackEntry AnimationState::Set(int track, std::shared_ptr<const Animation> animation, bool loop, const float* mix) {
    if (!CheckTrack(track)) return {};
    EntryHandle h = NewEntry(track, animation, loop);
    EntryHandle current = m_tracks[std::size_t(track)];
    TrackEntryData* cur = Get(current);
    TrackEntryData* e = Get(h);
    e->mixDuration = mix ? std::max(0.0f, *mix) : (cur ? m_data->GetMix(cur->animation.get(), animation.get()) : 0.0f);
    if (cur) {
        // Queued entries are dropped with an End event each, even though they never started.
        DisposeQueue(cur->next);
        // Looked up again because disposing of the queue changed the store.
        Get(current)->next = {};
        Transition(track, current, h);
    } else {
        m_tracks[std::size_t(track)] = h;
        e->started = true;
        Queue(AnimationEventType::Start, *e, h);
    }
    return MakeHandle(h);
}

TrackEntry AnimationState::Add(int track, std::shared_ptr<const Animation> animation, bool loop, float delay, const float* mix) {
    if (!CheckTrack(track)) return {};
    EntryHandle h = NewEntry(track, animation, loop);
    EntryHandle last = m_tracks[std::size_t(track)];
    // Walks to the last live entry of the chain, so the new one goes behind everything already
    // queued.
    for (TrackEntryData* l = Get(last); l && Get(l->next); l = Get(last)) last = l->next;
    TrackEntryData* prev = Get(last);
    TrackEntryData* e = Get(h);
    if (!prev) {
        // Nothing to follow: it is the track's entry now and only waits out a positive delay.
        e->mixDuration = mix ? std::max(0.0f, *mix) : 0.0f;
        e->delay = std::max(0.0f, delay);
        e->started = e->delay <= 0;
        m_tracks[std::size_t(track)] = h;
        // Start is reported now even if a delay remains; Update does not report it again when the
        // wait is over.
        Queue(AnimationEventType::Start, *e, h);
        return MakeHandle(h);
    }
    if (delay <= 0) {
        const float d = prev->animation->duration();
        float end = d;
        // A looping entry ends at the close of its current pass. With duration 2, track time 5 and
        // delay -0.5, the end is ceil(2.5) * 2 = 6 and the new delay 5.5; without looping it would
        // be 1.5.
        if (prev->loop && d > 0 && prev->trackTime > 0) end = std::max(d, std::ceil(prev->trackTime / d) * d);
        delay = std::max(0.0f, end + delay);
    }
    e->delay = delay;
    e->mixDuration = mix ? std::max(0.0f, *mix) : m_data->GetMix(prev->animation.get(), animation.get());
    prev->next = h;
    return MakeHandle(h);
}

// Makes `toHandle` the track's current entry and either keeps the old one as a fade source or
// disposes of it. Set and Update both switch entries through here.
void AnimationState::Transition(int track, EntryHandle fromHandle, EntryHandle toHandle) {
    TrackEntryData* from = Get(fromHandle);
    TrackEntryData* to = Get(toHandle);
    m_tracks[std::size_t(track)] = toHandle;
    to->delay = 0;
    to->started = true;
    to->mixTime = 0;
    if (from) from->next = {};
    // An entry still waiting out its delay has never been shown, so there is nothing to fade from
    // and it is disposed of at once.
    if (from && from->started && to->mixDuration > 0) {
        // One entry fades out at a time: an older fade is cut short.
        if (from->mixingFrom) {
            EntryHandle older = from->mixingFrom;
            from->mixingFrom = {};
            Dispose(older);
            // Both pointers are fetched again after the erase, as the store may have changed under
            // them.
            from = Get(fromHandle);
            to = Get(toHandle);
        }
        // Sorted ids allow a binary search per timeline. The flags follow the old entry's timeline
        // order: old ids 3, 7, 9 against new ids 7, 2 give 0, 1, 0.
        std::vector<std::uint64_t> keyed;
        for (const auto& tl : to->animation->timelines()) keyed.push_back(tl->propertyId());
        std::sort(keyed.begin(), keyed.end());
        to->fromShared.clear();
        for (const auto& tl : from->animation->timelines())
            to->fromShared.push_back(std::binary_search(keyed.begin(), keyed.end(), tl->propertyId()) ? 1 : 0);
        to->mixingFrom = fromHandle;
    } else if (from) {
        Dispose(fromHandle);
    }
    to = Get(toHandle);
    // Queued last, so after a hard cut listeners hear End of the old entry before Start of the new
    // one. With a fade, that End comes when the fade finishes.
    Queue(AnimationEventType::Start, *to, toHandle);
}

void AnimationState::Dispose(EntryHandle h) {
    TrackEntryData* e = Get(h);
    if (!e) return;
    // Read before the erase, which makes `e` unusable. The recursion then releases the fading
    // entry too and stops at a handle that finds nothing.
    EntryHandle older = e->mixingFrom;
    // Queued while the entry still exists, because the event copies its track and name. The handle
    // in the event no longer resolves when listeners get it.
    Queue(AnimationEventType::End, *e, h);
    m_store->entries.Erase(h);
    Dispose(older);
}

void AnimationState::DisposeQueue(EntryHandle first) {
    while (TrackEntryData* e = Get(first)) {
        // Saved first, since disposing of the entry destroys its link to the next one.
        EntryHandle next = e->next;
        Dispose(first);
        first = next;
    }
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || std::size_t(track) >= m_tracks.size()) return;
    EntryHandle current = m_tracks[std::size_t(track)];
    // The slot is emptied before the entries go, so the track does not point at a disposed one.
    // End events follow for the queued entries first, then the current one. The skeleton is not
    // touched.
    m_tracks[std::size_t(track)] = {};
    if (TrackEntryData* e = Get(current)) DisposeQueue(e->next);
    Dispose(current);
}

void AnimationState::ClearTracks() {
    for (std::size_t t = 0; t < m_tracks.size(); ++t) ClearTrack(int(t));
}

TrackEntry AnimationState::GetCurrent(int track) const {
    if (track < 0 || std::size_t(track) >= m_tracks.size()) return {};
    return MakeHandle(Get(m_tracks[std::size_t(track)]) ? m_tracks[std::size_t(track)] : EntryHandle{});
}

std::string AnimationState::CurrentAnimationName(int track) const {
    return GetCurrent(track).animationName();
}

void AnimationState::Queue(AnimationEventType type, const TrackEntryData& e, EntryHandle h, const EventKey* key) {
    AnimationEvent ev;
    ev.type = type;
    ev.trackIndex = e.trackIndex;
    ev.entry = MakeHandle(h);
    // Name and key values are copied so that the event stays readable after its entry is gone.
    ev.animationName = e.animation->name();
    if (key) ev.event = *key;
    m_events.push_back(std::move(ev));
}

// Moves an entry's time and queues the key and Complete events passed on the way. The range
// excludes its start and includes its end, so consecutive calls neither miss nor repeat a key. The
// initial -1 lets a key at time 0 fire.
void AnimationState::Advance(TrackEntryData& e, EntryHandle h, float amount) {
    e.trackTime += amount;
    const float lo = e.eventLast, hi = e.trackTime;
    // Time that stands still or runs backwards reports nothing, and `eventLast` stays at the
    // furthest point, so replayed time does not repeat its events.
    if (hi <= lo) return;
    e.eventLast = hi;
    const Animation& anim = *e.animation;
    // Track time has already moved on, so entries queued behind an empty animation still get their
    // turn.
    if (e.animation == emptyAnimation()) return;
    const float d = anim.duration();
    auto eventsIn = [&](float from, float to) { // keys with from < time <= to
        for (const EventKey& k : anim.events())
            if (k.time > from && k.time <= to) Queue(AnimationEventType::Event, e, h, &k);
    };
    if (!e.loop || d <= 0) {
        eventsIn(lo, hi);
        // True only in the step that crosses the end, so a held animation completes once.
        if (lo < d && d <= hi) Queue(AnimationEventType::Complete, e, h);
        return;
    }
    // With duration 2 and a step from 1.5 to 4.5, passes 0 to 2 are visited. Pass 0 reports keys
    // after 1.5, pass 1 all its keys, pass 2 those up to 0.5, and Complete is queued at 2 and 4.
    const long first = lo < 0 ? 0 : long(std::floor(lo / d));
    const long last = long(std::floor(hi / d));
    // A frame far longer than the animation still reports a bounded number of loops.
    for (long loop = first; loop <= last && loop - first < 64; ++loop) {
        const float base = float(loop) * d;
        eventsIn(lo - base, hi - base);
        const float end = base + d;
        if (lo < end && end <= hi) Queue(AnimationEventType::Complete, e, h);
    }
}

void AnimationState::Update(float dt) {
    // Delivers events queued since the last drain, such as the Start from SetAnimation, before
    // time moves.
    DrainEvents();
    dt *= m_timeScale;
    for (std::size_t t = 0; t < m_tracks.size(); ++t) {
        EntryHandle h = m_tracks[t];
        TrackEntryData* e = Get(h);
        if (!e) continue;
        // Queued entries whose start has come take over, carrying the time that ran past it.
        while (e->started) {
            TrackEntryData* n = Get(e->next);
            if (!n || e->trackTime < n->delay) break;
            float over = e->trackTime - n->delay;
            // Converts the excess from the old entry's speed to the new one's: 0.3 at speed 2 is
            // 0.15 seconds, which is 0.075 at speed 0.5. A speed of zero or less cannot be divided
            // out, so the excess is used as it is.
            if (e->timeScale > 0) over = over / e->timeScale * n->timeScale;
            EntryHandle nh = e->next;
            Transition(int(t), h, nh);
            h = nh;
            e = Get(h);
            // Looping back after this lets one update pass through several short entries. The time
            // step itself is added below, to the entry that ends up current.
            Advance(*e, h, over);
        }
        if (!e->started) {
            // The wait runs on the state's time scale, not the entry's.
            e->delay -= dt;
            if (e->delay > 0) continue;
            // Time beyond the wait is already playing time: a delay of 0.1 and a step of 0.25
            // start the entry at 0.15, times its speed.
            float over = -e->delay;
            e->delay = 0;
            e->started = true;
            Advance(*e, h, over * e->timeScale);
        } else {
            Advance(*e, h, dt * e->timeScale);
        }
        if (TrackEntryData* from = Get(e->mixingFrom)) {
            // The fade ends one update after it was applied in full, so the pose that lets go of
            // the old entry's properties has been shown.
            if (e->mixTime >= e->mixDuration) {
                EntryHandle fh = e->mixingFrom;
                e->mixingFrom = {};
                // The flags describe the timelines of the entry about to be disposed of.
                e->fromShared.clear();
                Dispose(fh);
            } else {
                // Time is added directly instead of through Advance, so a fading entry keeps
                // moving but queues no key or Complete events.
                from->trackTime += dt * from->timeScale;
                e->mixTime += dt;
            }
        }
    }
}

bool AnimationState::Apply(Skeleton& skeleton) {
    bool applied = false;
    // Every property some entry drives starts from its setup value, so tracks and fades blend over
    // a known base and a fading entry lets go cleanly.
    for (EntryHandle h : m_tracks) {
        const TrackEntryData* e = Get(h);
        if (!e || !e->started) continue;
        if (const TrackEntryData* from = Get(e->mixingFrom))
            for (const auto& tl : from->animation->timelines()) tl->SetToSetup(skeleton);
        for (const auto& tl : e->animation->timelines()) tl->SetToSetup(skeleton);
    }
    // A second pass is needed because resetting here would wipe what lower tracks have just
    // written. Tracks are applied in rising order, so higher ones blend over lower ones.
    for (EntryHandle h : m_tracks) {
        const TrackEntryData* e = Get(h);
        if (!e || !e->started) continue;
        float alpha = 1;
        if (const TrackEntryData* from = Get(e->mixingFrom)) {
            // 0.1 seconds into a 0.4 second fade gives 0.25. The zero check matters because
            // SetMixDuration can shorten a fade that is already running.
            alpha = e->mixDuration > 0 ? std::min(1.0f, e->mixTime / e->mixDuration) : 1.0f;
            const float ft = from->animation->AnimationTime(from->trackTime, from->loop);
            const auto& timelines = from->animation->timelines();
            for (std::size_t i = 0; i < timelines.size(); ++i) {
                const bool shared = i < e->fromShared.size() && e->fromShared[i];
                // A property both entries key gets the old value in full, and the new one is then
                // blended over it by `alpha`; weakening both would let the setup pose show through
                // mid-fade. The others fade out, at 0.75 when `alpha` is 0.25.
                timelines[i]->Apply(skeleton, ft, shared ? 1.0f : 1.0f - alpha);
            }
        }
        const float time = e->animation->AnimationTime(e->trackTime, e->loop);
        for (const auto& tl : e->animation->timelines()) tl->Apply(skeleton, time, alpha);
        applied = true;
    }
    // Comes after the last use of entry pointers, so a listener may set or clear tracks here.
    DrainEvents();
    return applied;
}

AnimationState::ListenerId AnimationState::AddListener(Listener listener) { return m_listeners.Add(std::move(listener)); }

void AnimationState::RemoveListener(ListenerId id) { m_listeners.Remove(id); }

void AnimationState::DrainEvents() {
    // A listener that calls Update or Apply gets back here; the outer loop delivers whatever that
    // adds, which keeps events in order.
    if (m_draining) return;
    m_draining = true;
    // Clears the flag on every way out, including an exception; a flag left set would block all
    // later delivery.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_draining};
    while (!m_events.empty()) {
        // Taken off the queue before any listener runs, since listeners can queue more events.
        // Those are delivered by this same loop, after the ones already waiting.
        AnimationEvent ev = std::move(m_events.front());
        m_events.pop_front();
        // One listener that throws neither stops the others nor leaves events queued behind it.
        m_listeners.ForEach([&ev](Listener& l) {
            if (l) GuardedCall(nullptr, "a skeleton animation event listener", [&] { l(ev); });
        });
    }
}

} // namespace engine
