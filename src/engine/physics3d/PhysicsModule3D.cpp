#include "engine/physics3d/PhysicsModule3D.h"

#include "engine/core/Time.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Collision.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/GuardedCall.h"

namespace engine {
namespace {

// Every enabled receiver on the object, as handles: a handler may destroy its neighbours.
std::vector<ComponentHandle<Component>> ReceiversOn(GameObject* object) {
    std::vector<ComponentHandle<Component>> out;
    if (!object || !object->activeInHierarchy()) return out;
    for (std::size_t i = 0; i < object->componentCount(); ++i) {
        Component* c = object->GetComponentAt(i);
        if (c && dynamic_cast<ICollisionReceiver*>(c)) out.emplace_back(c);
    }
    return out;
}

const char* EventName(bool trigger, ContactPairs::Change change) {
    using C = ContactPairs::Change;
    if (trigger) return change == C::Enter ? "OnTriggerEnter" : change == C::Stay ? "OnTriggerStay"
                                                                                  : "OnTriggerExit";
    return change == C::Enter ? "OnCollisionEnter" : change == C::Stay ? "OnCollisionStay"
                                                                       : "OnCollisionExit";
}

// Each receiver is a guarded call: it is not freed while it runs, and its exception stays its own.
template <class F>
void Deliver(Collider* self, const char* what, F&& call) {
    if (!self) return;
    std::vector<GameObject*> objects{self->gameObject()};
    if (Rigidbody* body = self->attachedRigidbody(); body && body->gameObject() != self->gameObject())
        objects.push_back(body->gameObject());
    std::vector<ComponentHandle<Component>> receivers;
    for (GameObject* o : objects)
        for (auto& h : ReceiversOn(o)) receivers.push_back(h);
    for (auto& h : receivers) {
        Component* c = h.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        GuardedCall(c, what, [&] { call(*dynamic_cast<ICollisionReceiver*>(c)); });
    }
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
            auto* self = dynamic_cast<Collider*>(ResolveComponent(ComponentId::Unpack(selfKey)));
            auto* other = dynamic_cast<Collider*>(ResolveComponent(ComponentId::Unpack(otherKey)));
            if (!self) return;
            const char* what = EventName(trigger, change);
            if (trigger) {
                Deliver(self, what, [&](ICollisionReceiver& r) {
                    if (change == ContactPairs::Change::Enter) r.OnTriggerEnter(other);
                    else if (change == ContactPairs::Change::Stay) r.OnTriggerStay(other);
                    else r.OnTriggerExit(other);
                });
            } else {
                Collision c = MakeCollision(other, e, flip);
                Deliver(self, what, [&](ICollisionReceiver& r) {
                    if (change == ContactPairs::Change::Enter) r.OnCollisionEnter(c);
                    else if (change == ContactPairs::Change::Stay) r.OnCollisionStay(c);
                    else r.OnCollisionExit(c);
                });
            }
        });
    });
}

} // namespace engine
