#pragma once
#include <optional>

#include "engine/physics3d/PhysicsDefs3D.h"
#include "engine/scene/Component.h"

namespace engine {

class FieldTable;

// Bit flags, numbered as the engine the game was written against numbers them.
namespace RigidbodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 2;
inline constexpr int FreezePositionY = 4;
inline constexpr int FreezePositionZ = 8;
inline constexpr int FreezeRotationX = 16;
inline constexpr int FreezeRotationY = 32;
inline constexpr int FreezeRotationZ = 64;
inline constexpr int FreezePosition = 14;
inline constexpr int FreezeRotation = 112;
inline constexpr int FreezeAll = 126;
} // namespace RigidbodyConstraints

enum class CollisionDetectionMode {
    Discrete,
    Continuous,
    ContinuousDynamic,
    ContinuousSpeculative
};
enum class RigidbodyInterpolation {
    None,
    Interpolate,
    Extrapolate
};
using ForceMode = ForceMode3D;

// A body in the 3D world, moved by physics and written back to its transform after each fixed step.
// Its colliders are the enabled colliders on its object and on children without a body of their own.
// Settings are kept on the component, so they may be set before the body exists. Main thread only.
class Rigidbody : public Component {
public:
    static const FieldTable& Fields(); // what templates name
    float mass() const { return m_def.mass; }
    void SetMass(float mass);
    float drag() const { return m_def.drag; }
    void SetDrag(float drag);
    float angularDrag() const { return m_def.angularDrag; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return m_def.useGravity; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return m_def.isKinematic; }
    void SetIsKinematic(bool kinematic);
    bool detectCollisions() const { return m_def.detectCollisions; }
    void SetDetectCollisions(bool detect);
    int constraints() const { return m_constraints; }
    void SetConstraints(int flags);
    bool freezeRotation() const { return (m_constraints & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation; }
    void SetFreezeRotation(bool freeze);
    CollisionDetectionMode collisionDetectionMode() const { return m_detection; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);
    RigidbodyInterpolation interpolation() const { return m_interpolation; }
    void SetInterpolation(RigidbodyInterpolation i) { m_interpolation = i; } // drawing is not interpolated

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const; // radians per second
    void SetAngularVelocity(Vector3 w);

    // The body's pose; setting it moves body and transform at once (a teleport).
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion r);
    // Kinematic moves applied at the next fixed step.
    void MovePosition(Vector3 p) { m_movePosition = p; }
    void MoveRotation(Quaternion r) { m_moveRotation = r; }

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void WakeUp();

    Body3DHandle worldHandle() const { return m_body; }
    // Whether colliders may join this body now (it is live and not on its way out).
    bool acceptsColliders() const { return !m_body.isNone() && !m_detaching; }

    // Engine side: the physics module's sync before and after a fixed step.
    void SyncBeforeStep();
    void SyncAfterStep();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplyConstraints();
    void RebuildColliders();

    BodyDef3D m_def;
    int m_constraints = RigidbodyConstraints::None;
    CollisionDetectionMode m_detection = CollisionDetectionMode::Discrete;
    RigidbodyInterpolation m_interpolation = RigidbodyInterpolation::None;
    Vector3 m_velocity, m_angularVelocity; // kept while there is no body
    Body3DHandle m_body;
    bool m_detaching = false;
    Vector3 m_lastPosition;
    Quaternion m_lastRotation;
    std::optional<Vector3> m_movePosition;
    std::optional<Quaternion> m_moveRotation;
};

} // namespace engine
