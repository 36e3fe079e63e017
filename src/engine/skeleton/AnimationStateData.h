#pragma once
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/skeleton/SkeletonData.h"

namespace engine {

// Mix (cross-fade) durations between animations of one skeleton data, shareable between the
// animation states of every character of that data. Main thread only.
class AnimationStateData {
public:
    explicit AnimationStateData(std::shared_ptr<const SkeletonData> data) : m_data(std::move(data)) {}

    const std::shared_ptr<const SkeletonData>& data() const { return m_data; }

    float defaultMix = 0; // seconds, for pairs without their own duration

    // False (logged) when either animation is unknown.
    bool SetMix(std::string_view fromName, std::string_view toName, float duration);
    void SetMix(const Animation* from, const Animation* to, float duration) { m_mixes[{from, to}] = duration; }
    float GetMix(const Animation* from, const Animation* to) const;

private:
    std::shared_ptr<const SkeletonData> m_data;
    std::map<std::pair<const Animation*, const Animation*>, float> m_mixes;
};

} // namespace engine
