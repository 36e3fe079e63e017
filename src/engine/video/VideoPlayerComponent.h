#pragma once
#include <string>

#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/ui/UIEvent.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

class Graphic;

// The video player as content names it ("VideoPlayer" in templates): it plays a self-describing clip
// stand-in (VideoPlayer) in the frame's unscaled time while its object is active and shows the clip's
// picture as the colour of `targetGraphic` (a raw image on the screen). Templates set "url" (relative
// to the persistent folder), "playOnAwake", "isLooping", "mute", "targetGraphic" and content-made
// calls on its events; code listens to the same events:
//   prepareCompleted  the clip was read (its length and size are known)
//   started           playback began
//   loopPointReached  the end was reached (a looping clip goes on from its start)
//   finished          a clip that does not loop ended (once per play)
//   errorReceived     the clip could not be played (VideoPlayer's error codes)
// Main thread; the events are raised inside its Update.
class VideoPlayerComponent : public Component {
public:
    std::string url;
    bool playOnAwake = true;
    bool isLooping = false;
    bool mute = false;
    ComponentHandle<Graphic> targetGraphic;

    UIEvent<> prepareCompleted;
    UIEvent<> started;
    UIEvent<> loopPointReached;
    UIEvent<> finished;
    UIEvent<int> errorReceived;

    static const FieldTable& Fields();

    // A new source from the start; it plays at the next frame when playOnAwake (or after Play).
    void SetUrl(const std::string& relativePath);
    void Play();
    void Pause();
    void Stop();
    void Skip();
    void SetMute(bool muted);

    // The stand-in itself (length, time, size, picture colour). Lives as long as the component.
    const VideoPlayer& player() const { return m_player; }

protected:
    void Awake() override;
    void Update() override;

private:
    void Raise(VideoPlayer::Event e, int code);
    VideoPlayer m_player;
};

} // namespace engine
