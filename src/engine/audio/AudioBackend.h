#pragma once
#include <memory>

namespace engine {

class AudioMixer;

// What pulls mixed sound out of the mixer: the sound device for a person, the silent clock headless.
// The engine calls Advance once a frame on the main thread with the frame's delta either way, so game
// code never knows which one runs.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Main thread, once per frame, outside the mixer's callbacks.
    virtual void Advance(double seconds) = 0;
    // True when a real device plays the sound (false headless or when the device would not open).
    virtual bool isAudible() const = 0;
};

// The device backend for a windowed run, the silent one headless. Failing to open the device falls
// back to silence with a log. Owner: the caller; the mixer must outlive the backend.
std::unique_ptr<AudioBackend> CreateAudioBackend(AudioMixer& mixer, bool headless);

} // namespace engine
