/*
 * Plays a rig's animations through one record per track, holding the track's speed and the entry
 * last set on it. AddRef binds an animation to a track; playing or queuing it fetches that track,
 * then the skeleton's state. When the skeleton is gone, the calls answer invalid entries. The
 * AddRef forms share aniInd, so their call order decides the track of a reference added without
 * one.
 */
#include "world/RigAnimationsController.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

void RigTrack::setAnimation(const engine::TrackEntry& entry) {
    track = entry;
    // A new entry knows nothing of the track's speed, so it is applied each time.
    track.SetTimeScale(timeScale);
}

void RigTrack::setTimeScale(float scale) {
    timeScale = scale;
    track.SetTimeScale(scale);
}

// Stops only the entry and keeps timeScale, which continueT needs to restore the speed. An
// animation set during a pause starts moving.
void RigTrack::pause() { track.SetTimeScale(0); }

void RigTrack::continueT() { track.SetTimeScale(timeScale); }

RigAnimationsController::RigAnimationsController(engine::SkeletonAnimation* skeleton)
    : skeletonAnimation(skeleton) {}

engine::AnimationState* RigAnimationsController::State() {
    engine::SkeletonAnimation* skeleton = skeletonAnimation.Get();
    if (!skeleton) return nullptr;
    if (!skeleton->valid()) skeleton->Initialize();
    return skeleton->state();
}

engine::TrackEntry RigAnimationsController::QueueEmpty(RigTrack& track) {
    engine::AnimationState* state = State();
    track.setAnimation(state ? state->AddEmptyAnimation(track.index, 0, 0) : engine::TrackEntry());
    return track.track;
}

RigTrack& RigAnimationsController::GetTrack(int ind) {
    auto it = tracks.find(ind);
    if (it != tracks.end()) return it->second;
    RigTrack& track = tracks[ind];
    // Set before QueueEmpty, which queues on track.index. The map keeps references valid as more
    // tracks are added.
    track.index = ind;
    QueueEmpty(track);
    return track;
}

engine::TrackEntry RigAnimationsController::PlayAni(const RigAni& ani, bool loop) {
    // Tested before the track is touched, so a missing animation leaves the current one playing.
    if (!ani.refAni) {
        if (m_unresolvedLogged.insert(ani.refAniName).second)
            engine::LogWarning("RigAnimationsController: no animation \"" + ani.refAniName + "\" in the rig; nothing plays");
        return {};
    }
    PlayingAniName = ani.refAni->name();
    // Fetched before SetAnimation: a first use queues an empty animation, which would otherwise
    // land behind the new one and replace it as the track's entry.
    RigTrack& track = GetTrack(ani.ind);
    engine::AnimationState* state = State();
    if (!state) return {};
    track.setAnimation(state->SetAnimation(ani.ind, ani.refAni, loop));
    return track.track;
}

engine::TrackEntry RigAnimationsController::PlayRandomAni(const std::vector<RigAni>& anis, bool loop) {
    if (anis.empty()) return {};
    return PlayAni(anis[std::size_t(engine::Random::Shared().Range(0, int(anis.size())))], loop);
}

engine::TrackEntry RigAnimationsController::AddToPlaySequence(const RigAni& ani, bool loop, float delay,
                                                              float timeScale) {
    RigTrack& track = GetTrack(ani.ind);
    // Changes the entry already playing as well, and does so even if the queued animation turns
    // out to be unresolved.
    track.setTimeScale(timeScale);
    if (!ani.refAni) {
        if (m_unresolvedLogged.insert(ani.refAniName).second)
            engine::LogWarning("RigAnimationsController: no animation \"" + ani.refAniName + "\" in the rig; nothing plays");
        return {};
    }
    engine::AnimationState* state = State();
    return state ? state->AddAnimation(ani.ind, ani.refAni, loop, delay) : engine::TrackEntry();
}

void RigAnimationsController::ResetTrack(RigTrack& track) {
    if (engine::AnimationState* state = State()) {
        state->ClearTrack(track.index);
        engine::SkeletonAnimation* skeleton = skeletonAnimation.Get();
        // The setup pose resets the whole skeleton, not just this track's part, so Advance must
        // pose the remaining tracks again.
        skeleton->skeleton()->SetToSetupPose();
        skeleton->Advance(engine::Time::deltaTime());
    }
    QueueEmpty(track);
}

void RigAnimationsController::ClearTrack(RigTrack& track) {
    if (engine::AnimationState* state = State()) state->ClearTrack(track.index);
    QueueEmpty(track);
}

void RigAnimationsController::RemoveAnimation(const RigAni& ani) { ResetTrack(GetTrack(ani.ind)); }

// Takes the next track in turn: after a reference on track 2, this one gets 3 and the following
// one 4.
RigAni RigAnimationsController::AddRef(std::shared_ptr<const engine::Animation> refAni) {
    RigAni ani{std::move(refAni), {}, aniInd};
    if (ani.refAni) ani.refAniName = ani.refAni->name();
    ++aniInd;
    return ani;
}

RigAni RigAnimationsController::AddRef(std::shared_ptr<const engine::Animation> refAni, int trackInd) {
    RigAni ani{std::move(refAni), {}, trackInd};
    if (ani.refAni) ani.refAniName = ani.refAni->name();
    aniInd = trackInd + 1;
    return ani;
}

RigAni RigAnimationsController::AddRef(const std::string& refAniName, int trackInd) {
    aniInd = trackInd + 1;
    return RigAni{nullptr, refAniName, trackInd};
}

std::vector<RigAni> RigAnimationsController::AddRef(
    const std::vector<std::shared_ptr<const engine::Animation>>& refAnis, int trackInd) {
    std::vector<RigAni> out;
    for (const auto& ref : refAnis) out.push_back(AddRef(ref, trackInd));
    // The loop has already set this, except for an empty list, which still moves the counter on.
    aniInd = trackInd + 1;
    return out;
}
