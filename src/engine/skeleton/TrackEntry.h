#pragma once
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/skeleton/Animation.h"

namespace engine {

struct TrackEntryTag;
namespace detail {
struct TrackEntryStore;
struct TrackEntryData;
} // namespace detail

// A handle to one animation playing or queued on a track of an AnimationState. It stays valid while
// the entry is current, queued or fading out; once the state drops the entry (replaced, cleared, mixed
// out, or the state itself gone) it resolves to nothing: isValid() is false and the getters answer
// "" / -1 / 0 / false, the setters do nothing. Cheap to copy; main thread only.
class TrackEntry {
public:
    TrackEntry() = default;

    bool isValid() const { return Resolve() != nullptr; }
    explicit operator bool() const { return isValid(); }

    // The animation's name; "<none>" for the empty animation.
    const std::string& animationName() const;
    std::shared_ptr<const Animation> animation() const;
    bool isEmptyAnimation() const;
    int trackIndex() const;

    bool loop() const;
    void SetLoop(bool loop);
    // Playback speed of this entry (multiplied by the state's). Settable while queued or playing.
    float timeScale() const;
    void SetTimeScale(float timeScale);
    // Seconds this entry takes to fade in over the one before it.
    float mixDuration() const;
    void SetMixDuration(float seconds);
    // Queued: its start, in the previous entry's track time. Current: the wait left before it starts.
    float delay() const;
    // Seconds played (track time) and the matching animation time (wrapped or held).
    float trackTime() const;
    float animationTime() const;
    float duration() const;
    // Started and played at least its duration: a non-looping entry has finished, a looping one has
    // completed its first loop. The empty animation is complete as soon as it starts.
    bool isComplete() const;

    friend bool operator==(const TrackEntry& a, const TrackEntry& b) { return a.m_handle == b.m_handle && !a.m_store.owner_before(b.m_store) && !b.m_store.owner_before(a.m_store); }

private:
    friend class AnimationState;
    TrackEntry(std::weak_ptr<detail::TrackEntryStore> store, Handle<TrackEntryTag> handle)
        : m_store(std::move(store)), m_handle(handle) {}
    detail::TrackEntryData* Resolve() const;

    std::weak_ptr<detail::TrackEntryStore> m_store;
    Handle<TrackEntryTag> m_handle;
};

} // namespace engine
