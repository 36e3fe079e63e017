/*
 * Starts skeleton animations and subscribes to their completion, initialising the skeleton first
 * when it is not valid yet. A null skeleton, or one still without a state afterwards, gives an
 * empty result.
 */
#include "engine/skeleton/AnimationState.h"
#include "shell/Extensions.h"

namespace Ex {

engine::TrackEntry Extensions::Play(engine::SkeletonAnimation* skeleton, std::string_view name, bool loop, int trackIndex) {
    if (skeleton == nullptr) return {};
    if (!skeleton->valid()) skeleton->Initialize();
    if (skeleton->state() == nullptr) return {};
    return skeleton->state()->SetAnimation(trackIndex, name, loop);
}

engine::AnimationState::ListenerId Extensions::RegisterEvent(engine::SkeletonAnimation* skeleton, CompleteHandler handler) {
    if (skeleton == nullptr || !handler) return {};
    if (!skeleton->valid()) skeleton->Initialize();
    if (skeleton->state() == nullptr) return {};
    return skeleton->state()->AddListener([handler = std::move(handler)](const engine::AnimationEvent& e) {
        // The listener receives other event types too, so they are filtered out here.
        if (e.type == engine::AnimationEventType::Complete) handler(e.entry);
    });
}

void Extensions::UnRegisterEvent(engine::SkeletonAnimation* skeleton, engine::AnimationState::ListenerId id) {
    // Does not initialise, because a skeleton without a state has no listener to remove.
    if (skeleton != nullptr && skeleton->state() != nullptr) skeleton->state()->RemoveListener(id);
}

} // namespace Ex
