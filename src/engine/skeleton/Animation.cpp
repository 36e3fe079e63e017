/*
 * Keeps keyed events in time order and poses a skeleton by mapping track time to animation time
 * once for all timelines.
 */
#include "engine/skeleton/Animation.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Animation::AddEvent(EventKey key) {
    // Inserting after equal times keeps events with the same time in the order they were added.
    auto at = std::upper_bound(m_events.begin(), m_events.end(), key.time,
                               [](float t, const EventKey& e) { return t < e.time; });
    m_events.insert(at, std::move(key));
}

float Animation::AnimationTime(float trackTime, bool loop) const {
    // Avoids a division by zero in fmod. For duration 2, track time 5 gives 1 when looping and 2
    // when held.
    if (m_duration <= 0) return 0;
    if (loop) return std::fmod(trackTime, m_duration);
    return std::min(trackTime, m_duration);
}

void Animation::Apply(Skeleton& skeleton, float time, bool loop, float alpha) const {
    const float t = AnimationTime(time, loop);
    for (const auto& timeline : m_timelines) timeline->Apply(skeleton, t, alpha);
}

} // namespace engine
