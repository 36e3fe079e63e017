#pragma once

namespace engine {

// Makes the 3D physics components templates can name known to ComponentTypes ("Rigidbody",
// "SphereCollider", "BoxCollider", "CapsuleCollider", "MeshCollider"). Calling again changes
// nothing; main thread.
void RegisterPhysics3DTypes();

} // namespace engine
