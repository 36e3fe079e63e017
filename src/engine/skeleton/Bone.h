#pragma once
#include "engine/core/Math.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

// A bone of one skeleton: its local pose (what animations write) and its world transform (what
// UpdateWorldTransform computes from the parents). Owned by its skeleton.
class Bone {
public:
    explicit Bone(const BoneData& data) : m_data(&data) { SetToSetupPose(); }

    const BoneData& data() const { return *m_data; }
    const std::string& name() const { return m_data->name; }
    int index() const { return m_data->index; }
    int parentIndex() const { return m_data->parent; }

    // Local pose: position, rotation and shear in degrees, scale.
    float x = 0, y = 0, rotation = 0;
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;

    // World transform: the 2x2 part [a b; c d] and the position, in the skeleton's space.
    float a = 1, b = 0, c = 0, d = 1;
    float worldX = 0, worldY = 0;

    void SetToSetupPose();

    float worldRotationX() const; // degrees
    float worldScaleX() const;
    float worldScaleY() const;
    Vector2 worldPosition() const { return {worldX, worldY}; }
    Vector2 LocalToWorld(Vector2 local) const { return {a * local.x + b * local.y + worldX, c * local.x + d * local.y + worldY}; }
    Vector2 WorldToLocal(Vector2 world) const;

private:
    const BoneData* m_data; // lives in the skeleton's shared data
};

} // namespace engine
