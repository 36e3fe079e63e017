#pragma once
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {

class FieldTable;

// Keeps its object on one bone of a skeleton component (a hat on the "hat" bone): position and,
// when `followBoneRotation`, rotation, each LateUpdate after the skeleton has moved. The object's
// own z stays. Works as a child of the skeleton's object (local placement) or anywhere else (world
// placement). Main thread.
class BoneFollower : public Component {
public:
    static const FieldTable& Fields(); // what templates name
    ComponentHandle<SkeletonAnimation> skeletonAnimation;
    std::string boneName;
    bool followBoneRotation = true;

    // Follows `bone` of `skeleton` from now on and moves there at once; false (nothing followed)
    // when the skeleton component is not valid or has no such bone.
    bool SetBone(SkeletonAnimation* skeleton, std::string_view bone);
    // Moves the object onto the bone now; false when there is nothing to follow.
    bool Follow();

protected:
    void LateUpdate() override { Follow(); }
};

} // namespace engine
