/*
 * Animates the pieces around the pet and reports when it is lost. A trigger touching the pet, or a
 * platform collapsing under it, ends in the controller's Failed(true). Coins and gift markers join
 * the controller's reposition list while enabled, whereas obstacles are entered there by the code
 * that spawns them. Obstacles cross the screen on a tween that its own callbacks keep reversing,
 * and the background reads the camera height and the shift count to stay continuous across world
 * shifts. Pieces that need the controller look it up at the moment of use and cope with there
 * being none.
 */
#include "minigames/JumperPieces.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "minigames/JumperControllerV2.h"
#include "shell/Common.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Flips the sign of the x scale and keeps its size, so a second call restores the first facing.
void MirrorX(engine::Transform* t) {
    Vector3 s = t->localScale();
    s.x = -s.x;
    t->SetLocalScale(s);
}

// Without a running game nothing is recorded, and the object will not follow the world shift.
// Repeated calls are harmless because AddToReposition skips objects it already holds.
void Register(engine::Transform* t) {
    if (JumperControllerV2* game = JumperControllerV2::instance()) game->AddToReposition(t->gameObject());
}

void Unregister(engine::Transform* t) {
    if (JumperControllerV2* game = JumperControllerV2::instance()) game->RemoveFromReposition(t->gameObject());
}

} // namespace

// ---- the pet's sensor ----

const engine::FieldTable& JumperAnimal::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<JumperAnimal>();
    return t;
}

