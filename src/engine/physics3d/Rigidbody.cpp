/*
 * Ties a scene component to its body in the 3D world. Enabling creates the body from the stored
 * settings and the transform's pose; disabling saves its velocities and destroys it. Setters store
 * their value before passing it to the world, so one set with no body takes effect at the next
 * enable. SyncBeforeStep carries outside transform changes to the body and SyncAfterStep brings
 * the simulated pose back, both comparing or recording the last shared pose.
 */
#include "engine/physics3d/Rigidbody.h"

#include "engine/physics3d/Collider.h"
#include "engine/physics3d/PhysicsModule3D.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
// Null while no physics module is current, so callers check the result before using it.
PhysicsWorld3D* WorldOf() {
    auto* m = PhysicsModule3D::Current();
    return m ? &m->world() : nullptr;
}
} // namespace

void Rigidbody::OnEnable() {
    auto* module = PhysicsModule3D::Current();
    if (!module) return;
    m_def.position = transform()->position();
    m_def.rotation = transform()->rotation();
    m_def.layer = gameObject()->layer();
    m_def.userKey = id().Pack();
    // The world knows only on or off, so the three modes other than Discrete behave alike here.
    m_def.continuous = m_detection != CollisionDetectionMode::Discrete;
    ApplyConstraints();
    m_body = module->world().CreateBody(m_def);
    // Starts the comparison pose at the creation pose, so the first SyncBeforeStep sees no move
    // unless the transform changes in between.
    m_lastPosition = m_def.position;
    m_lastRotation = m_def.rotation;
    // Restores the velocities saved by OnDisable or set while there was no body.
    if (!m_def.isKinematic) {
        module->world().SetVelocity(m_body, m_velocity);
        module->world().SetAngularVelocity(m_body, m_angularVelocity);
    }
    // Must be cleared before RebuildColliders, because acceptsColliders() answers false while it
    // is set.
    m_detaching = false;
    module->Track(this);
    RebuildColliders();
}

void Rigidbody::OnDisable() {
    auto* world = WorldOf();
    if (!world || m_body.isNone()) return;
    // Read while the body still exists; the next OnEnable starts from these values.
    m_velocity = world->GetVelocity(m_body);
    m_angularVelocity = world->GetAngularVelocity(m_body);
    // Colliders below go static (when they stay enabled) once the body is gone.
    m_detaching = true;
    // Must come before DestroyBody, which also removes colliders still attached. The body is live
    // here, so only m_detaching makes acceptsColliders() refuse them.
    RebuildColliders();
    world->DestroyBody(m_body);
    m_body = {};
}

void Rigidbody::RebuildColliders() {
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(false))
        if (c->isActiveAndEnabled()) c->Rebuild();
}

void Rigidbody::ApplyConstraints() {
    for (int i = 0; i < 3; ++i) {
        // The axis flags are consecutive bits, so shifting the X flag by i gives axis i: 2 << 2 is
        // 8, FreezePositionZ, and 16 << 1 is 32, FreezeRotationY.
        m_def.freezePosition[i] = (m_constraints & (RigidbodyConstraints::FreezePositionX << i)) != 0;
        m_def.freezeRotation[i] = (m_constraints & (RigidbodyConstraints::FreezeRotationX << i)) != 0;
    }
}

void Rigidbody::SetMass(float mass) {
    m_def.mass = mass;
    if (auto* w = WorldOf()) w->SetMass(m_body, mass);
}
void Rigidbody::SetDrag(float drag) {
    m_def.drag = drag;
    // The world takes both drags in one call, so the unchanged one is sent again.
    if (auto* w = WorldOf()) w->SetDrag(m_body, m_def.drag, m_def.angularDrag);
}
void Rigidbody::SetAngularDrag(float drag) {
    m_def.angularDrag = drag;
    if (auto* w = WorldOf()) w->SetDrag(m_body, m_def.drag, m_def.angularDrag);
}
void Rigidbody::SetUseGravity(bool use) {
    m_def.useGravity = use;
    if (auto* w = WorldOf()) w->SetUseGravity(m_body, use);
}
void Rigidbody::SetIsKinematic(bool kinematic) {
    m_def.isKinematic = kinematic;
    if (auto* w = WorldOf()) w->SetKinematic(m_body, kinematic);
}
void Rigidbody::SetDetectCollisions(bool detect) {
    m_def.detectCollisions = detect;
    if (auto* w = WorldOf()) w->SetDetectCollisions(m_body, detect);
}
void Rigidbody::SetConstraints(int flags) {
    m_constraints = flags;
    ApplyConstraints();
    if (auto* w = WorldOf()) w->SetConstraints(m_body, m_def.freezePosition, m_def.freezeRotation);
}
void Rigidbody::SetFreezeRotation(bool freeze) {
    // Position flags survive either way: 2 becomes 2 | 112 = 114, and 114 & ~112 is 2 again.
    // Unfreezing also clears rotation axes that were frozen singly.
    SetConstraints(freeze ? (m_constraints | RigidbodyConstraints::FreezeRotation) : (m_constraints & ~RigidbodyConstraints::FreezeRotation));
}
void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    m_detection = mode;
    if (auto* w = WorldOf()) w->SetContinuous(m_body, mode != CollisionDetectionMode::Discrete);
}

