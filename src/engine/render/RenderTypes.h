#pragma once

namespace engine {

// Lets the built-in resources load pictures by path: Texture2D and Texture (".png", ".jpg",
// ".jpeg"; named after the file, readable, uploaded at first use) and Sprite (the whole picture,
// pivot in the centre, 100 pixels per unit).
// Calling again changes nothing; main thread.
void RegisterRenderTypes();

} // namespace engine
