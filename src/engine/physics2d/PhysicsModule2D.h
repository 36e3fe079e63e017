#pragma once
#include <set>
#include <vector>

#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/ContactPairs.h"
#include "engine/physics2d/ContactReceivers.h"
#include "engine/physics2d/TrackedComponents.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {

class Engine;
class Rigidbody2D;
class Collider2D;

// The running engine's 2D physics: one world stepped in the fixed-step stage, transforms synced in
// before and out after, contacts handed to components afterwards. Made on first use.
class PhysicsModule2D {
public:
    explicit PhysicsModule2D(Engine& engine);
    ~PhysicsModule2D();
    PhysicsModule2D(const PhysicsModule2D&) = delete;
    PhysicsModule2D& operator=(const PhysicsModule2D&) = delete;

    static PhysicsModule2D* Current();
    PhysicsWorld2D& world() { return m_world; }

    void Track(Rigidbody2D* body);
    void Track(Collider2D* collider);

private:
    void StepWorld();
    void DispatchContacts();

    Engine& m_engine;
    PhysicsWorld2D m_world;
    TrackedComponents<Rigidbody2D> m_bodies;
    TrackedComponents<Collider2D> m_colliders;
    ContactPairs m_pairs;
    ContactReceivers<ICollisionReceiver2D> m_receivers;
    std::set<std::pair<std::uint64_t, std::uint64_t>> m_heard; // (self, other) pairs whose enter self heard
};

} // namespace engine
