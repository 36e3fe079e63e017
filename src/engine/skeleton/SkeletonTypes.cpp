/*
 * Connects the skeleton components to templates. Each Fields function maps field names to members
 * in a table built on its first call and shared afterwards, and RegisterSkeletonTypes makes the
 * components known by name together with the loaders for their data. The quoted names are what
 * templates spell, so changing one breaks templates that use it, while a member can be renamed
 * freely.
 */
#include "engine/skeleton/SkeletonTypes.h"

#include "engine/skeleton/BoneFollower.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonResources.h"
#include "engine/skeleton/SkeletonUtility.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/templates/LinkFields.h"

namespace engine {

// "animationName" is a plain value and the data asset a link, so the name waits as the pending
// animation until Awake has built the state from the asset.
const FieldTable& SkeletonAnimation::Fields() {
    using S = SkeletonAnimation;
    // animationName goes through its getter and setter, where the other entries name the member
    // itself. "sortingLayerID" is the template's name for the member sortingLayer.
    static const FieldTable t = FieldTable::Of<S>()
                                    .Add("skeletonDataAsset", &S::skeletonDataAsset)
                                    .Add("initialSkinName", &S::initialSkinName)
                                    .Add("loop", &S::loop)
                                    .AddProperty("animationName", &S::animationName, &S::SetAnimationName)
                                    .Add("timeScale", &S::timeScale)
                                    .Add("zSpacing", &S::zSpacing)
                                    .Add("premultipliedAlpha", &S::premultipliedAlpha)
                                    .Add("meshVisible", &S::meshVisible)
                                    .Add("sortingLayerID", &S::sortingLayer)
                                    .Add("sortingOrder", &S::sortingOrder);
    return t;
}

const FieldTable& BoneFollower::Fields() {
    using B = BoneFollower;
    static const FieldTable t = FieldTable::Of<B>()
                                    .Add("skeletonAnimation", &B::skeletonAnimation)
                                    .Add("boneName", &B::boneName)
                                    .Add("followBoneRotation", &B::followBoneRotation);
    return t;
}

const FieldTable& SkeletonUtility::Fields() {
    static const FieldTable t =
        FieldTable::Of<SkeletonUtility>().Add("skeletonAnimation", &SkeletonUtility::skeletonAnimation);
    return t;
}

const FieldTable& SkeletonUtilityBone::Fields() {
    using B = SkeletonUtilityBone;
    // The same three fields that SkeletonUtility::BuildBones fills in. UpdateBones finds the bone
    // by boneIndex and FindBoneComponent by boneName, so the two should name the same bone.
    static const FieldTable t = FieldTable::Of<B>()
                                    .Add("boneName", &B::boneName)
                                    .Add("boneIndex", &B::boneIndex)
                                    .Add("hierarchy", &B::hierarchy);
    return t;
}

void RegisterSkeletonTypes() {
    ComponentTypes::Register<SkeletonAnimation>("SkeletonAnimation");
    ComponentTypes::Register<BoneFollower>("BoneFollower");
    ComponentTypes::Register<SkeletonUtility>("SkeletonUtility");
    ComponentTypes::Register<SkeletonUtilityBone>("SkeletonUtilityBone");
    // Registered along with the components because a SkeletonAnimation's skeletonDataAsset link
    // needs these loaders to turn a path into data.
    RegisterSkeletonResources();
}

} // namespace engine
