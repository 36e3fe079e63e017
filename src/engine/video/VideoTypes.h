#pragma once

namespace engine {

// Lets templates name the video player ("VideoPlayer", VideoPlayerComponent). Calling again changes
// nothing; main thread.
void RegisterVideoTypes();

} // namespace engine
