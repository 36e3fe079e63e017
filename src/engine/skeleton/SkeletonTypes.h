#pragma once

namespace engine {

// Makes the skeleton components templates can name known to ComponentTypes ("SkeletonAnimation",
// "BoneFollower", "SkeletonUtility", "SkeletonUtilityBone") and their data loadable by path
// (SkeletonResources.h). Calling again changes nothing; main
// thread.
void RegisterSkeletonTypes();

} // namespace engine
