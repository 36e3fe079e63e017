#pragma once

namespace engine {

// Makes the graphics components templates can name known to ComponentTypes ("WorldText").
// Call once at start-up, before the first template; main thread.
void RegisterGraphicsTypes();

} // namespace engine
