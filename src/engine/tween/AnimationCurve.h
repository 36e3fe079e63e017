#pragma once
#include <vector>

namespace engine {

// One key of an animation curve: a value at a time with the slopes on either side. An infinite
// tangent makes the segment hold its left value (a step).
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// How a curve answers outside its first and last key.
enum class WrapMode {
    Clamp,
    Loop,
    PingPong
};

// A curve of cubic Hermite segments between keys, as object templates store them (hover heights,
// scale pulses). A value type; evaluation is pure.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time on construction.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat tangents at both ends: an S from (t0, v0) to (t1, v1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // The curve's value at `time`; 0 with no keys, the key's value with one key.
    float Evaluate(float time) const;

    void AddKey(Keyframe key);
    const std::vector<Keyframe>& keys() const { return m_keys; }
    bool empty() const { return m_keys.empty(); }

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

private:
    std::vector<Keyframe> m_keys;
};

} // namespace engine
