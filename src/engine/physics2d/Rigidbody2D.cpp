/*
 * Keeps a scene object and its body in the 2D physics world in agreement. Settings are stored in
 * the component first and then passed to the world if there is one, so those changed while no body
 * exists go into the body that OnEnable creates. Around a fixed step, SyncBeforeStep pushes
 * transform changes into the world and SyncAfterStep writes the simulated pose back.
 * m_lastPosition and m_lastAngle hold the last pose both sides shared, which is how a move made
 * from outside is told from the result of physics.
 */
#include "engine/physics2d/Rigidbody2D.h"

#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/PhysicsModule2D.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
PhysicsWorld2D* WorldOf() {
    auto* m = PhysicsModule2D::Current();
    return m ? &m->world() : nullptr;
}
} // namespace

BodyType2D Rigidbody2D::ToWorld(RigidbodyType2D t) {
    switch (t) {
    case RigidbodyType2D::Dynamic: return BodyType2D::Dynamic;
    case RigidbodyType2D::Kinematic: return BodyType2D::Kinematic;
    case RigidbodyType2D::Static: return BodyType2D::Static;
    }
    // Reached only by a value outside the three enumerators, which is treated as Dynamic.
    return BodyType2D::Dynamic;
}

// Builds the body from the stored settings and the current transform, then restores the velocities
// kept by OnDisable. The colliders are rebuilt last, because acceptsColliders() is true only once
// m_body is set and m_detaching is cleared.
void Rigidbody2D::OnEnable() {
    auto* module = PhysicsModule2D::Current();
    if (!module) return;
    Vector3 p = transform()->position();
    m_def.type = ToWorld(m_type);
    m_def.position = {p.x, p.y};
    m_def.angle = transform()->eulerAngles().z;
    m_def.freezeRotation = freezeRotation();
    m_def.userKey = id().Pack();
    m_body = module->world().CreateBody(m_def);
    m_lastPosition = m_def.position;
    m_lastAngle = m_def.angle;
    m_z = p.z;
    module->world().SetVelocity(m_body, m_velocity);
    module->world().SetAngularVelocity(m_body, m_angularVelocity);
    m_detaching = false;
    module->Track(this);
    RebuildColliders();
}

// Saves the velocities while the body can still be read, so that enabling again resumes the
// motion. m_detaching is raised before the rebuild so that acceptsColliders() already refuses
// while the handle is still set. DestroyBody comes last, since it also removes every collider
// still on the body.
void Rigidbody2D::OnDisable() {
    auto* world = WorldOf();
    if (!world || m_body.isNone()) return;
    m_velocity = world->GetVelocity(m_body);
    m_angularVelocity = world->GetAngularVelocity(m_body);
    m_detaching = true;
    RebuildColliders();
    world->DestroyBody(m_body);
    m_body = {};
}

void Rigidbody2D::RebuildColliders() {
    for (Collider2D* c : gameObject()->GetComponentsInChildren<Collider2D>(false))
        if (c->isActiveAndEnabled()) c->Rebuild();
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    m_type = type;
    if (auto* w = WorldOf()) w->SetBodyType(m_body, ToWorld(type));
}
void Rigidbody2D::SetSimulated(bool simulated) {
    m_def.simulated = simulated;
    if (auto* w = WorldOf()) w->SetSimulated(m_body, simulated);
}
void Rigidbody2D::SetGravityScale(float scale) {
    m_def.gravityScale = scale;
    if (auto* w = WorldOf()) w->SetGravityScale(m_body, scale);
}
// The world takes both drags in one call, so the stored angular value is sent along unchanged.
void Rigidbody2D::SetDrag(float drag) {
    m_def.linearDrag = drag;
    if (auto* w = WorldOf()) w->SetDrag(m_body, m_def.linearDrag, m_def.angularDrag);
}
void Rigidbody2D::SetAngularDrag(float drag) {
    m_def.angularDrag = drag;
    if (auto* w = WorldOf()) w->SetDrag(m_body, m_def.linearDrag, m_def.angularDrag);
}
void Rigidbody2D::SetConstraints(int flags) {
    m_constraints = flags;
    if (auto* w = WorldOf()) w->SetFreezeRotation(m_body, freezeRotation());
}
void Rigidbody2D::SetFreezeRotation(bool freeze) {
    // Touches only the rotation bit: position freezes of 3 become 7 when freezing, and 7 goes back
    // to 3 when releasing.
    SetConstraints(freeze ? (m_constraints | RigidbodyConstraints2D::FreezeRotation) : (m_constraints & ~RigidbodyConstraints2D::FreezeRotation));
}

