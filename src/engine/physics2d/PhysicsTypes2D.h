#pragma once

namespace engine {

// Makes the 2D physics components templates can name known to ComponentTypes ("Rigidbody2D",
// "BoxCollider2D", "CircleCollider2D", "PolygonCollider2D", "EdgeCollider2D"). Calling again
// changes nothing; main thread.
void RegisterPhysics2DTypes();

} // namespace engine
