#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MutableList.h"
#include "engine/skeleton/AnimationStateData.h"
#include "engine/skeleton/TrackEntry.h"

namespace engine {

class Skeleton;

enum class AnimationEventType {
    Start, // an entry became the current one of its track
    End, // an entry was dropped (replaced, cleared or faded out); its handle is stale by now
    Complete, // an entry reached the end of its animation: once per loop for looping entries
    Event, // a custom event keyed in the animation
};

struct AnimationEvent {
    AnimationEventType type = AnimationEventType::Start;
    int trackIndex = -1;
    TrackEntry entry; // may already be stale when handed out (see End)
    std::string animationName; // kept so stale entries still say what they played
    EventKey event; // Event only: name, time and values
};

// Plays animations on numbered tracks and poses skeletons with them. Higher tracks play over lower
// ones; a property no entry keys keeps whatever it was last given.
//
// Frame use: Update(dt) advances time, then Apply(skeleton) poses, then the caller updates world
// transforms. Events found while time advances are queued and handed to listeners after Apply has
// posed the skeleton (or at the start of the next Update when no Apply came between). Handlers may
// set, queue or clear animations and even update and apply again: the queue is drained by one loop
// that never nests. A queued entry takes over at the first Update after the previous one's time
// reached its start, so a complete handler still sees the finishing entry as the current one.
//
// Not copyable; main thread only.
class AnimationState {
public:
    static constexpr int kMaxTracks = 32;
    static constexpr const char* kEmptyAnimationName = "<none>";

    explicit AnimationState(std::shared_ptr<const AnimationStateData> data);
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const AnimationStateData& data() const { return *m_data; }

    // Plays the animation on the track at once, dropping what was queued there and fading the current
    // entry out over the mix duration. Unknown names are logged and change nothing (invalid entry).
    // Safe inside an update or an event handler.
    TrackEntry SetAnimation(int track, std::string_view animationName, bool loop);
    TrackEntry SetAnimation(int track, std::shared_ptr<const Animation> animation, bool loop);
    // Queues the animation after the track's last entry. delay > 0: seconds after that entry starts;
    // delay <= 0: counts from that entry's end (for a looping one, the end of the loop it is in), so
    // 0 starts it right at the end. On an empty track it becomes current and waits `delay` seconds.
    TrackEntry AddAnimation(int track, std::string_view animationName, bool loop, float delay);
    TrackEntry AddAnimation(int track, std::shared_ptr<const Animation> animation, bool loop, float delay);
    // The empty animation "<none>": nothing keyed, so the track lets go of every property.
    TrackEntry SetEmptyAnimation(int track, float mixDuration = 0);
    TrackEntry AddEmptyAnimation(int track, float mixDuration = 0, float delay = 0);

    // Drops the track's current, queued and fading entries; the pose stays as it was last applied.
    void ClearTrack(int track);
    void ClearTracks();

    // The track's current entry (invalid when the track is empty or out of range).
    TrackEntry GetCurrent(int track) const;
    // Its animation's name, or "" for an empty track.
    std::string CurrentAnimationName(int track) const;
    int trackCount() const { return int(m_tracks.size()); }

    void Update(float dt);
    // Poses the skeleton; true when any entry was applied. World transforms are the caller's.
    bool Apply(Skeleton& skeleton);

    float timeScale() const { return m_timeScale; }
    void SetTimeScale(float timeScale) { m_timeScale = timeScale; }

    // Every event of every track. Listeners may add or remove listeners while called.
    using Listener = std::function<void(const AnimationEvent&)>;
    using ListenerId = MutableList<Listener>::Id;
    ListenerId AddListener(Listener listener);
    void RemoveListener(ListenerId id);

    // The shared empty animation.
    static const std::shared_ptr<const Animation>& emptyAnimation();

private:
    using EntryHandle = Handle<TrackEntryTag>;
    detail::TrackEntryData* Get(EntryHandle h) const;
    TrackEntry MakeHandle(EntryHandle h) const;
    std::shared_ptr<const Animation> Find(std::string_view name) const;
    bool CheckTrack(int track) const;
    EntryHandle NewEntry(int track, std::shared_ptr<const Animation> animation, bool loop);
    TrackEntry Set(int track, std::shared_ptr<const Animation> animation, bool loop, const float* mix);
    TrackEntry Add(int track, std::shared_ptr<const Animation> animation, bool loop, float delay, const float* mix);
    void Transition(int track, EntryHandle from, EntryHandle to);
    void Dispose(EntryHandle h);
    void DisposeQueue(EntryHandle first);
    void Advance(detail::TrackEntryData& e, EntryHandle h, float amount);
    void Queue(AnimationEventType type, const detail::TrackEntryData& e, EntryHandle h, const EventKey* key = nullptr);
    void DrainEvents();

    std::shared_ptr<const AnimationStateData> m_data;
    std::shared_ptr<detail::TrackEntryStore> m_store;
    std::vector<EntryHandle> m_tracks;
    std::deque<AnimationEvent> m_events;
    MutableList<Listener> m_listeners;
    float m_timeScale = 1;
    bool m_draining = false;
};

} // namespace engine
