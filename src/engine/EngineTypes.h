#pragma once

namespace engine {

// Makes every scene component of the engine nameable in object templates and scene documents, by
// its plain type name ("Camera", "SpriteRenderer", "BoxCollider2D", "Image", "Button", ...), and the
// engine's asset kinds loadable by path from the built-in resources (pictures, sprites, sounds).
// Call at start-up before the first template; calling again (after ComponentTypes::Clear in a
// test, say) registers the same entries again and changes nothing else. Main thread.
void RegisterEngineTypes();

} // namespace engine