Vector2 Rigidbody2D::velocity() const {
    auto* w = WorldOf();
    return w && !m_body.isNone() ? w->GetVelocity(m_body) : m_velocity;
}
void Rigidbody2D::SetVelocity(Vector2 v) {
    // Position freezes act on velocity, as the game expects of a frozen axis.
    if (m_constraints & RigidbodyConstraints2D::FreezePositionX) v.x = 0;
    if (m_constraints & RigidbodyConstraints2D::FreezePositionY) v.y = 0;
    // Stored after the frozen axes are zeroed, so a body created later starts with the masked
    // velocity.
    m_velocity = v;
    if (auto* w = WorldOf()) w->SetVelocity(m_body, v);
}
float Rigidbody2D::angularVelocity() const {
    auto* w = WorldOf();
    return w && !m_body.isNone() ? w->GetAngularVelocity(m_body) : m_angularVelocity;
}
void Rigidbody2D::SetAngularVelocity(float v) {
    m_angularVelocity = v;
    if (auto* w = WorldOf()) w->SetAngularVelocity(m_body, v);
}
float Rigidbody2D::mass() const {
    auto* w = WorldOf();
    return w ? w->GetMass(m_body) : 0.0f;
}
Vector2 Rigidbody2D::worldCenterOfMass() const {
    auto* w = WorldOf();
    return w && !m_body.isNone() ? w->GetWorldCenterOfMass(m_body) : position();
}
Vector2 Rigidbody2D::position() const {
    auto* w = WorldOf();
    if (w && !m_body.isNone()) return w->GetPosition(m_body);
    Vector3 p = transform()->position();
    return {p.x, p.y};
}
void Rigidbody2D::SetPosition(Vector2 p) {
    Vector3 cur = transform()->position();
    transform()->SetPosition({p.x, p.y, cur.z});
    if (auto* w = WorldOf(); w && !m_body.isNone()) {
        w->SetPose(m_body, p, w->GetAngle(m_body));
        // Marks the new position as already shared, so the next SyncBeforeStep doesn't take it for
        // an outside move.
        m_lastPosition = p;
    }
}
float Rigidbody2D::rotation() const {
    auto* w = WorldOf();
    return w && !m_body.isNone() ? w->GetAngle(m_body) : transform()->eulerAngles().z;
}
void Rigidbody2D::SetRotation(float degrees) {
    Vector3 e = transform()->eulerAngles();
    transform()->SetEulerAngles({e.x, e.y, degrees});
    if (auto* w = WorldOf(); w && !m_body.isNone()) {
        w->SetPose(m_body, w->GetPosition(m_body), degrees);
        m_lastAngle = degrees;
    }
}

void Rigidbody2D::AddForce(Vector2 f, ForceMode2D mode) {
    if (auto* w = WorldOf()) mode == ForceMode2D::Impulse ? w->AddImpulse(m_body, f) : w->AddForce(m_body, f);
}
void Rigidbody2D::AddForceAtPosition(Vector2 f, Vector2 p, ForceMode2D mode) {
    auto* w = WorldOf();
    if (!w) return;
    if (mode == ForceMode2D::Impulse) w->AddImpulseAtPoint(m_body, f, p);
    else {
        // A force at a point is a force plus the turn it causes about the centre of mass.
        Vector2 r = p - w->GetWorldCenterOfMass(m_body);
        w->AddForce(m_body, f);
        // The 2D cross product of arm and force: an arm of (2, 0) with a force of (0, 3) gives a
        // torque of 6, counter-clockwise.
        w->AddTorque(m_body, r.x * f.y - r.y * f.x);
    }
}
void Rigidbody2D::AddTorque(float t, ForceMode2D mode) {
    if (auto* w = WorldOf()) mode == ForceMode2D::Impulse ? w->AddTorqueImpulse(m_body, t) : w->AddTorque(m_body, t);
}
bool Rigidbody2D::isAwake() const {
    auto* w = WorldOf();
    return w && w->IsAwake(m_body);
}

void Rigidbody2D::SyncBeforeStep() {
    auto* w = WorldOf();
    if (!w || m_body.isNone()) return;
    Vector3 p3 = transform()->position();
    Vector2 p{p3.x, p3.y};
    float angle = transform()->eulerAngles().z;
    m_z = p3.z;
    // For a kinematic body a pending move target replaces the transform's pose and is used up
    // here, so each request lasts one step. The transform itself catches up in SyncAfterStep.
    if (m_type == RigidbodyType2D::Kinematic) {
        if (m_movePosition) p = *m_movePosition;
        if (m_moveRotation) angle = *m_moveRotation;
        m_movePosition.reset();
        m_moveRotation.reset();
    }
    // Setting the pose only on a real change leaves an undisturbed body to the simulation. Angles
    // are compared by their difference around the circle, so 370 and 10 degrees count as equal.
    if (!(p == m_lastPosition) || Mathf::DeltaAngle(angle, m_lastAngle) != 0.0f) {
        w->SetPose(m_body, p, angle);
        m_lastPosition = p;
        m_lastAngle = angle;
    }
    // Not a no-op: SetVelocity zeroes the frozen axes, so with Y frozen a velocity of (3, -2)
    // becomes (3, 0) before the step.
    if (m_constraints & (RigidbodyConstraints2D::FreezePositionX | RigidbodyConstraints2D::FreezePositionY))
        SetVelocity(w->GetVelocity(m_body));
}

// Static bodies are skipped because a step doesn't move them; their transform stays the source of
// the pose.
void Rigidbody2D::SyncAfterStep() {
    auto* w = WorldOf();
    if (!w || m_body.isNone() || m_type == RigidbodyType2D::Static) return;
    Vector2 p = w->GetPosition(m_body);
    float angle = w->GetAngle(m_body);
    // The world has no z, so the depth read in SyncBeforeStep is put back.
    transform()->SetPosition({p.x, p.y, m_z});
    Vector3 e = transform()->eulerAngles();
    if (!freezeRotation()) transform()->SetEulerAngles({e.x, e.y, angle});
    m_lastPosition = p;
    // Read back from the transform rather than taken from the body, because the next
    // SyncBeforeStep compares against the transform's own angle, which may be wrapped differently
    // or, with rotation frozen, not written at all.
    m_lastAngle = transform()->eulerAngles().z;
}

} // namespace engine