// The sound and the failure follow from any trigger; the JumperObstacle is looked up just for its
// hit effect, so a trigger without one still ends the run.
void JumperAnimal::OnTriggerEnter2D(engine::Collider2D* other) {
    // Solid colliders (the falling pieces of a collapsed platform) are no obstacles; triggers all are.
    if (other == nullptr || !other->isTrigger()) return;
    Common::PlaySoundEffect("p002:002");
    auto* obstacle = other->gameObject()->GetComponent<JumperObstacle>();
    // The collider may sit on a child object while the component is on a parent.
    if (obstacle == nullptr) obstacle = other->gameObject()->GetComponentInParent<JumperObstacle>();
    if (GameObject* effect = obstacle ? obstacle->particlePrefab.Get() : nullptr) {
        // The effect appears where the collider is but hangs under the obstacle's parent, so it
        // does not move with the obstacle or vanish along with it.
        GameObject* hit = engine::ObjectTemplate::Clone(*effect, other->transform()->position(), engine::Quaternion::identity(),
                                                        obstacle->transform()->parent());
        hit->SetActive(true);
        for (auto* ps : hit->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Play();
    }
    if (JumperControllerV2* game = JumperControllerV2::instance()) game->Failed(true);
}

// ---- the camera fit ----

const engine::FieldTable& JumperCamera::Fields() {
    using T = JumperCamera;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("mainCam", &T::mainCam)
                                            .Add("camSize", &T::camSize)
                                            .Add("yAdjust", &T::yAdjust)
                                            .Add("groundScaleAdjust", &T::groundScaleAdjust)
                                            .Add("groundObj", &T::groundObj);
    return t;
}

// Changes the scene just when the aspect matches 4:3 within 1e-6: 1024 by 768 passes, 1.334 does
// not. Without an assigned camera the main one is used.
void JumperCamera::Awake() {
    engine::Camera* cam = mainCam.Get();
    if (cam == nullptr) cam = engine::Camera::Main();
    if (cam == nullptr || std::fabs(cam->aspect() - kFourToThree) > 1e-6f) return;
    cam->orthographicSize = camSize;
    if (GameObject* ground = groundObj.Get()) {
        engine::Transform* t = ground->transform();
        Vector3 p = t->position();
        // The height is an offset to the scene's value, while the y scale below replaces it: with
        // the defaults, a ground at -4 goes to -5 and its y scale becomes 1.2.
        p.y += yAdjust;
        t->SetPosition(p);
        Vector3 s = t->localScale();
        s.y = groundScaleAdjust;
        t->SetLocalScale(s);
    }
}

// ---- platforms ----

const engine::FieldTable& JumperPlatformV2::Fields() {
    using T = JumperPlatformV2;
    // Run state such as hasAnimal, broken, isPartBroken and the gift and coin handles stays out of
    // the table; it is set while the game runs.
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("isCorrectPath", &T::isCorrectPath)
                                            .Add("isTrampoline", &T::isTrampoline)
                                            .Add("isBroken", &T::isBroken)
                                            .Add("isFake", &T::isFake)
                                            .Add("isCollapsing", &T::isCollapsing)
                                            .Add("collapseTime", &T::collapseTime)
                                            .Add("brokenParts", &T::brokenParts)
                                            .Add("spriteRend", &T::spriteRend)
                                            .Add("breakTorque", &T::breakTorque)
                                            .Add("breakImpulse", &T::breakImpulse);
    return t;
}

// Needs the fields filled in already. isPartBroken must be as long as brokenParts because both are
// read with the same index, and collapseTimeStart keeps the full time while collapseTime counts
// down.
void JumperPlatformV2::Awake() {
    isPartBroken.assign(brokenParts.size(), false);
    collapseTimeStart = collapseTime;
}

// The countdown runs while the pet is marked as standing here; if it leaves, the time pauses and
// is not refilled.
void JumperPlatformV2::Update() {
    if (!isCollapsing || !hasAnimal) return;
    collapseTime -= engine::Time::deltaTime();
    const int n = int(brokenParts.size());
    // Spreads the breaks evenly over the collapse. With four parts and 2 seconds, part 0 goes
    // below 1.5 seconds left, part 1 below 1, part 2 below 0.5 and part 3 below 0.
    for (int k = 0; k < n; ++k)
        if (!isPartBroken[std::size_t(k)] && collapseTime < collapseTimeStart * float(n - 1 - k) / float(n)) BreakPart(k);
    if (collapseTime <= 0) {
        JumperControllerV2* game = JumperControllerV2::instance();
        // A pet that is in mid-jump or already on another platform is spared. Clearing hasAnimal
        // stops the next Update at its first check, so the failure is reported once.
        if (game && game->currentPlatform.Get() == this && !game->jumping) {
            game->Failed(true);
            hasAnimal = false;
        }
        broken = true;
    }
}

void JumperPlatformV2::BreakPart(int index) {
    if (index < 0 || std::size_t(index) >= brokenParts.size()) return;
    if (hasAnimal) Common::PlaySoundEffect("p002:005");
    // Marked before the body is checked, so a part with an empty handle is not tried again on each
    // frame.
    isPartBroken[std::size_t(index)] = true;
    engine::Rigidbody2D* body = brokenParts[std::size_t(index)].Get();
    if (body == nullptr) return;
    // A kinematic body ignores forces, so this has to come before the impulse and the torque.
    body->SetIsKinematic(false);
    body->AddForce({0, -breakImpulse}, engine::ForceMode2D::Impulse);
    // Odd and even parts spin in opposite directions.
    body->AddTorque(index % 2 == 1 ? breakTorque : -breakTorque, engine::ForceMode2D::Impulse);
}

// ---- obstacles ----

const engine::FieldTable& JumperObstacle::Fields() {
    using T = JumperObstacle;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("particlePrefab", &T::particlePrefab)
                                            .Add("moveSpeed", &T::moveSpeed)
                                            .Add("obstacleType", &T::obstacleType)
                                            .Add("meshRenderer", &T::meshRenderer)
                                            .Add("pivot", &T::pivot)
                                            .Add("fastSpeed", &T::fastSpeed)
                                            .Add("normalSpeed", &T::normalSpeed)
                                            .Add("slowSpeed", &T::slowSpeed)
                                            .Add("rotationSpeed", &T::rotationSpeed);
    return t;
}

// The result is the duration of the crossing tween; a value outside the listed classes counts as
// Normal.
float JumperObstacle::CrossingTime() const {
    switch (moveSpeed) {
    case JumperMoveSpeeds::Slow: return slowSpeed;
    case JumperMoveSpeeds::Fast: return fastSpeed;
    default: return normalSpeed;
    }
}

// Sets up an endless crossing. The tween's end calls OnComplete, which plays it backwards, and its
// return to the start calls FlipObject, which plays it forward again.
void JumperObstacle::Start() {
    engine::Random& random = engine::Random::Shared();
    if (engine::MeshRenderer* mesh = meshRenderer.Get()) {
        if (auto material = mesh->material()) {
            material->SetFloat("_windSpeed", random.Range(10.0f, 20.0f));
            material->SetFloat("_Curves", random.Range(2.0f, 3.2f));
        }
    }
    cosTime = 0;
    // Used for the meteor's spin alone; the crossing's direction comes from the start position.
    direction = random.Range(0, 2) == 0 ? Direction::Left : Direction::Right;
    rotationSpeed = random.Range(0.5f, 1.5f);
    JumperControllerV2* game = JumperControllerV2::instance();
    const float left = game ? game->leftObstacleSpawn : -12.0f;
    const float right = game ? game->rightObstacleSpawn : 12.0f;
    // The travel is an offset of twice the far side's x, which assumes spawn points mirrored
    // around 0: from 12 with left at -12, the offset is -24 and the end is -12. A start at 0 or
    // less heads right and is mirrored first.
    Vector3 by{2 * left, 0, 0};
    if (transform()->position().x <= 0) {
        by = {2 * right, 0, 0};
        MirrorX(transform());
    }
    // The callbacks hold a handle rather than this, so one that fires after the component is gone
    // finds null and does nothing.
    engine::ComponentHandle<JumperObstacle> self(this);
    tweener = engine::TweenPosition(engine::Tweens(), *transform(), by, CrossingTime());
    // The offset has to blend with other writers of the position, because the bobbing in Update
    // and the world shift change it during the crossing. Auto-kill is off since the finished tween
    // is played again in reverse.
    tweener.SetRelative()
        .SetBlendable()
        .SetEase(engine::Ease::InSine)
        .SetAutoKill(false)
        .SetTarget(engine::TweenTargetOf(*this))
        .OnComplete([self] {
            if (JumperObstacle* o = self.Get()) o->OnComplete();
        })
        .OnRewind([self] {
            if (JumperObstacle* o = self.Get()) o->FlipObject();
        });
}

void JumperObstacle::OnComplete() {
    MirrorX(transform());
    tweener.PlayBackwards();
}

void JumperObstacle::FlipObject() {
    MirrorX(transform());
    tweener.PlayForward();
}

// The tween does not remove itself, so it must be stopped with its obstacle. The isActive check
// allows a second call, as when OnDestroy follows an earlier one.
void JumperObstacle::Destroy() {
    if (tweener.isActive()) tweener.Kill();
}

void JumperObstacle::OnDestroy() { Destroy(); }

void JumperObstacle::Update() {
    if (obstacleType == JumperObstacleType::Meteor) {
        if (GameObject* p = pivot.Get()) {
            const Vector3 axis = direction == Direction::Left ? Vector3{0, 0, -1} : Vector3{0, 0, 1};
            p->transform()->Rotate(axis * rotationSpeed);
        }
    } else {
        Vector3 p = transform()->position();
        // Adding up a cosine gives a sine-shaped bob with a period of about 6.3 seconds. At 60
        // frames a second the first rise is about 0.0075 * 60 = 0.45 units. The x value is written
        // back as read, leaving the crossing to the tween.
        p.y += std::cos(cosTime) * 0.0075f;
        transform()->SetPosition(p);
        cosTime += engine::Time::deltaTime();
    }
}

// ---- coins and gift boxes ----

const engine::FieldTable& JumperCoinV2::Fields() {
    using T = JumperCoinV2;
    static const engine::FieldTable t =
        engine::FieldTable::Of<T>().Add("taken", &T::taken).Add("takeCoinsEffects", &T::takeCoinsEffects);
    return t;
}

// A coin disabled during a world shift misses it and would come back too high by that distance.
void JumperCoinV2::OnEnable() { Register(transform()); }
void JumperCoinV2::OnDisable() { Unregister(transform()); }

const engine::FieldTable& JumperEffectV2::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<JumperEffectV2>();
    return t;
}