Vector3 Rigidbody::velocity() const {
    auto* w = WorldOf();
    // While a body exists the world holds the current value; m_velocity answers only when there is
    // none.
    return w && !m_body.isNone() ? w->GetVelocity(m_body) : m_velocity;
}
void Rigidbody::SetVelocity(Vector3 v) {
    m_velocity = v;
    if (auto* w = WorldOf()) w->SetVelocity(m_body, v);
}
Vector3 Rigidbody::angularVelocity() const {
    auto* w = WorldOf();
    return w && !m_body.isNone() ? w->GetAngularVelocity(m_body) : m_angularVelocity;
}
void Rigidbody::SetAngularVelocity(Vector3 v) {
    m_angularVelocity = v;
    if (auto* w = WorldOf()) w->SetAngularVelocity(m_body, v);
}

Vector3 Rigidbody::position() const {
    auto* w = WorldOf();
    return w && !m_body.isNone() ? w->GetPosition(m_body) : transform()->position();
}
void Rigidbody::SetPosition(Vector3 p) {
    transform()->SetPosition(p);
    // Without a body only the transform moves, and OnEnable later takes the pose from it.
    if (auto* w = WorldOf(); w && !m_body.isNone()) {
        w->SetPosition(m_body, p);
        m_lastPosition = p;
    }
}
Quaternion Rigidbody::rotation() const {
    auto* w = WorldOf();
    return w && !m_body.isNone() ? w->GetRotation(m_body) : transform()->rotation();
}
void Rigidbody::SetRotation(Quaternion r) {
    transform()->SetRotation(r);
    if (auto* w = WorldOf(); w && !m_body.isNone()) {
        w->SetRotation(m_body, r);
        m_lastRotation = r;
    }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (auto* w = WorldOf()) w->AddForce(m_body, force, mode);
}
void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (auto* w = WorldOf()) w->AddTorque(m_body, torque, mode);
}
void Rigidbody::WakeUp() {
    if (auto* w = WorldOf()) w->WakeUp(m_body);
}

void Rigidbody::SyncBeforeStep() {
    auto* w = WorldOf();
    if (!w || m_body.isNone()) return;
    Vector3 p = transform()->position();
    Quaternion r = transform()->rotation();
    if (m_def.isKinematic) {
        // Position and rotation are queued separately, so one may come from a queued move and the
        // other from the transform.
        if (m_movePosition) p = *m_movePosition;
        if (m_moveRotation) r = *m_moveRotation;
        m_movePosition.reset();
        m_moveRotation.reset();
    }
    // Someone moved the transform since physics last wrote it: the body follows (a teleport).
    if (!(p == m_lastPosition) || !(r == m_lastRotation)) {
        // Sends the whole pose even when only one part differs.
        w->SetPose(m_body, p, r);
        m_lastPosition = p;
        m_lastRotation = r;
    }
}

void Rigidbody::SyncAfterStep() {
    auto* w = WorldOf();
    if (!w || m_body.isNone() || m_def.isKinematic) return;
    Vector3 p = w->GetPosition(m_body);
    Quaternion r = w->GetRotation(m_body);
    transform()->SetPosition(p);
    transform()->SetRotation(r);
    // Read back rather than reusing p and r: SyncBeforeStep compares exactly, so any rounding in
    // the transform's round trip would otherwise look like an outside move and teleport the body.
    m_lastPosition = transform()->position();
    m_lastRotation = transform()->rotation();
}

} // namespace engine
