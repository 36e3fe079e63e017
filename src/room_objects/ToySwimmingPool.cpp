/*
 * Floats a pet around in a ring that is moved by a 3D body, while the pet itself drops in under 2D
 * physics. Boarding makes the pet a child of the ring, and the touch reported by DropWaterCollider
 * then sets `_ready`, which opens both drifting and steering. Each of these sets the ring's
 * velocity through SwimToPos, and the pet is simply carried along. Leaving clears `_ready` first,
 * and EndRemove then gives back the pet's parent, scale, saving and sorting orders and sends the
 * ring home. What boarding changes, leaving has to restore, so edit the two sides together.
 */
#include "room_objects/ToySwimmingPool.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RendererComponent.h"
#include "engine/json/FieldReflection.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "minigames/Model.h"
#include "room_objects/Saveable.h"
#include "room_objects/WaterPoolEffect.h"
#include "shell/Common.h"
#include "shell/GameUtil.h"
#include "tables/PetConfigWrap.h"
#include "world/AnimalBehaviour.h"
#include "world/World.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// The pet's picture and its hat picture, whose sorting orders the jump out lifts.
engine::RendererComponent* SkeletonRenderer(const AnimalBehaviour* pet) {
    engine::GameObject* rig = pet ? pet->rigAnimationGO.Get() : nullptr;
    return rig ? rig->GetComponent<engine::RendererComponent>() : nullptr;
}
// The hat is looked up by object name on each call. A pet without such a child gives null, which
// SetSortingOrders accepts.
engine::RendererComponent* HatRenderer(const AnimalBehaviour* pet) {
    if (pet == nullptr) return nullptr;
    engine::GameObject* hat = Common::FindGameObjectByNameInAllChildren(pet->gameObject(), "phatImg");
    return hat ? hat->GetComponent<engine::RendererComponent>() : nullptr;
}

} // namespace

const engine::FieldTable& ToySwimmingPool::Fields() {
    using T = ToySwimmingPool;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Inherit<ToyBase>()
                                            .Add("toyTouchCollider", &T::toyTouchCollider)
                                            .Add("swimRing", &T::swimRing)
                                            .Add("randomPosTransList", &T::randomPosTransList)
                                            .Add("ballContents", &T::ballContents)
                                            .Add("outPoolTrans", &T::outPoolTrans)
                                            .Add("touchSwimmingSpeed", &T::touchSwimmingSpeed)
                                            .Add("swingRigidbody", &T::swingRigidbody)
                                            .Add("autoSwimInterval", &T::autoSwimInterval)
                                            .Add("dropDownTrigger", &T::dropDownTrigger)
                                            .Add("mermaidOffset", &T::mermaidOffset)
                                            .Add("particleTimeInterval", &T::particleTimeInterval);
    return t;
}

engine::Transform* ToySwimmingPool::Ring() const {
    engine::GameObject* ring = swimRing.Get();
    return ring ? ring->transform() : nullptr;
}

// ---- creation and the colliders of the water ----

void ToySwimmingPool::Awake() {
    Probe(1, false);
    state = ToyState::Empty;
    jumpState = AnimalJumpState::InAir;
    _ready = false;
    _isTouchMove = false;
    if (engine::Transform* ring = Ring()) {
        // The home position is taken before any ride has moved the ring, and EndRemove brings the
        // ring back to it.
        swimRingOriginalPos = ring->localPosition();
        if (!swingRigidbody.Get()) swingRigidbody = ring->gameObject()->GetComponent<engine::Rigidbody>();
    }
    if (engine::GameObject* trigger = dropDownTrigger.Get()) dropDownTriggerLocPos = trigger->transform()->localPosition();
    _waterPoolEffect = gameObject()->GetComponentInChildren<WaterPoolEffect>(true);
    if (engine::Collider2D* c = toyTouchCollider.Get()) c->SetEnabled(true);
    balls.clear();
    if (engine::Transform* holder = ballContents.Get())
        for (std::size_t i = 0; i < holder->childCount(); ++i) balls.emplace_back(holder->GetChild(i)->gameObject());
    // The balls and the ring stay without collision until a pet is in the water, when
    // OnAnimDropWater opens them.
    CloseCollider();
}

