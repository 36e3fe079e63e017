#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vector3 point;
    Vector3 normal;
};

// What a component hears about a collision: the *other* side. Pointers are good for the call only;
// on an exit whose other side was destroyed they are null.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;
};

// Components that want contact messages derive from this too; the physics module calls these after
// each fixed step on every enabled component of both objects (and of their rigidbodies' objects).
class ICollisionReceiver {
public:
    virtual ~ICollisionReceiver() = default;
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
};

} // namespace engine
