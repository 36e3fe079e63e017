#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/templates/Resources.h"

namespace engine {

void RegisterAudioTypes() {
    ComponentTypes::Register<AudioSource>("AudioSource");
    ComponentTypes::Register<AudioListener>("AudioListener");
    ComponentTypes::Register<AudioLowPassFilter>("AudioLowPassFilter");
    // The cache stores clips as mutable pointers; nothing can change a clip through them (every
    // member is read-only), so the const is only set aside for the cache's sake.
    Resources::RegisterLoader<AudioClip>({".wav", ".ogg"}, [](const std::filesystem::path& file, const std::string&) {
        return std::const_pointer_cast<AudioClip>(AudioClip::LoadFromFile(file));
    });
}

} // namespace engine