// Turns off the first 3D collider found in each ball and in the ring. The toy's own touch collider
// is left as it is.
void ToySwimmingPool::CloseCollider() {
    for (const engine::ObjectHandle& b : balls)
        if (engine::GameObject* ball = b.Get())
            if (auto* c = ball->GetComponentInChildren<engine::Collider>(true)) c->SetEnabled(false);
    if (engine::GameObject* ring = swimRing.Get())
        if (auto* c = ring->GetComponentInChildren<engine::Collider>(true)) c->SetEnabled(false);
}

void ToySwimmingPool::OpenCollider() {
    for (const engine::ObjectHandle& b : balls)
        if (engine::GameObject* ball = b.Get())
            if (auto* c = ball->GetComponentInChildren<engine::Collider>(true)) c->SetEnabled(true);
    if (engine::GameObject* ring = swimRing.Get())
        if (auto* c = ring->GetComponentInChildren<engine::Collider>(true)) c->SetEnabled(true);
    // BeginEquip turned this one off for the time of the jump in. From here on a touch is needed
    // again, to steer.
    if (engine::Collider2D* c = toyTouchCollider.Get()) c->SetEnabled(true);
}

// ---- getting in ----

void ToySwimmingPool::BeginEquip(engine::GameObject* obj) {
    ToyBase::BeginEquip(obj);
    Probe(5, false);
    if (obj == nullptr) return;
    // The scale is read before the pet goes under the ring, because changing parent while keeping
    // the world pose can rewrite the local scale. EndRemove sets this value again.
    _animLocalScale = obj->transform()->localScale();
    if (Saveable* saver = obj->GetComponent<Saveable>()) saver->IsSavePosition = false;
    _ready = false;
    _isTouchMove = false;
    _model = {};
    autoSwimTime = 0;
    // As a child of the ring the pet follows it without a movement of its own, and its local z is
    // measured from the ring.
    if (engine::Transform* ring = Ring()) obj->transform()->SetParent(ring, true);
    if (engine::Collider2D* c = toyTouchCollider.Get()) c->SetEnabled(false);
    AdjustMermaidSwim();
}

// Pets whose table row is missing or has another npc_type leave `_model` empty, and the tail steps
// in OnAnimDropWater and BeginRemove are then skipped.
void ToySwimmingPool::AdjustMermaidSwim() {
    AnimalBehaviour* pet = Pet();
    if (pet == nullptr) return;
    const PetConfig* row = PetConfigWrap::Tem(AnimalTypeName(pet->animalData.type));
    if (row == nullptr || row->npc_type != "false") return;
    _model = pet->gameObject()->GetComponentInChildren<Model>(true);
    // The offset is taken from the stored position, not the current one, so repeated rides do not
    // push the trigger ever lower. With an offset of 0.2, a trigger at y -0.5 goes to -0.7 each
    // time.
    if (engine::GameObject* trigger = dropDownTrigger.Get())
        trigger->transform()->SetLocalPosition(dropDownTriggerLocPos - Vector3{0, mermaidOffset, 0});
}

void ToySwimmingPool::EndEquip() {
    ToyBase::EndEquip();
    Probe(8, false);
    // It falls from the snap point into the ring under 2D physics.
    if (AnimalBehaviour* pet = Pet()) pet->Toggle2DPhysics(true, false);
}

void ToySwimmingPool::OnAnimDropWater() {
    AnimalBehaviour* pet = Pet();
    // Only the pet of this pool, once, when it comes down after settling in.
    if (pet == nullptr || state != ToyState::Equipped || _ready) return;
    engine::Transform* ring = Ring();
    if (ring) Common::PlaySoundEffect3D(ring->gameObject(), "Main:022", false, 1, 20, 1, 0, 0);
    OpenCollider();
    PlayAnimDropWaterParticle();
    RingWave(1, 1, 0);
    if (WaterPoolEffect* water = _waterPoolEffect.Get(); water && ring) {
        water->WaterDrop(ring->position());
        water->WaterFollow(ring->gameObject());
    }
    // Once in the water the 2D body must stop, or it would go on falling out of the ring that now
    // carries the pet.
    if (engine::Rigidbody2D* body = pet->rb2d.Get()) body->SetSimulated(false);
    // This has to come after PlayAnimDropWaterParticle, which sets the same z to 0 and would
    // otherwise undo the small shift.
    SetGoZ(pet->gameObject(), -0.001f);
    _ready = true;
    if (Model* model = _model.Get()) model->changeDressUp(ModelBase::PTAIL, 0, true);
}

