#pragma once
// Named skeleton animations on numbered tracks that layer over each other. The characters keep their
// body's movement on track 0, face and emotions on track 1 and eating on track 2; toys use track 0.
//
// A track remembers its playback speed: what starts on it later (PlayAni, the empty animation of a
// reset) runs at that speed too, so a character that walks fast keeps walking fast. Main thread only.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/TrackEntry.h"

// One animation of a rig and the track it plays on. Only a RigAni whose animation resolved plays; the
// by-name form (and a reference the rig lacks) keeps the name for the log line.
struct RigAni {
    std::shared_ptr<const engine::Animation> refAni;
    std::string refAniName;
    int ind = 0;

    // The animation's name, else the name it was asked by.
    std::string Name() const { return refAni ? refAni->name() : refAniName; }
};

struct RigTrack {
    int index = 0;
    engine::TrackEntry track;
    float timeScale = 1;

    // Makes the entry the track's current one, at the track's speed.
    void setAnimation(const engine::TrackEntry& entry);
    void setTimeScale(float scale);
    void pause();
    void continueT();
};

class RigAnimationsController {
public:
    explicit RigAnimationsController(engine::SkeletonAnimation* skeleton);

    engine::ComponentHandle<engine::SkeletonAnimation> skeletonAnimation;
    std::map<int, RigTrack> tracks;
    int aniInd = 0;
    std::string PlayingAniName;
    engine::TrackEntry trackableEntry;

    // The track of that index, made (with an empty animation as its entry) on first use. The reference
    // stays valid for the controller's life.
    RigTrack& GetTrack(int ind);
    // Plays the animation on its track at once, replacing what plays and what is queued there. A RigAni
    // that did not resolve plays nothing and answers an invalid entry (logged once per name).
    engine::TrackEntry PlayAni(const RigAni& ani, bool loop);
    engine::TrackEntry PlayRandomAni(const std::vector<RigAni>& anis, bool loop);
    // Queues after what plays on the animation's track; the track takes timeScale as its speed. A delay
    // of 0 or less counts from the end of the previous entry. The queued entry is not the track's own.
    engine::TrackEntry AddToPlaySequence(const RigAni& ani, bool loop, float delay, float timeScale);
    // Clears the track, puts the skeleton into its setup pose and poses it again by this frame's time.
    void ResetTrack(RigTrack& track);
    // Clears the track without touching the pose.
    void ClearTrack(RigTrack& track);
    void RemoveAnimation(const RigAni& ani);

    RigAni AddRef(std::shared_ptr<const engine::Animation> refAni);
    RigAni AddRef(std::shared_ptr<const engine::Animation> refAni, int trackInd);
    RigAni AddRef(const std::string& refAniName, int trackInd);
    std::vector<RigAni> AddRef(const std::vector<std::shared_ptr<const engine::Animation>>& refAnis, int trackInd);

    void TrackEntry(const engine::TrackEntry& entry) { trackableEntry = entry; }
    void PlayAniFromRef(const RigAni&, bool) {}

private:
    // The skeleton's animation state, initialising the component first; none when it cannot be.
    engine::AnimationState* State();
    engine::TrackEntry QueueEmpty(RigTrack& track);

    std::set<std::string> m_unresolvedLogged;
};
