#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

struct ContactPoint2D {
    Vector2 point;
    Vector2 normal;
};

// What a component hears about a 2D collision. `collider` is the other side, `otherCollider` this
// one. Pointers are good for the call only; on an exit whose other side was destroyed they are null.
struct Collision2D {
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    std::vector<ContactPoint2D> contacts;
};

// Components that want 2D contact messages derive from this too; called after each fixed step on
// every enabled component of both objects (and of their bodies' objects).
class ICollisionReceiver2D {
public:
    virtual ~ICollisionReceiver2D() = default;
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
};

} // namespace engine