void ToySwimmingPool::PlayAnimDropWaterParticle() {
    if (AnimalBehaviour* pet = Pet()) SetGoZ(pet->gameObject(), 0);
    if (engine::Transform* ring = Ring())
        GameUtil::PlayParticleFromResource(kSplash, ring->gameObject(), ring->position(), 1, "Default", 0);
}

void ToySwimmingPool::PlayClickParticle(Vector3 position) {
    engine::Transform* ring = Ring();
    if (ring == nullptr) return;
    if (engine::ParticleSystem* splash = GameUtil::PlayParticleFromResource2(kSteerSplash, ring->gameObject(), &position))
        splash->transform()->SetLocalScale({1, 1, 0.4f});
}

// Changes the local z only, so the result depends on the parent. For the pet in the pool that is
// the ring.
void ToySwimmingPool::SetGoZ(engine::GameObject* go, float z) {
    if (go == nullptr) return;
    Vector3 p = go->transform()->localPosition();
    p.z = z;
    go->transform()->SetLocalPosition(p);
}

// The bob is mostly vertical: powers of 1 and 1 give a punch of 0.01 in x and 0.1 in y, fading out
// over 2 seconds.
void ToySwimmingPool::RingWave(float powerX, float powerY, float delay) {
    engine::Transform* ring = Ring();
    if (ring == nullptr) return;
    engine::PunchLocalPosition(engine::Tweens(), *ring, {powerX * 0.01f, powerY * 0.1f, 0}, 2.0, 8, 1.5f).SetDelay(delay);
}

// ---- in the water ----

void ToySwimmingPool::EquipedUpdate() {
    ToyBase::EquipedUpdate();
    Probe(12, false);
    RandomSwimming();
}

// Swims to the current target until it is close enough or the time is up, then waits for the next
// one. SwimToPos slows down as the distance shrinks, so left undisturbed a target 1 unit away is
// reached after about 3.2 seconds. One 3 units away is still about 0.4 off after 4 seconds and is
// given up.
void ToySwimmingPool::RandomSwimming() {
    if (!_ready || _isTouchMove) return;
    autoSwimTime += engine::Time::deltaTime();
    engine::Transform* target = randomPosTrans.Get();
    engine::Transform* ring = Ring();
    if (target && ring) {
        const Vector3 a = ring->position(), b = target->position();
        if (Length({a.x, a.y}, {b.x, b.y}) > kReached && autoSwimTime < kGiveUp) {
            SwimToPos(b);
            return;
        }
    }
    // Also reached when there is no target yet, so the first point is picked after the wait too.
    // The ring's velocity is not cleared here, and it coasts during the wait.
    DelayGenRandomPos();
}

void ToySwimmingPool::DelayGenRandomPos() {
    delayTime += engine::Time::deltaTime();
    if (delayTime < autoSwimInterval) return;
    delayTime = 0;
    GenerateRandomPos();
}

void ToySwimmingPool::GenerateRandomPos() {
    // The draw below repeats until it differs from the current target. The list must therefore
    // hold at least two different points, or the loop would not end.
    if (randomPosTransList.size() < 3) {
        engine::LogError(kLog);
        return;
    }
    engine::Random& random = engine::Random::Shared();
    engine::ComponentHandle<engine::Transform> next = random.Element(randomPosTransList);
    while (next == randomPosTrans) next = random.Element(randomPosTransList);
    randomPosTrans = next;
    // The time limit counts from the moment a target is picked.
    autoSwimTime = 0;
}

