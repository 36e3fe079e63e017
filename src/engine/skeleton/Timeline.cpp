/*
 * Samples keyed animation values at a given time and writes them into a skeleton's bones, slots or
 * draw order. Each Apply finds the last key at or before the time, interpolates towards the next
 * key where the property is continuous, and mixes continuous results into the current value by
 * alpha. Bone and slot timelines return without writing when their target index is outside the
 * skeleton. Key data sits in arrays parallel to the key times, so one key index reads them all.
 */
#include "engine/skeleton/Timeline.h"

#include <algorithm>

#include "engine/skeleton/Skeleton.h"

namespace engine {

// A binary search, so the times must be ascending. With keys at 0, 1 and 1, time 1 gives 2, the
// later of the equal keys; a timeline without keys gives -1.
int Timeline::KeyAt(float time) const {
    auto it = std::upper_bound(m_times.begin(), m_times.end(), time);
    return int(it - m_times.begin()) - 1;
}

namespace {
// Fraction between key i and i + 1 for the curve of key i (0 when stepped or at the last key).
float Fraction(const std::vector<float>& times, const std::vector<CurveType>& curves, int i, float time) {
    if (std::size_t(i) + 1 >= times.size() || curves[std::size_t(i)] == CurveType::Stepped) return 0.0f;
    float t0 = times[std::size_t(i)], t1 = times[std::size_t(i) + 1];
    // With keys at 1 and 3, time 1.5 gives 0.25. Two keys at the same time would divide by zero,
    // so they give 0.
    return t1 > t0 ? Mathf::Clamp01((time - t0) / (t1 - t0)) : 0.0f;
}
} // namespace

// Key i owns values 2i and 2i + 1, so both are pushed even for rotate, which reads only the first.
void BoneTimeline::AddKey(float time, float x, float y, CurveType curve) {
    m_times.push_back(time);
    m_values.push_back(x);
    m_values.push_back(y);
    m_curves.push_back(curve);
}

void BoneTimeline::Apply(Skeleton& skeleton, float time, float alpha) const {
    if (m_target < 0 || std::size_t(m_target) >= skeleton.bones().size()) return;
    const int i = KeyAt(time);
    if (i < 0) return;
    const float f = Fraction(m_times, m_curves, i, time);
    // The next key is read only when the fraction is above 0. At the last key it is 0, so n equals
    // k and stays within the array.
    const std::size_t k = std::size_t(i) * 2, n = std::size_t(i + (f > 0 ? 1 : 0)) * 2;
    // Between keys even rotation is plain linear: keys of 0 and 350 sweep through 350 degrees.
    const float vx = m_values[k] + (m_values[n] - m_values[k]) * f;
    const float vy = m_values[k + 1] + (m_values[n + 1] - m_values[k + 1]) * f;
    Bone& bone = skeleton.bones()[std::size_t(m_target)];
    const BoneData& setup = bone.data();
    auto blend = [alpha](float& value, float target) { value = alpha >= 1.0f ? target : value + (target - value) * alpha; };
    switch (m_kind) {
    case TimelineKind::Rotate: {
        // At alpha 0.5 a bone at 350 blends towards 10 through 360, where a plain blend would land
        // on 180.
        const float target = setup.rotation + vx;
        // Blend the short way round so a fade never spins the bone.
        bone.rotation = alpha >= 1.0f ? target : bone.rotation + Mathf::DeltaAngle(bone.rotation, target) * alpha;
        break;
    }
    case TimelineKind::Translate:
        blend(bone.x, setup.x + vx);
        blend(bone.y, setup.y + vy);
        break;
    case TimelineKind::Scale:
        // Scale keys are factors, so 1 means the setup scale, and a key of 2 on a setup scale of
        // 0.5 gives 1.
        blend(bone.scaleX, setup.scaleX * vx);
        blend(bone.scaleY, setup.scaleY * vy);
        break;
    case TimelineKind::Shear:
        blend(bone.shearX, setup.shearX + vx);
        blend(bone.shearY, setup.shearY + vy);
        break;
    default:
        break;
    }
}

// Resets just the fields this kind drives, so what other timelines wrote to the same bone is kept.
void BoneTimeline::SetToSetup(Skeleton& skeleton) const {
    if (m_target < 0 || std::size_t(m_target) >= skeleton.bones().size()) return;
    Bone& bone = skeleton.bones()[std::size_t(m_target)];
    const BoneData& setup = bone.data();
    switch (m_kind) {
    case TimelineKind::Rotate: bone.rotation = setup.rotation; break;
    case TimelineKind::Translate:
        bone.x = setup.x;
        bone.y = setup.y;
        break;
    case TimelineKind::Scale:
        bone.scaleX = setup.scaleX;
        bone.scaleY = setup.scaleY;
        break;
    case TimelineKind::Shear:
        bone.shearX = setup.shearX;
        bone.shearY = setup.shearY;
        break;
    default: break;
    }
}

void AttachmentTimeline::AddKey(float time, std::string attachmentName) {
    m_times.push_back(time);
    m_names.push_back(std::move(attachmentName));
}

void AttachmentTimeline::Apply(Skeleton& skeleton, float time, float alpha) const {
    if (alpha < 0.5f || m_target < 0 || std::size_t(m_target) >= skeleton.slots().size()) return;
    const int i = KeyAt(time);
    if (i < 0) return;
    const std::string& name = m_names[std::size_t(i)];
    // The key holds a name that is looked up on each call, so the slot gets what the skeleton has
    // under that name now. An empty name clears the slot.
    skeleton.slots()[std::size_t(m_target)].SetAttachment(name.empty() ? nullptr : skeleton.GetAttachment(m_target, name));
}

void AttachmentTimeline::SetToSetup(Skeleton& skeleton) const {
    if (m_target < 0 || std::size_t(m_target) >= skeleton.slots().size()) return;
    Slot& slot = skeleton.slots()[std::size_t(m_target)];
    const std::string& name = slot.data().attachmentName;
    // Only touch the slot when it shows something else, to keep the per-frame cost at one lookup.
    auto setup = name.empty() ? nullptr : skeleton.GetAttachment(m_target, name);
    if (slot.attachment() != setup) slot.SetAttachment(std::move(setup));
}

void ColorTimeline::AddKey(float time, Color color, CurveType curve) {
    m_times.push_back(time);
    m_colors.push_back(color);
    m_curves.push_back(curve);
}

void ColorTimeline::Apply(Skeleton& skeleton, float time, float alpha) const {
    if (m_target < 0 || std::size_t(m_target) >= skeleton.slots().size()) return;
    const int i = KeyAt(time);
    if (i < 0) return;
    const float f = Fraction(m_times, m_curves, i, time);
    const Color& c0 = m_colors[std::size_t(i)];
    // Steps to the next key only while between two keys, which keeps the index in range at the
    // last one.
    const Color& c1 = m_colors[std::size_t(i) + (f > 0 ? 1 : 0)];
    Color target = c0 + (c1 - c0) * f;
    Color& color = skeleton.slots()[std::size_t(m_target)].color;
    color = alpha >= 1.0f ? target : color + (target - color) * alpha;
}

void ColorTimeline::SetToSetup(Skeleton& skeleton) const {
    if (m_target < 0 || std::size_t(m_target) >= skeleton.slots().size()) return;
    Slot& slot = skeleton.slots()[std::size_t(m_target)];
    slot.color = slot.data().color;
}

void DrawOrderTimeline::AddKey(float time, std::vector<int> drawOrder) {
    m_times.push_back(time);
    m_orders.push_back(std::move(drawOrder));
}

void DrawOrderTimeline::Apply(Skeleton& skeleton, float time, float alpha) const {
    if (alpha < 0.5f) return;
    const int i = KeyAt(time);
    if (i < 0) return;
    const auto& order = m_orders[std::size_t(i)];
    auto& drawOrder = skeleton.drawOrder();
    // A list whose length differs from the slot count is treated like an empty key, so the draw
    // order keeps one element per slot.
    if (order.empty() || order.size() != skeleton.slots().size()) {
        SetToSetup(skeleton);
        return;
    }
    drawOrder = order;
}

void DrawOrderTimeline::SetToSetup(Skeleton& skeleton) const {
    auto& drawOrder = skeleton.drawOrder();
    // Setup order is slot index order: four slots give 0, 1, 2, 3. The resize fits the list to the
    // slot count whatever it held before.
    drawOrder.resize(skeleton.slots().size());
    for (std::size_t i = 0; i < drawOrder.size(); ++i) drawOrder[i] = int(i);
}

} // namespace engine
