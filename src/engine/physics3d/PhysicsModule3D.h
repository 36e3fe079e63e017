#pragma once
#include <unordered_set>
#include <vector>

#include "engine/physics2d/ContactPairs.h"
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
    PhysicsWorld3D& World() { return m_world; }

    void Track(Rigidbody* body);
    void Track(Collider* collider);

private:
    void StepWorld();
    void DispatchContacts();

    Engine& m_engine;
    PhysicsWorld3D m_world;
    std::vector<ComponentHandle<Rigidbody>> m_bodies;
    std::vector<ComponentHandle<Collider>> m_colliders;
    std::unordered_set<std::uint64_t> m_tracked; // packed ids of both lists: Track is one lookup
    ContactPairs m_pairs;
};

} // namespace engine
