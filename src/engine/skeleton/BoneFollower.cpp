/*
 * Moves an object onto a bone that is looked up by name on each call, so no bone pointer is held
 * between frames. SetBone stores the target and Follow places the object.
 */
#include "engine/skeleton/BoneFollower.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"

namespace engine {

bool BoneFollower::SetBone(SkeletonAnimation* skeleton, std::string_view bone) {
    // The target is stored before it is checked, so after a failure each LateUpdate still tries
    // it.
    skeletonAnimation = skeleton;
    boneName = std::string(bone);
    if (skeleton) skeleton->Initialize(false);
    if (!skeleton || !skeleton->valid() || !skeleton->skeleton()->FindBone(bone)) {
        LogWarning("Skeleton: bone follower finds no bone " + boneName);
        return false;
    }
    return Follow();
}

bool BoneFollower::Follow() {
    SkeletonAnimation* owner = skeletonAnimation.Get();
    if (!owner || !owner->valid()) return false;
    const Bone* bone = owner->skeleton()->FindBone(boneName);
    if (!bone) return false;
    Transform* self = transform();
    Transform* skeletonTransform = owner->transform();
    const float rotation = bone->worldRotationX();
    // Bone world values are in the skeleton's own space, which for a direct child is its local
    // space.
    if (self->parent() == skeletonTransform) {
        self->SetLocalPosition({bone->worldX, bone->worldY, self->localPosition().z});
        if (followBoneRotation) self->SetLocalRotation(Quaternion::Euler(0, 0, rotation));
        return true;
    }
    Vector3 world = skeletonTransform->TransformPoint({bone->worldX, bone->worldY, 0});
    world.z = self->position().z;
    self->SetPosition(world);
    if (followBoneRotation) self->SetRotation(skeletonTransform->rotation() * Quaternion::Euler(0, 0, rotation));
    return true;
}

} // namespace engine
