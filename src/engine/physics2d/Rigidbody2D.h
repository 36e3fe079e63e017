#pragma once
#include <optional>

#include "engine/physics2d/PhysicsDefs2D.h"
#include "engine/scene/Component.h"

namespace engine {

class FieldTable;

enum class RigidbodyType2D {
    Dynamic,
    Kinematic,
    Static
};
enum class ForceMode2D {
    Force,
    Impulse
};
enum class CollisionDetectionMode2D {
    Discrete,
    Continuous
};

// Bit flags as the engine the game was written against numbers them.
namespace RigidbodyConstraints2D {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 1;
inline constexpr int FreezePositionY = 2;
inline constexpr int FreezeRotation = 4;
inline constexpr int FreezePosition = 3;
inline constexpr int FreezeAll = 7;
} // namespace RigidbodyConstraints2D

// A body in the 2D world (x/y of its transform, rotation about z). Moved by physics and written back
// to the transform after each fixed step; its colliders are those on its object and children
// without a body of their own. Main thread only.
class Rigidbody2D : public Component {
public:
    static const FieldTable& Fields(); // what templates name
    RigidbodyType2D bodyType() const { return m_type; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return m_type == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool kinematic) { SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }
    bool simulated() const { return m_def.simulated; }
    void SetSimulated(bool simulated);
    float gravityScale() const { return m_def.gravityScale; }
    void SetGravityScale(float scale);
    float drag() const { return m_def.linearDrag; }
    void SetDrag(float drag);
    float angularDrag() const { return m_def.angularDrag; }
    void SetAngularDrag(float drag);
    int constraints() const { return m_constraints; }
    void SetConstraints(int flags);
    bool freezeRotation() const { return (m_constraints & RigidbodyConstraints2D::FreezeRotation) != 0; }
    void SetFreezeRotation(bool freeze);
    CollisionDetectionMode2D collisionDetectionMode() const { return m_def.continuous ? CollisionDetectionMode2D::Continuous : CollisionDetectionMode2D::Discrete; }
    void SetCollisionDetectionMode(CollisionDetectionMode2D mode) { m_def.continuous = mode == CollisionDetectionMode2D::Continuous; }

    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    float angularVelocity() const; // degrees per second
    void SetAngularVelocity(float w);
    float mass() const;
    Vector2 worldCenterOfMass() const;

    Vector2 position() const;
    void SetPosition(Vector2 p);
    float rotation() const; // degrees
    void SetRotation(float degrees);
    void MovePosition(Vector2 p) { m_movePosition = p; }
    void MoveRotation(float degrees) { m_moveRotation = degrees; }

    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vector2 force, Vector2 position, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    bool isAwake() const;

    Body2DHandle worldHandle() const { return m_body; }
    bool acceptsColliders() const { return !m_body.isNone() && !m_detaching; }

    // Engine side: the physics module's sync before and after a fixed step.
    void SyncBeforeStep();
    void SyncAfterStep();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void RebuildColliders();
    static BodyType2D ToWorld(RigidbodyType2D t);

    BodyDef2D m_def;
    RigidbodyType2D m_type = RigidbodyType2D::Dynamic;
    int m_constraints = RigidbodyConstraints2D::None;
    Vector2 m_velocity;
    float m_angularVelocity = 0;
    Body2DHandle m_body;
    bool m_detaching = false;
    Vector2 m_lastPosition;
    float m_lastAngle = 0;
    float m_z = 0;
    std::optional<Vector2> m_movePosition;
    std::optional<float> m_moveRotation;
};

} // namespace engine
