#pragma once

namespace engine {

// Makes sound known to content: the components "AudioSource", "AudioListener" and
// "AudioLowPassFilter" for object templates, and clips among the built-in resources
// (`Resources::Load<AudioClip>("Audio/titlesound")` tries ".wav", then ".ogg"; a clip is named after
// its file). Call once at start-up, before the first template or clip loads. Main thread.
void RegisterAudioTypes();

} // namespace engine
