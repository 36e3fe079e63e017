/*
 * Samples a colour track and an alpha track that are independent of each other. The constructor
 * sorts both by time, Locate relies on that order to find the key and blend weight for a time, and
 * Evaluate fills in the result, keeping white or alpha 1 for a track without keys.
 */
#include "engine/tween/Gradient.h"

#include <algorithm>

namespace engine {
namespace {

// Index of the first key at or after t, and the blend weight from the key before it.
template <class Key>
std::pair<std::size_t, float> Locate(const std::vector<Key>& keys, float t) {
    std::size_t i = 0;
    while (i < keys.size() && keys[i].time < t) ++i;
    // Weight 1 means the key is taken as it is. An empty list also gives index 0, so callers must
    // check for that first.
    if (i == 0) return {0, 1.0f};
    if (i == keys.size()) return {keys.size() - 1, 1.0f};
    float span = keys[i].time - keys[i - 1].time;
    // Keys at 0.2 and 0.6 with t = 0.3 give 0.1 / 0.4 = 0.25.
    return {i, span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f};
}

} // namespace

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys, GradientMode mode)
    : m_colorKeys(std::move(colorKeys)), m_alphaKeys(std::move(alphaKeys)), m_mode(mode) {
    // Two keys at one time make a hard edge: the first given ends the blend before it, the second
    // starts the one after.
    std::stable_sort(m_colorKeys.begin(), m_colorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(m_alphaKeys.begin(), m_alphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

Color Gradient::Evaluate(float time) const {
    time = Mathf::Clamp01(time);
    Color out = Color::white();
    if (!m_colorKeys.empty()) {
        auto [i, w] = Locate(m_colorKeys, time);
        Color c = m_colorKeys[i].color;
        if (m_mode == GradientMode::Blend && i > 0 && w < 1.0f) c = Color::Lerp(m_colorKeys[i - 1].color, c, w);
        out = {c.r, c.g, c.b, 1.0f};
    }
    if (!m_alphaKeys.empty()) {
        auto [i, w] = Locate(m_alphaKeys, time);
        float a = m_alphaKeys[i].alpha;
        if (m_mode == GradientMode::Blend && i > 0 && w < 1.0f) a = Mathf::Lerp(m_alphaKeys[i - 1].alpha, a, w);
        out.a = a;
    }
    return out;
}

} // namespace engine