// Pulses between the template's scale and 0.9 on level 0; on other levels tweener stays unset,
// which OnDestroy allows for.
void JumperEffectV2::Start() {
    JumperControllerV2* game = JumperControllerV2::instance();
    if (game == nullptr || game->jumperLevel != 0) return;
    tweener = engine::TweenLocalScale(engine::Tweens(), *transform(), 0.9f, 0.8);
    tweener.SetEase(engine::Ease::InOutQuad).SetLoops(-1, engine::LoopType::Yoyo).SetAutoKill(false).SetTarget(engine::TweenTargetOf(*this));
}

void JumperEffectV2::OnEnable() { Register(transform()); }
void JumperEffectV2::OnDisable() { Unregister(transform()); }

void JumperEffectV2::OnDestroy() {
    // The pulse loops without end, so nothing else here would stop it once the object goes.
    if (tweener.isActive()) tweener.Kill();
}

// ---- the ball and the rocket ----

const engine::FieldTable& JumperFlyingBall::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<JumperFlyingBall>().Add("smoothTime", &JumperFlyingBall::smoothTime);
    return t;
}

// Starts from nothing, so the ball is not drawn at full size before the first Update.
void JumperFlyingBall::Start() {
    scale = 0;
    transform()->SetLocalScale({0, 0, 0});
}

