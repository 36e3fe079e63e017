#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Skeleton;

enum class CurveType : std::uint8_t {
    Linear,
    Stepped
};

enum class TimelineKind : std::uint8_t {
    Rotate,
    Translate,
    Scale,
    Shear,
    Attachment,
    Color,
    DrawOrder
};

// Keyed values of one property over an animation's time. Values are relative to the setup pose where
// that makes sense: rotate and shear add degrees, translate adds world units, scale multiplies.
// Before the first key a timeline writes nothing; after the last key it holds the last value.
class Timeline {
public:
    virtual ~Timeline() = default;

    TimelineKind kind() const { return m_kind; }
    // Which property it drives (kind and bone or slot); two timelines with the same id fight over it.
    std::uint64_t propertyId() const { return (std::uint64_t(m_kind) << 32) | std::uint32_t(m_target); }
    int target() const { return m_target; } // bone index, slot index, or -1 for draw order
    float lastKeyTime() const { return m_times.empty() ? 0.0f : m_times.back(); }
    std::size_t keyCount() const { return m_times.size(); }

    // Blends the value at `time` into the property: alpha 1 replaces, 0 keeps what it holds.
    // Discrete properties (attachment, draw order) change only when alpha is at least 0.5.
    virtual void Apply(Skeleton& skeleton, float time, float alpha) const = 0;
    // Puts the property back to its setup value.
    virtual void SetToSetup(Skeleton& skeleton) const = 0;

protected:
    Timeline(TimelineKind kind, int target) : m_kind(kind), m_target(target) {}
    // Index of the last key at or before `time`; -1 before the first key.
    int KeyAt(float time) const;

    TimelineKind m_kind;
    int m_target;
    std::vector<float> m_times;
};

// Rotate (one value: degrees), translate, scale or shear (two values: x, y) of one bone.
class BoneTimeline final : public Timeline {
public:
    BoneTimeline(TimelineKind kind, int boneIndex) : Timeline(kind, boneIndex) {}
    // Keys must come in time order. `y` is ignored for rotate. The curve runs to the next key.
    void AddKey(float time, float x, float y = 0, CurveType curve = CurveType::Linear);
    void Apply(Skeleton& skeleton, float time, float alpha) const override;
    void SetToSetup(Skeleton& skeleton) const override;

private:
    std::vector<float> m_values; // two per key
    std::vector<CurveType> m_curves;
};

// The attachment a slot shows, by skin name (empty: nothing).
class AttachmentTimeline final : public Timeline {
public:
    explicit AttachmentTimeline(int slotIndex) : Timeline(TimelineKind::Attachment, slotIndex) {}
    void AddKey(float time, std::string attachmentName);
    void Apply(Skeleton& skeleton, float time, float alpha) const override;
    void SetToSetup(Skeleton& skeleton) const override;

private:
    std::vector<std::string> m_names;
};

// A slot's colour (absolute, not relative to the setup colour).
class ColorTimeline final : public Timeline {
public:
    explicit ColorTimeline(int slotIndex) : Timeline(TimelineKind::Color, slotIndex) {}
    void AddKey(float time, Color color, CurveType curve = CurveType::Linear);
    void Apply(Skeleton& skeleton, float time, float alpha) const override;
    void SetToSetup(Skeleton& skeleton) const override;

private:
    std::vector<Color> m_colors;
    std::vector<CurveType> m_curves;
};

// The order in which slots draw: each key is a full list of slot indices, or empty for the setup order.
class DrawOrderTimeline final : public Timeline {
public:
    DrawOrderTimeline() : Timeline(TimelineKind::DrawOrder, -1) {}
    void AddKey(float time, std::vector<int> drawOrder);
    void Apply(Skeleton& skeleton, float time, float alpha) const override;
    void SetToSetup(Skeleton& skeleton) const override;

private:
    std::vector<std::vector<int>> m_orders;
};

} // namespace engine
