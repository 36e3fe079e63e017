#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {

class FieldTable;

class SkeletonUtility;

// The scene object that mirrors one bone (see SkeletonUtility).
class SkeletonUtilityBone : public Component {
public:
    static const FieldTable& Fields(); // what templates name
    std::string boneName;
    int boneIndex = -1;
    ComponentHandle<SkeletonUtility> hierarchy;
};

// Mirrors a skeleton's bones as scene objects so other objects can hang off them: under one root
// object ("SkeletonUtility-SkeletonRoot", a child of this object) one object per bone, named after
// it, placed each LateUpdate at the bone's world transform in the skeleton's space (position,
// rotation, scale; shear is not mirrored). Children of a bone object therefore sit in that bone's
// space. Main thread.
class SkeletonUtility : public Component {
public:
    static const FieldTable& Fields(); // what templates name
    // The skeleton to mirror; unset means the one on this object.
    ComponentHandle<SkeletonAnimation> skeletonAnimation;

    // Builds the root and bone objects once (again after they were destroyed) and places them.
    // Owned by this object's tree. None when there is no valid skeleton.
    GameObject* BuildBones();
    GameObject* boneRoot() const { return m_root.Get(); }
    // The bone components in bone order (stale handles once their objects are destroyed).
    const std::vector<ComponentHandle<SkeletonUtilityBone>>& boneComponents() const { return m_bones; }
    SkeletonUtilityBone* FindBoneComponent(std::string_view boneName) const;
    // Places the bone objects now.
    void UpdateBones();

    // For a bounding-box attachment (skin, slot, attachment name): a new object named after the
    // attachment under `parent`, and the box's polygon in the slot's bone space, for the caller to
    // give it a trigger polygon collider. Nothing (null object) for any other kind of attachment.
    struct BoundingBoxObject {
        GameObject* object = nullptr;
        std::vector<Vector2> polygon;
    };
    BoundingBoxObject AddBoundingBoxObject(std::string_view skinName, std::string_view slotName,
                                           std::string_view attachmentName, GameObject* parent);

protected:
    void LateUpdate() override { UpdateBones(); }

private:
    SkeletonAnimation* target() const;

    ObjectHandle m_root;
    std::vector<ComponentHandle<SkeletonUtilityBone>> m_bones;
};

} // namespace engine
