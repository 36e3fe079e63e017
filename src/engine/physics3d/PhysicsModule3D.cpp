#include "engine/physics3d/PhysicsModule3D.h"

#include "engine/core/Time.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Collision.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/GuardedCall.h"
#include "engine/scene/InterfaceLookup.h"

namespace engine {
namespace {

const char* EventName(bool trigger, ContactPairs::Change change) {
    using C = ContactPairs::Change;
    if (trigger) return change == C::Enter ? "OnTriggerEnter" : change == C::Stay ? "OnTriggerStay"
                                                                                  : "OnTriggerExit";
    return change == C::Enter ? "OnCollisionEnter" : change == C::Stay ? "OnCollisionStay"
                                                                       : "OnCollisionExit";
}

// Each receiver is a guarded call: it is not freed while it runs, and its exception stays its own.
template <class F>
void Deliver(const std::vector<ContactReceivers<ICollisionReceiver>::Entry>& receivers, const char* what, F&& call) {
    for (const auto& entry : receivers) {
        Component* c = entry.first.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        GuardedCall(c, what, [&] { call(*entry.second); });
    }
}

// The collider's object and, when the body stands on another, the body's.
GameObject* BodyObjectOf(Collider* self) {
    Rigidbody* body = self->attachedRigidbody();
    return body ? body->gameObject() : self->gameObject();
}

Collision MakeCollision(Collider* other, const ContactEvent3D& e, bool flip) {
    Collision c;
    c.collider = other;
    if (other) {
        c.rigidbody = other->attachedRigidbody();
        c.gameObject = other->gameObject();
        c.transform = other->transform();
    }
    c.relativeVelocity = flip ? -e.relativeVelocity : e.relativeVelocity;
    c.contacts.push_back({e.point, flip ? -e.normal : e.normal});
    return c;
}

} // namespace

PhysicsModule3D::PhysicsModule3D(Engine& engine) : m_engine(engine) {
    m_engine.AddStageHook(FrameStage::PhysicsStep, [this] { StepWorld(); });
    m_engine.AddStageHook(FrameStage::PhysicsContacts, [this] { DispatchContacts(); });
    m_engine.AddLiveCounter("physics3d colliders", [this] { return m_world.colliderCount(); });
    m_engine.AddLiveCounter("physics3d bodies", [this] { return m_world.bodyCount(); });
}

PhysicsModule3D::~PhysicsModule3D() = default;

PhysicsModule3D* PhysicsModule3D::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->Module<PhysicsModule3D>() : nullptr;
}

void PhysicsModule3D::Track(Rigidbody* body) { m_bodies.Track(body); }

void PhysicsModule3D::Track(Collider* collider) { m_colliders.Track(collider); }

void PhysicsModule3D::StepWorld() {
    // Copies: syncing may rebuild colliders, which tracks them again.
    auto bodies = m_bodies.Live();
    auto colliders = m_colliders.Live();
    for (auto& h : colliders)
        if (Collider* c = h.Get()) c->SyncBeforeStep();
    for (auto& h : bodies)
        if (Rigidbody* b = h.Get()) b->SyncBeforeStep();
    m_pairs.BeginStep();
    m_world.Step(Time::fixedDeltaTime());
    for (auto& h : bodies)
        if (Rigidbody* b = h.Get()) b->SyncAfterStep();
}

void PhysicsModule3D::DispatchContacts() {
    // The collisions hand out raw pointers to both sides; nothing a receiver destroys at once is
    // freed before the batch is over.
    CallBatch batch;
    m_world.DispatchEvents([this](const ContactEvent3D& e) {
        // Both worlds list their kinds as enter, stay, exit for collisions, then the same for triggers.
        bool trigger = int(e.kind) >= 3;
        ContactPairs::Change change = m_pairs.Apply(int(e.kind) % 3, e.userKeyA, e.userKeyB);
        auto alive = [](std::uint64_t key) { return ResolveComponent(ComponentId::Unpack(key)) != nullptr; };
        m_pairs.Route(change, e.userKeyA, e.userKeyB, alive, [&](std::uint64_t selfKey, std::uint64_t otherKey, bool flip) {
            // Every touching pair of every step comes here: the collider type is known per class.
            static InterfaceLookup<Collider> asCollider;
            auto* self = asCollider.Find(ResolveComponent(ComponentId::Unpack(selfKey)));
            auto* other = asCollider.Find(ResolveComponent(ComponentId::Unpack(otherKey)));
            if (!self) return;
            const auto& receivers = m_receivers.Gather(self->gameObject(), BodyObjectOf(self));
            if (receivers.empty()) return;
            const char* what = EventName(trigger, change);
            if (trigger) {
                Deliver(receivers, what, [&](ICollisionReceiver& r) {
                    if (change == ContactPairs::Change::Enter) r.OnTriggerEnter(other);
                    else if (change == ContactPairs::Change::Stay) r.OnTriggerStay(other);
                    else r.OnTriggerExit(other);
                });
            } else {
                Collision c = MakeCollision(other, e, flip);
                Deliver(receivers, what, [&](ICollisionReceiver& r) {
                    if (change == ContactPairs::Change::Enter) r.OnCollisionEnter(c);
                    else if (change == ContactPairs::Change::Stay) r.OnCollisionStay(c);
                    else r.OnCollisionExit(c);
                });
            }
        });
    });
}

} // namespace engine
