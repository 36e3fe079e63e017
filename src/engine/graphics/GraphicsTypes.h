#pragma once

namespace engine {

// Makes the graphics components templates can name known to ComponentTypes ("Camera",
// "SpriteRenderer", "MeshFilter", "MeshRenderer", "WorldText").
// Call once at start-up, before the first template; main thread.
void RegisterGraphicsTypes();

} // namespace engine
