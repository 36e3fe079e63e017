#pragma once

namespace engine {

// Makes the skeleton components templates can name known to ComponentTypes ("SkeletonAnimation",
// "BoneFollower", "SkeletonUtility", "SkeletonUtilityBone"). Calling again changes nothing; main
// thread.
void RegisterSkeletonTypes();

} // namespace engine
