/*
 * Runs the 2D world inside the engine's frame through two stage hooks. The step stage copies
 * component state into the world, advances it by the fixed time step and copies body results back.
 * The contacts stage then drains the events that step queued, passes each through m_pairs to
 * decide which side hears what, and calls the receivers gathered for that side. Components enter
 * by Track and are held as handles, so one that is destroyed between or during stages resolves to
 * null and is skipped.
 */
#include "engine/physics2d/PhysicsModule2D.h"

#include "engine/core/Time.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/GuardedCall.h"

namespace engine {
namespace {

// The label for GuardedCall, spelled like the callback that Deliver is about to run.
const char* EventName(bool trigger, ContactPairs::Change change) {
    using C = ContactPairs::Change;
    if (trigger) return change == C::Enter ? "OnTriggerEnter2D" : change == C::Stay ? "OnTriggerStay2D"
                                                                                    : "OnTriggerExit2D";
    return change == C::Enter ? "OnCollisionEnter2D" : change == C::Stay ? "OnCollisionStay2D"
                                                                         : "OnCollisionExit2D";
}

// Each receiver is a guarded call: it is not freed while it runs, and its exception stays its own.
template <class F>
void Deliver(const std::vector<ContactReceivers<ICollisionReceiver2D>::Entry>& receivers, const char* what, F&& call) {
    // Each handle is resolved right before its own call, so a receiver that an earlier one in the
    // list destroyed or disabled is passed over.
    for (const auto& entry : receivers)
        if (Component* c = entry.first.Get(); c && c->isActiveAndEnabled()) GuardedCall(c, what, [&] { call(*entry.second); });
}

// The collider's object and, when the body stands on another, the body's.
GameObject* BodyObjectOf(Collider2D* self) {
    // A collider with no attached body answers with its own object, so the caller gets the same
    // object twice.
    Rigidbody2D* body = self->attachedRigidbody();
    return body ? body->gameObject() : self->gameObject();
}

} // namespace

// The hooks and counters capture `this`, so the module has to stay at one address; its copy
// operations are deleted.
PhysicsModule2D::PhysicsModule2D(Engine& engine) : m_engine(engine) {
    m_engine.AddStageHook(FrameStage::PhysicsStep, [this] { StepWorld(); });
    m_engine.AddStageHook(FrameStage::PhysicsContacts, [this] { DispatchContacts(); });
    m_engine.AddLiveCounter("physics2d colliders", [this] { return m_world.colliderCount(); });
    m_engine.AddLiveCounter("physics2d bodies", [this] { return m_world.bodyCount(); });
}

PhysicsModule2D::~PhysicsModule2D() = default;

// Null when no engine is running; otherwise the module is fetched from the engine that is.
PhysicsModule2D* PhysicsModule2D::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->Module<PhysicsModule2D>() : nullptr;
}

void PhysicsModule2D::Track(Rigidbody2D* body) { m_bodies.Track(body); }

void PhysicsModule2D::Track(Collider2D* collider) { m_colliders.Track(collider); }

// Live() hands out handles, and each is resolved again at every use, because a sync may run after
// its component has gone. Colliders and bodies are both synced in before the world moves, and
// bodies alone are read back.
void PhysicsModule2D::StepWorld() {
    auto bodies = m_bodies.Live();
    auto colliders = m_colliders.Live();
    for (auto& h : colliders)
        if (Collider2D* c = h.Get()) c->SyncBeforeStep();
    for (auto& h : bodies)
        if (Rigidbody2D* b = h.Get()) b->SyncBeforeStep();
    // m_pairs hears of the new step before the world queues that step's events; DispatchContacts
    // feeds them to it later.
    m_pairs.BeginStep();
    m_world.Step(Time::fixedDeltaTime());
    for (auto& h : bodies)
        if (Rigidbody2D* b = h.Get()) b->SyncAfterStep();
}

void PhysicsModule2D::DispatchContacts() {
    // The collisions hand out raw pointers to both sides; nothing a receiver destroys at once is
    // freed before the batch is over.
    CallBatch batch;
    m_world.DispatchEvents([this](const ContactEvent2D& e) {
        // Relies on the order of ContactKind2D: the collision kinds are 0 to 2 and the trigger
        // kinds 3 to 5, each as enter, stay, exit. TriggerStay is 4, so it counts as a trigger,
        // and 4 % 3 = 1 is the same remainder CollisionStay gives. Reordering the enum breaks both
        // lines.
        bool trigger = int(e.kind) >= 3;
        ContactPairs::Change change = m_pairs.Apply(int(e.kind) % 3, e.userKeyA, e.userKeyB);
        auto alive = [](std::uint64_t key) { return ResolveComponent(ComponentId::Unpack(key)) != nullptr; };
        m_pairs.Route(change, e.userKeyA, e.userKeyB, alive, [&](std::uint64_t selfKey, std::uint64_t otherKey, bool flip) {
            // Keys are resolved for each delivery, since an earlier receiver may have destroyed a
            // side. Without `self` nobody is left to tell; without `other` the call still goes out
            // with a null collider.
            auto* self = dynamic_cast<Collider2D*>(ResolveComponent(ComponentId::Unpack(selfKey)));
            auto* other = dynamic_cast<Collider2D*>(ResolveComponent(ComponentId::Unpack(otherKey)));
            if (!self) return;
            // Both the collider's object and its body's object are searched, so a script on a
            // parent body hears contacts of its child colliders.
            const auto& receivers = m_receivers.Gather(self->gameObject(), BodyObjectOf(self));
            if (receivers.empty()) return;
            const char* what = EventName(trigger, change);
            if (trigger) {
                Deliver(receivers, what, [&](ICollisionReceiver2D& r) {
                    if (change == ContactPairs::Change::Enter) r.OnTriggerEnter2D(other);
                    else if (change == ContactPairs::Change::Stay) r.OnTriggerStay2D(other);
                    else r.OnTriggerExit2D(other);
                });
                return;
            }
            // When the other side is gone, its rigidbody, gameObject and transform keep the
            // defaults of Collision2D.
            Collision2D c;
            c.collider = other;
            c.otherCollider = self;
            if (other) {
                c.rigidbody = other->attachedRigidbody();
                c.gameObject = other->gameObject();
                c.transform = other->transform();
            }
            // The event's normal points from A to B. `flip` marks the delivery seen from the
            // opposite side, where the normal is negated.
            c.contacts.push_back({e.point, flip ? -e.normal : e.normal});
            Deliver(receivers, what, [&](ICollisionReceiver2D& r) {
                if (change == ContactPairs::Change::Enter) r.OnCollisionEnter2D(c);
                else if (change == ContactPairs::Change::Stay) r.OnCollisionStay2D(c);
                else r.OnCollisionExit2D(c);
            });
        });
    });
}

} // namespace engine
