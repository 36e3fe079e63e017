#pragma once

namespace engine {

// Lets Resources::Load<Texture2D>("Textures/x") read built-in pictures (".png", then ".jpg"). The
// texture is named after the file, keeps its CPU copy (readable) and is uploaded at first use. Call
// once at start-up, like the other modules' type registrations; calling again only replaces it.
// Main thread.
void RegisterTextureLoader();

} // namespace engine
