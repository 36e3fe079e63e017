#include "engine/skeleton/AnimationState.h"
#include "shell/Extensions.h"

namespace Ex {

engine::TrackEntry Extensions::Play(engine::SkeletonAnimation* skeleton, std::string_view name, bool loop, int trackIndex) {
    if (skeleton == nullptr) return {};
    if (!skeleton->valid()) skeleton->Initialize();
    if (skeleton->state() == nullptr) return {};
    return skeleton->state()->SetAnimation(trackIndex, name, loop);
}

} // namespace Ex