// Sets a velocity of half the distance per second, cut to MaxSwimSpeed without changing direction.
// With a limit of 4, an offset of (3, 4) gives (1.5, 2), whose length 2.5 is kept. An offset of
// (12, 16) gives (6, 8) with length 10, which is cut to (2.4, 3.2).
void ToySwimmingPool::SwimToPos(Vector3 position) {
    if (!_ready) return;
    engine::Transform* ring = Ring();
    engine::Rigidbody* body = swingRigidbody.Get();
    if (ring == nullptr || body == nullptr) return;
    const Vector3 at = ring->position();
    Vector3 v{(position.x - at.x) / 2, (position.y - at.y) / 2, 0};
    const float most = MaxSwimSpeed();
    if (v.magnitude() > most) v = v.normalized() * most;
    body->SetVelocity(v);
}

void ToySwimmingPool::SwimToTouchPos() {
    // The drift target is dropped, so after the finger lifts the ring waits and picks a new point
    // instead of turning back to the old one.
    randomPosTrans = {};
    if (!touch) return;
    engine::Camera* cam = engine::Camera::Main();
    // The finger's current screen position is converted each time, so the ring follows a moving
    // finger. Without a main camera the position stored in the touch is used.
    const Vector3 at = cam ? cam->ScreenToWorldPoint({touch->touch.position.x, touch->touch.position.y, 0}) : touch->pos;
    SwimToPos(at);
}

// The ring has a 3D body, so a contact could push it out of the plane. Update puts it back every
// frame.
void ToySwimmingPool::LockSwimgRingZ() {
    if (engine::Transform* ring = Ring()) SetGoZ(ring->gameObject(), 0);
}

// ---- the finger ----

void ToySwimmingPool::OnTouch(const DarnTouchRef& finger) {
    Probe(15, false);
    if (!_ready) {
        ToyBase::OnTouch(finger);
        return;
    }
    touch = finger;
    OnTouchBegin();
}

void ToySwimmingPool::OnTouchBegin() {
    _isTouchMove = true;
    // Restarts the count of the pet's stay. Update does the same while the finger is down, so the
    // stay does not run out during steering.
    equipedTimer = 0;
    if (!Common::IsPlayingSoundEffect3D(gameObject(), 0))
        Common::FadeIn(Common::PlaySoundEffect3D(gameObject(), "Main:030", false, 1, 20, kSteerVolume, 0, 0), 0.5f,
                       kSteerVolume);
}

void ToySwimmingPool::OnTouchMove() {
    // A sound that runs out during a long touch starts again at the steering volume, without the
    // fade used at the first touch.
    if (!Common::IsPlayingSoundEffect3D(gameObject(), 0))
        Common::PlaySoundEffect3D(gameObject(), "Main:030", false, 1, 20, kSteerVolume, 0, 0);
    particleTime += engine::Time::deltaTime();
    if (particleTime < particleTimeInterval) return;
    particleTime = 0;
    if (engine::Transform* ring = Ring()) PlayClickParticle(ring->position());
}

void ToySwimmingPool::OnTouchEnd() {
    _isTouchMove = false;
    // Fades every audio source on the pool's own object, not just the steering sound. The splash
    // is played on the ring's object and is not affected.
    for (engine::AudioSource* source : gameObject()->GetComponents<engine::AudioSource>()) Common::FadeOut(source, 0.8f, 0);
}

void ToySwimmingPool::Update() {
    ToyBase::Update();
    Probe(14, false);
    LockSwimgRingZ();
    if (!touch) return;
    // A finger the system took away ends the steering as a lifted one does.
    if (touch->touch.phase != engine::TouchPhase::Ended && touch->touch.phase != engine::TouchPhase::Canceled) {
        equipedTimer = 0;
        OnTouchMove();
        SwimToTouchPos();
    } else {
        OnTouchEnd();
        touch.reset();
    }
}

// ---- getting out ----

