/*
 * Mirrors a skeleton's bones as game objects and makes objects for its bounding boxes. BuildBones
 * creates one object per bone under a common root, and UpdateBones copies the current pose onto
 * them; until the root exists UpdateBones does nothing. The bone components are held through
 * handles that can come up empty, so each use checks them first.
 */
#include "engine/skeleton/SkeletonUtility.h"

#include "engine/scene/Transform.h"
#include "engine/skeleton/BoundingBoxAttachment.h"

namespace engine {

SkeletonAnimation* SkeletonUtility::target() const {
    // An explicit link wins; without one the SkeletonAnimation on the same game object is used,
    // and the answer is null when there is neither.
    if (SkeletonAnimation* s = skeletonAnimation.Get()) return s;
    return gameObject() ? gameObject()->GetComponent<SkeletonAnimation>() : nullptr;
}

GameObject* SkeletonUtility::BuildBones() {
    SkeletonAnimation* target = this->target();
    if (target) target->Initialize(false);
    if (!target || !target->valid()) return nullptr;
    // The objects are made only while there is no live root, so calling again just refreshes their
    // pose.
    if (!m_root.Get()) {
        m_bones.clear();
        GameObject* root = GameObject::Create("SkeletonUtility-SkeletonRoot", gameObject());
        m_root = root;
        for (const Bone& bone : target->skeleton()->bones()) {
            // All bones sit directly under the root, not nested like the skeleton, because
            // UpdateBones writes whole world values as local ones; nesting would apply each
            // parent's transform twice.
            GameObject* go = GameObject::Create(bone.name(), root);
            auto* b = go->AddComponent<SkeletonUtilityBone>();
            b->boneName = bone.name();
            b->boneIndex = bone.index();
            b->hierarchy = this;
            m_bones.emplace_back(b);
        }
    }
    UpdateBones();
    return m_root.Get();
}

SkeletonUtilityBone* SkeletonUtility::FindBoneComponent(std::string_view boneName) const {
    for (const auto& h : m_bones)
        if (SkeletonUtilityBone* b = h.Get(); b && b->boneName == boneName) return b;
    return nullptr;
}

void SkeletonUtility::UpdateBones() {
    SkeletonAnimation* target = this->target();
    if (!target || !target->valid() || !m_root.Get()) return;
    const auto& bones = target->skeleton()->bones();
    for (const auto& h : m_bones) {
        SkeletonUtilityBone* b = h.Get();
        // Skips components that are gone and indices outside the skeleton, which include negative
        // ones.
        if (!b || b->boneIndex < 0 || std::size_t(b->boneIndex) >= bones.size()) continue;
        const Bone& bone = bones[std::size_t(b->boneIndex)];
        Transform* t = b->transform();
        // The object's own z is kept: a bone at (3, 4) moves an object at z 2 to (3, 4, 2).
        t->SetLocalPosition({bone.worldX, bone.worldY, t->localPosition().z});
        t->SetLocalRotation(Quaternion::Euler(0, 0, bone.worldRotationX()));
        t->SetLocalScale({bone.worldScaleX(), bone.worldScaleY(), 1});
    }
}

SkeletonUtility::BoundingBoxObject SkeletonUtility::AddBoundingBoxObject(std::string_view skinName, std::string_view slotName,
                                                                         std::string_view attachmentName, GameObject* parent) {
    BoundingBoxObject result;
    SkeletonAnimation* target = this->target();
    if (!target || !target->valid()) return result;
    Skeleton& skeleton = *target->skeleton();
    const Slot* slot = skeleton.FindSlot(slotName);
    if (!slot) return result;
    // The worn skin when it carries that name (it may be this character's private copy).
    std::shared_ptr<Skin> skin = skeleton.skin() && skeleton.skin()->name() == skinName
        ? skeleton.skin()
        : skeleton.data().FindSkin(skinName);
    auto attachment = skin ? skin->GetAttachment(slot->index(), attachmentName) : nullptr;
    // This check is what makes the cast to BoundingBoxAttachment below valid.
    if (!attachment || attachment->type() != AttachmentType::BoundingBox) return result;
    // Created only after every lookup has succeeded, so a failed call leaves no stray object in
    // the scene.
    result.object = GameObject::Create(std::string(attachmentName), parent);
    result.polygon = static_cast<const BoundingBoxAttachment&>(*attachment).PolygonInBoneSpace(skeleton, *slot);
    return result;
}

} // namespace engine
