#pragma once
#include <vector>

#include "engine/physics2d/ContactPairs.h"
#include "engine/physics2d/ContactReceivers.h"
#include "engine/physics3d/Collision.h"
#include "engine/physics2d/TrackedComponents.h"
#include "engine/physics3d/PhysicsWorld3D.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {

class Engine;
class Rigidbody;
class Collider;

// The running engine's 3D physics: one world, stepped in the fixed-step stage, with transforms synced
// in before and out after, and contacts handed to the components afterwards. Made on first use by
// the physics components (engine.Module<PhysicsModule3D>()).
class PhysicsModule3D {
public:
    explicit PhysicsModule3D(Engine& engine);
    ~PhysicsModule3D();
    PhysicsModule3D(const PhysicsModule3D&) = delete;
    PhysicsModule3D& operator=(const PhysicsModule3D&) = delete;

    // The module of the running engine, or null when none runs.
    static PhysicsModule3D* Current();
    PhysicsWorld3D& world() { return m_world; }

    void Track(Rigidbody* body);
    void Track(Collider* collider);

private:
    void StepWorld();
    void DispatchContacts();

    Engine& m_engine;
    PhysicsWorld3D m_world;
    TrackedComponents<Rigidbody> m_bodies;
    TrackedComponents<Collider> m_colliders;
    ContactPairs m_pairs;
    ContactReceivers<ICollisionReceiver> m_receivers;
};

} // namespace engine