void ToySwimmingPool::SetSortingOrders(int petOrder, int hatOrder, bool keep) {
    AnimalBehaviour* pet = Pet();
    if (engine::RendererComponent* r = SkeletonRenderer(pet)) {
        if (keep) _petOrder = r->sortingOrder();
        r->SetSortingOrder(petOrder);
    }
    if (engine::RendererComponent* r = HatRenderer(pet)) {
        if (keep) _hatOrder = r->sortingOrder();
        r->SetSortingOrder(hatOrder);
    }
}

void ToySwimmingPool::BeginRemove() {
    Probe(9, false);
    _ready = false;
    _isTouchMove = false;
    randomPosTrans = {};
    // Over the pool's rim while it jumps out.
    SetSortingOrders(10, 10, true);
    // The landing point is moved right to the edge if it lies left of it: with the edge at x 2,
    // 1.2 becomes 2 and 3 stays. This must be done before the base starts the jump.
    if (const engine::Transform* edge = outPoolTrans.Get(); edge && beginPos.x < edge->position().x)
        beginPos.x = edge->position().x;
    if (Model* model = _model.Get()) model->reductionCategory(ModelBase::PTAIL);
    CloseCollider();
    ToyBase::BeginRemove();
}

void ToySwimmingPool::EndRemove() {
    Probe(11, false);
    // The pet is fetched and restored before the base's EndRemove ends the visit.
    engine::GameObject* obj = animalObject.Get();
    if (obj != nullptr) {
        World* room = World::instance();
        engine::GameObject* parent = room ? room->gameParent.Get() : nullptr;
        obj->transform()->SetParent(parent ? parent->transform() : nullptr, true);
        if (Saveable* saver = obj->GetComponent<Saveable>()) saver->IsSavePosition = true;
        // Set after the change of parent, which may itself alter the local scale.
        obj->transform()->SetLocalScale(_animLocalScale);
        SetSortingOrders(_petOrder, _hatOrder, false);
    }
    ToyBase::EndRemove();
    _model = {};
    if (engine::GameObject* trigger = dropDownTrigger.Get()) trigger->transform()->SetLocalPosition(dropDownTriggerLocPos);
    engine::Transform* ring = Ring();
    if (ring == nullptr) return;
    engine::TweenManager& tweens = engine::Tweens();
    // A bob from RingWave may still be running, and it would fight the tween below over the same
    // local position.
    tweens.KillTarget(engine::TweenKeyOf(*ring));
    // A kinematic body ignores forces and contacts, so physics does not pull the ring off its way
    // home. The completion callback hands it back to physics once it has arrived.
    if (engine::Rigidbody* body = swingRigidbody.Get()) body->SetIsKinematic(true);
    // The callback runs 0.4 seconds later, so it holds a handle and does nothing if the pool is
    // gone by then.
    engine::ComponentHandle<ToySwimmingPool> self(this);
    engine::TweenLocalPosition(tweens, *ring, swimRingOriginalPos, 0.4).OnComplete([self] {
        ToySwimmingPool* pool = self.Get();
        if (pool == nullptr) return;
        if (engine::Rigidbody* body = pool->swingRigidbody.Get()) body->SetIsKinematic(false);
        WaterPoolEffect* water = pool->_waterPoolEffect.Get();
        engine::Transform* r = pool->Ring();
        if (water == nullptr) return;
        // The water stops following only now, so the ripples stay with the ring on its way home.
        water->StopFollow();
        if (r) water->WaterDrop(r->position());
    });
}

// ---- the trigger ----

const engine::FieldTable& DropWaterCollider::Fields() {
    static const engine::FieldTable t =
        engine::FieldTable::Of<DropWaterCollider>().Add("SwimmingPool", &DropWaterCollider::SwimmingPool);
    return t;
}

void DropWaterCollider::OnCollisionEnter2D(const engine::Collision2D& collision) {
    engine::GameObject* other = collision.gameObject;
    // Bodies without an AnimalBehaviour on the touching object itself are ignored. Repeated
    // contacts of the pet do nothing more, since OnAnimDropWater returns once `_ready` is set.
    if (other == nullptr || other->GetComponent<AnimalBehaviour>() == nullptr) return;
    if (ToySwimmingPool* pool = SwimmingPool.Get()) pool->OnAnimDropWater();
}
