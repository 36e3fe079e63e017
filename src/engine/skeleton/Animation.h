#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/Timeline.h"

namespace engine {

class Skeleton;

// A custom event keyed in an animation, with its values (the event's defaults unless keyed).
struct EventKey {
    float time = 0;
    std::string name{};
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue{};
};

// A named animation: timelines and keyed events over `duration()` seconds. Immutable once shared
// with skeleton data; shared by every animation state of that data.
class Animation {
public:
    Animation(std::string name, float duration) : m_name(std::move(name)), m_duration(duration) {}

    const std::string& name() const { return m_name; }
    float duration() const { return m_duration; }
    void SetDuration(float duration) { m_duration = duration; }

    const std::vector<std::unique_ptr<Timeline>>& timelines() const { return m_timelines; }
    // Events sorted by time.
    const std::vector<EventKey>& events() const { return m_events; }

    void AddTimeline(std::unique_ptr<Timeline> timeline) { m_timelines.push_back(std::move(timeline)); }
    void AddEvent(EventKey key);

    // Poses the skeleton at `time` (wrapped when looping) with the given weight, without events.
    void Apply(Skeleton& skeleton, float time, bool loop, float alpha = 1.0f) const;
    // Animation time for a track time: wrapped when looping, held at the end otherwise.
    float AnimationTime(float trackTime, bool loop) const;

private:
    std::string m_name;
    float m_duration = 0;
    std::vector<std::unique_ptr<Timeline>> m_timelines;
    std::vector<EventKey> m_events;
};

} // namespace engine