void JumperFlyingBall::Update() {
    // scaleVel carries the growth speed from one frame to the next and must keep its value between
    // calls. The infinite limit leaves that speed uncapped.
    scale = engine::Mathf::SmoothDamp(scale, 1.0f, scaleVel, smoothTime, std::numeric_limits<float>::infinity(), engine::Time::deltaTime());
    transform()->SetLocalScale({scale, scale, scale});
}

const engine::FieldTable& JumperRocket::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<JumperRocket>().Add("speed", &JumperRocket::speed);
    return t;
}

void JumperRocket::Update() {
    // Flies along its own right axis, so turning the object changes its course; speed is in units
    // per second.
    transform()->SetPosition(transform()->position() + transform()->right() * (speed * engine::Time::deltaTime()));
}

// ---- the parallax background ----

const engine::FieldTable& BackgroundLayer::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<BackgroundLayer>()
                                            .Add("distance", &BackgroundLayer::distance)
                                            .Add("distanceFromCam", &BackgroundLayer::distanceFromCam);
    return t;
}

const engine::FieldTable& BackgroundChunk::Fields() {
    using T = BackgroundChunk;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("layers", &T::layers)
                                            .Add("realY", &T::realY)
                                            .Add("chunkIndex", &T::chunkIndex)
                                            .Add("visibilityDistance", &T::visibilityDistance)
                                            .Add("handOverHand", &T::handOverHand);
    return t;
}

// Switches the children and leaves this object active, since its own Update has to keep running to
// show them again.
void BackgroundChunk::ShowChildren(bool shown) {
    for (std::size_t i = 0; i < gameObject()->childCount(); ++i) gameObject()->GetChild(i)->SetActive(shown);
}

void BackgroundChunk::Update() {
    JumperControllerV2* game = JumperControllerV2::instance();
    if (game == nullptr) return;
    const int C = game->chunkIndex, d = visibilityDistance;
    // In this mode a chunk is shown once and then reused: when it falls d behind, it leaps 2 * d
    // ahead. With d = 2, chunk 0 becomes chunk 4 as C reaches 2. The other mode keeps chunkIndex
    // and shows it within d of C on both sides, 3 to 7 for C = 5.
    if (handOverHand) {
        if (chunkIndex >= C - d && !active) {
            active = true;
            ShowChildren(true);
        }
        if (chunkIndex <= C - d) chunkIndex += 2 * d;
    } else if (chunkIndex >= C - d && chunkIndex <= C + d) {
        if (!active) {
            active = true;
            ShowChildren(true);
        }
    } else {
        if (active) {
            active = false;
            ShowChildren(false);
        }
        return;
    }
    if (!active) return;
    engine::Camera* cam = game->gameCamera.Get();
    const float camY = cam ? cam->transform()->position().y : 0.0f;
    // Layers and children are paired by position, so their order must agree; extras on either side
    // are left alone.
    for (std::size_t i = 0; i < layers.size() && i < gameObject()->childCount(); ++i) {
        // Adding the shifted distance back keeps the layer from jumping at a world shift. With a
        // distance of 20 and chunk 0, a camera at 25 with C = 0 gives 25, and after the shift 5 +
        // 20 gives 25 again.
        const float y = (camY + game->repositionDistance * float(C - chunkIndex)) * layers[i].distance;
        gameObject()->GetChild(i)->transform()->SetLocalPosition({0, y, layers[i].distanceFromCam});
    }
}

const engine::FieldTable& Coin::Fields() {
    using T = Coin;
    static const engine::FieldTable t = engine::FieldTable::Of<T>().Add("time", &T::time).Add("amount", &T::amount).Add("origin", &T::origin);
    return t;
}
