#pragma once
#include "engine/audio/AudioBackend.h"

#include <memory>

namespace engine {

// The SDL2 sound device. SDL's audio thread pulls the mixer in its callback; the main thread controls
// the mixer under the mixer's lock. When the device does not open, the backend logs once and runs the
// silent clock instead, so sources still end and loop on time.
class SdlAudioBackend final : public AudioBackend {
public:
    explicit SdlAudioBackend(AudioMixer& mixer);
    ~SdlAudioBackend() override; // closes the device; the callback has stopped when it returns

    void Advance(double seconds) override;
    bool isAudible() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
