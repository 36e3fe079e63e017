/*
 * Plays the mixer through an SDL device whose audio thread calls Impl::Callback for each buffer.
 * The constructor starts the audio subsystem, opens the device and unpauses it; if a step fails,
 * device stays 0 and Advance drives the silent fallback instead. So either SDL or Advance pulls
 * frames from the mixer, not both.
 */
#include "engine/audio/SdlAudioBackend.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"

#include <SDL.h>

namespace engine {

struct SdlAudioBackend::Impl {
    AudioMixer& mixer;
    SDL_AudioDeviceID device = 0;
    bool subsystemUp = false;
    SilentAudioBackend fallback;

    explicit Impl(AudioMixer& m) : mixer(m), fallback(m) {}

    static void Callback(void* userdata, Uint8* stream, int length) {
        auto* self = static_cast<Impl*>(userdata);
        // SDL gives the length in bytes. With two float channels a frame takes 8 bytes, so 4096
        // bytes are 512 frames.
        const int frames = length / int(sizeof(float) * AudioMixer::kChannels);
        self->mixer.Mix(reinterpret_cast<float*>(stream), frames);
    }
};

SdlAudioBackend::SdlAudioBackend(AudioMixer& mixer) : m_impl(std::make_unique<Impl>(mixer)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogWarning(std::string("Audio: cannot start SDL audio (") + SDL_GetError() + "); sound stays silent");
        return;
    }
    // Remembered apart from the device, so the destructor shuts the subsystem down even when
    // opening the device failed.
    m_impl->subsystemUp = true;
    SDL_AudioSpec want{};
    want.freq = mixer.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = 512; // about 11 ms at 48 kHz: short enough for taps, long enough not to starve
    want.callback = &Impl::Callback;
    // The callback keeps this raw pointer, so the Impl must outlive the open device.
    want.userdata = m_impl.get();
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware wants, the mixer keeps its own rate.
    m_impl->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_impl->device == 0) {
        LogWarning(std::string("Audio: cannot open the sound device (") + SDL_GetError() + "); sound stays silent");
        return;
    }
    LogInfo(std::string("Audio: playing on ") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") +
            " at " + std::to_string(have.freq) + " Hz");
    // SDL opens devices paused; the callback starts running only after this call.
    SDL_PauseAudioDevice(m_impl->device, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
    // Closing comes first: it ends the callback before the subsystem and then m_impl go away.
    if (m_impl->device) SDL_CloseAudioDevice(m_impl->device);
    if (m_impl->subsystemUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Advance(double seconds) {
    if (m_impl->device == 0) {
        m_impl->fallback.Advance(seconds);
        return;
    }
    // The audio thread does the mixing here, so the elapsed time is not used and only the warnings
    // are left to report from the calling thread.
    m_impl->mixer.ReportWarnings();
}

bool SdlAudioBackend::isAudible() const { return m_impl->device != 0; }

std::unique_ptr<AudioBackend> CreateAudioBackend(AudioMixer& mixer, bool headless) {
    if (headless) return std::make_unique<SilentAudioBackend>(mixer);
    return std::make_unique<SdlAudioBackend>(mixer);
}

} // namespace engine
