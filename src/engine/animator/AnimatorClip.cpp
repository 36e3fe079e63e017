/*
 * Samples animation curves and declares the field tables through which templates fill clips.
 * Evaluate keeps no state: the animator hands it the clip time on each pass, already wrapped for
 * loops.
 */
#include "engine/animator/AnimatorClip.h"

#include <algorithm>

namespace engine {

float AnimatorCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    // Besides holding the end values, these two checks guarantee that the search below finds a key
    // with another before it. The keys must be sorted by time.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key strictly later than `time`, so a time exactly on a key already belongs
    // to the segment that key starts.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const AnimatorKey& k) { return t < k.time; });
    const AnimatorKey& b = *next;
    const AnimatorKey& a = *(next - 1);
    // Also avoids dividing by a zero span. With keys (0, 10) and (2, 20), time 0.5 gives 10 + 10 *
    // 0.25 = 12.5, or 10 when stepped.
    if (stepped || b.time <= a.time) return a.value;
    return a.value + (b.value - a.value) * ((time - a.time) / (b.time - a.time));
}

const FieldTable& AnimatorKey::Fields() {
    static const FieldTable t =
        FieldTable::Of<AnimatorKey>().Add("time", &AnimatorKey::time).Add("value", &AnimatorKey::value);
    return t;
}

const FieldTable& AnimatorCurve::Fields() {
    static const FieldTable t = FieldTable::Of<AnimatorCurve>()
                                    .Add("path", &AnimatorCurve::path)
                                    .Add("property", &AnimatorCurve::property)
                                    .Add("keys", &AnimatorCurve::keys)
                                    .Add("stepped", &AnimatorCurve::stepped);
    return t;
}

const FieldTable& AnimatorEvent::Fields() {
    static const FieldTable t = FieldTable::Of<AnimatorEvent>()
                                    .Add("time", &AnimatorEvent::time)
                                    .Add("functionName", &AnimatorEvent::functionName)
                                    .Add("intParameter", &AnimatorEvent::intParameter);
    return t;
}

const FieldTable& AnimatorClip::Fields() {
    static const FieldTable t = FieldTable::Of<AnimatorClip>()
                                    .Add("name", &AnimatorClip::name)
                                    .Add("length", &AnimatorClip::length)
                                    .Add("loop", &AnimatorClip::loop)
                                    .Add("curves", &AnimatorClip::curves)
                                    .Add("events", &AnimatorClip::events);
    return t;
}

} // namespace engine
