/*
 * Runs the moving parts of a shot in which a pet is fired from a cannon at a hoop. SetUpBullet
 * gives Cannon a pet, Update carries it to the seat and then swings the barrel, and Shoot hands it
 * to physics. From there PetBullet turns collisions and trigger entries into callbacks for net,
 * floor, score and miss. Basketry places and moves the hoop, and PetProgressBar walks a marker
 * along its separators. Neither is driven by the cannon or the pet directly, so whoever fills in
 * the callbacks ties the pieces together.
 */
#include "minigames/BasketballPieces.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeletonrender/SkeletonRenderer.h"
#include "engine/templates/LinkFields.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "foundation/RunaHelper.h"
#include "shell/GameUtil.h"

using engine::GameObject;
using engine::Vector3;

namespace {

engine::Transform* TransformOf(const engine::ObjectHandle& h) {
    GameObject* go = h.Get();
    return go ? go->transform() : nullptr;
}

void SetShown(GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

// Returns the first renderer found on a skeleton under root, passing over skeletons that have
// none. With skipBase, the skeleton on "base01" is ignored, so a pet's sorting order is read from
// and written to its own skeleton and not that one. Null means no root or no match.
engine::SkeletonRenderer* FirstSkeletonRenderer(GameObject* root, bool skipBase) {
    if (root == nullptr) return nullptr;
    for (engine::SkeletonAnimation* skeleton : root->GetComponentsInChildren<engine::SkeletonAnimation>(true)) {
        if (skipBase && skeleton->gameObject()->name() == "base01") continue;
        if (auto* r = skeleton->gameObject()->GetComponent<engine::SkeletonRenderer>()) return r;
    }
    return nullptr;
}

// Zero stands for a hoop that does not move, and Basketry::Update relies on it to leave early.
float MoveSpeedOf(Basketry::HoopMoveType type) {
    switch (type) {
    case Basketry::HoopMoveType::VerticalSlow:
    case Basketry::HoopMoveType::HorizontalSlow: return Basketry::kSlowSpeed;
    case Basketry::HoopMoveType::VerticalFast:
    case Basketry::HoopMoveType::HorizontalFast: return Basketry::kFastSpeed;
    default: return 0;
    }
}

} // namespace

// ---- camera shake ----

const engine::FieldTable& CameraShake::Fields() {
    using T = CameraShake;
    // The table is built on the first call and then shared, as are the other Fields tables below.
    // Each string is paired by hand with its member, so a renamed member needs a look at its key
    // too.
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("camTransform", &T::camTransform)
                                            .Add("shakeDuration", &T::shakeDuration)
                                            .Add("shakeAmount", &T::shakeAmount)
                                            .Add("decreaseFactor", &T::decreaseFactor);
    return t;
}

void CameraShake::Awake() {
    // Without a target set, the component shakes its own object.
    if (camTransform.Get() == nullptr) camTransform = gameObject()->handle();
}

void CameraShake::OnEnable() {
    // This is the rest position for every later shake, taken again on each enable. Enabling while
    // the target is displaced would make that displaced spot the new rest.
    if (engine::Transform* t = TransformOf(camTransform)) originalPos = t->localPosition();
}

void CameraShake::Update() {
    engine::Transform* t = TransformOf(camTransform);
    if (t == nullptr) return;
    if (shakeDuration > 0) {
        // The offset is added to originalPos and not to the current position, so the random steps
        // cannot add up and drift the target away.
        t->SetLocalPosition(originalPos + engine::Random::Shared().InsideUnitSphere() * shakeAmount);
        // decreaseFactor scales how fast the time runs out: the 0.35 that Cannon::Shoot writes
        // lasts 0.35 s at a factor of 1 and about 0.175 s at 2.
        shakeDuration -= engine::Time::deltaTime() * decreaseFactor;
    } else {
        shakeDuration = 0;
        // Written on every idle frame as well, so any other code that moves this transform locally
        // is overruled while the component updates.
        t->SetLocalPosition(originalPos);
    }
}

// ---- cannon ----

const engine::FieldTable& Cannon::Fields() {
    using T = Cannon;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("minAngle", &T::minAngle)
                                            .Add("maxAngle", &T::maxAngle)
                                            .Add("cannonCollider2D", &T::cannonCollider2D)
                                            .Add("shootForce", &T::shootForce)
                                            .Add("cannonRotateGo", &T::cannonRotateGo)
                                            .Add("linePoint", &T::linePoint)
                                            .Add("pointContent", &T::pointContent)
                                            .Add("shootTransform", &T::shootTransform)
                                            .Add("equippedTransform", &T::equippedTransform)
                                            .Add("cameraShake", &T::cameraShake)
                                            .Add("cannonRotateSpeed", &T::cannonRotateSpeed)
                                            .Add("pointCount", &T::pointCount)
                                            .Add("pointDistance", &T::pointDistance)
                                            .Add("dynamicPointLength", &T::dynamicPointLength)
                                            .Add("editorShowLine", &T::editorShowLine);
    return t;
}

void Cannon::Awake() {
    // Keeps the configured spacing, because Update overwrites pointDistance when
    // dynamicPointLength is on and must start from the same base each time.
    oldPointDistance = pointDistance;
    _points.clear();
    if (GameObject* dot = linePoint.Get()) {
        for (int i = 0; i < pointCount; ++i) {
            GameObject* copy = engine::ObjectTemplate::Clone(*dot, TransformOf(pointContent));
            copy->SetActive(false);
            _points.push_back(copy->handle());
        }
        // The template is hidden only after copying; the copies were each switched off on their
        // own and wait for ShowPointLine.
        dot->SetActive(false);
    }
    if (engine::BoxCollider2D* area = cannonCollider2D.Get()) {
        // The click handler may outlive the cannon, so it holds a handle and looks the component
        // up at each tap instead of keeping a raw pointer. The tap only calls onCannonClickShoot;
        // firing is left to whoever set that callback, through Shoot.
        engine::ComponentHandle<Cannon> self(this);
        GameUtil::AddClickEvent(area->gameObject(), [self](GameObject*, engine::PointerEventData*) {
            Cannon* c = self.Get();
            // The tap area is off outside the aim, but a tap already under way must not fire twice.
            if (c && c->_cannonState == CannonState::Running && c->onCannonClickShoot) c->onCannonClickShoot();
        });
        // Taps stay off until a pet has landed on the seat. Update turns the area on at the end of
        // the jump and Shoot turns it off again.
        area->SetEnabled(false);
    }
    if (engine::SkeletonRenderer* seat = FirstSkeletonRenderer(equippedTransform.Get(), false)) _baseBulletOrder = seat->sortingOrder();
}

// Starts a new round: the pet's shot state is reset and the jump to the seat begins, played by
// Update in the Loading state. A null bullet leaves the cannon as it was.
void Cannon::SetUpBullet(GameObject* bullet) {
    if (bullet == nullptr) return;
    currentBullet = bullet->handle();
    if (auto* pb = bullet->GetComponent<PetBullet>()) pb->Init();
    if (auto* body = bullet->GetComponent<engine::Rigidbody>()) body->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousSpeculative);
    if (engine::Transform* seat = TransformOf(equippedTransform)) bullet->transform()->SetParent(seat->parent(), true);
    // The pet's own order must be saved before the next line raises it to 10 for the jump; Shoot
    // puts the saved value back.
    if (engine::SkeletonRenderer* r = FirstSkeletonRenderer(bullet, true)) _bulletSortingOrder = r->sortingOrder();
    SetBulletOrder(bullet, 10);
    _animJumpTime = 0;
    _cannonState = CannonState::Loading;
}

void Cannon::SetBulletOrder(GameObject* bullet, int sorting) {
    if (engine::SkeletonRenderer* r = FirstSkeletonRenderer(bullet, true)) r->SetSortingOrder(sorting);
}

// Straight line from start to end plus a hump of 4h(t - t²), which is 0 at both ends and peaks at
// t = 0.5. With height 1, t = 0.5 adds 2 - 1 = 1 and t = 0.25 adds 1 - 0.25 = 0.75. The result is
// flat, with z always 0.
Vector3 Cannon::Parabola(Vector3 start, Vector3 end, float height, float t) {
    const float x = start.x + (end.x - start.x) * t;
    const float y = start.y + (end.y - start.y) * t + 4 * height * t - 4 * height * t * t;
    return {x, y, 0};
}

// Swings evenly between the two limits and back. With cannonRotateSpeed 5, minAngle 10 and
// maxAngle 50, 1 s gives p = 0.5 and 30 degrees, 2 s gives 50, and 4 s is back at 10.
float Cannon::AngleAt(float seconds) const {
    const float p = engine::Mathf::PingPong(seconds * 0.1f * cannonRotateSpeed, 1);
    return minAngle + p * (maxAngle - minAngle);
}

// Predicts the flight by stepping position and velocity from the launch point. It starts from the
// same up() * shootForce that Shoot gives the body, so a change to one must be made to the other
// or the dots will no longer match the shot. Without a launch transform the list is empty and the
// dots stay where they are.
std::vector<Vector3> Cannon::PointPositions() const {
    std::vector<Vector3> out;
    engine::Transform* launch = TransformOf(shootTransform);
    if (launch == nullptr) return out;
    Vector3 p = launch->position();
    Vector3 v = launch->up() * shootForce;
    // Time between two dots, so pointDistance counts physics steps: with a fixed step of 0.02 s
    // and a pointDistance of 5, the dots lie 0.1 s apart.
    const float s = engine::Time::fixedDeltaTime() * pointDistance;
    const Vector3 g = engine::Physics::gravity();
    for (int i = 0; i < pointCount; ++i) {
        out.push_back(p);
        // Position moves with the old velocity before gravity is applied to it, so the second dot
        // lies straight along the barrel and the curve begins with the third.
        p = p + v * s;
        v = v + g * s;
    }
    return out;
}

void Cannon::PlacePoints() {
    const std::vector<Vector3> at = PointPositions();
    for (std::size_t i = 0; i < _points.size() && i < at.size(); ++i)
        if (GameObject* dot = _points[i].Get()) dot->transform()->SetPosition(at[i]);
}

void Cannon::ShowPointLine() {
    PlacePoints();
    // Positions are set before the dots appear, so none flashes at an old place. The first two, at
    // and next to the launch point, are never switched on here.
    for (std::size_t i = 2; i < _points.size(); ++i) SetShown(_points[i].Get(), true);
}

void Cannon::HidePointLine() {
    // With editorShowLine on, the line stays visible even after the shot.
    if (editorShowLine) return;
    for (const auto& dot : _points) SetShown(dot.Get(), false);
}

// Moves on only from Loaded, so a call during the jump or after the shot changes nothing.
void Cannon::AimTarget() {
    if (_cannonState != CannonState::Loaded) return;
    ShowPointLine();
    _cannonState = CannonState::Running;
}

void Cannon::Update() {
    const float dt = engine::Time::deltaTime();
    GameObject* bullet = currentBullet.Get();
    engine::Transform* seat = TransformOf(equippedTransform);
    switch (_cannonState) {
    case CannonState::Loading: {
        if (bullet == nullptr || seat == nullptr) break;
        _animJumpTime += dt;
        const float t = std::min(_animJumpTime, 1.0f);
        engine::Transform* bt = bullet->transform();
        // The start is the pet's present position, read again each frame, and not the point where
        // the jump began. Squaring t makes the approach slow at first and quicker towards the end.
        bt->SetPosition(Parabola(bt->position(), seat->position(), 1, t * t));
        Vector3 e = bt->eulerAngles();
        // m_turnVelocity carries the turning speed from frame to frame, so it must stay a member
        // for the turn to be smooth.
        e.z = engine::Mathf::SmoothDampAngle(e.z, seat->eulerAngles().z, m_turnVelocity, 0.2f,
                                             std::numeric_limits<float>::infinity(), dt);
        bt->SetRotation(engine::Quaternion::Euler(e));
        // _jumpTimeScale shortens or stretches the jump: at 2 it ends after 0.5 s. The pet need
        // not be exactly on the seat by then, as the Running state places it there on the next
        // frame.
        if (_animJumpTime * _jumpTimeScale >= 1) {
            _animJumpTime = 0;
            // Kinematic from here on, so that physics leaves the pet alone while Running pins it
            // to the seat.
            if (auto* body = bullet->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
            if (auto* col = bullet->GetComponent<engine::Collider>()) col->SetEnabled(true);
            if (engine::BoxCollider2D* area = cannonCollider2D.Get()) area->SetEnabled(true);
            SetBulletOrder(bullet, _baseBulletOrder);
            ShowPointLine();
            // Set before OnSetUpComplete is called, so the callback already finds the cannon
            // ready, and a Shoot made from inside it is not overwritten afterwards.
            _cannonState = CannonState::Running;
            if (auto* pb = bullet->GetComponent<PetBullet>(); pb && pb->OnSetUpComplete) pb->OnSetUpComplete();
        }
        break;
    }
    case CannonState::Running: {
        if (bullet && seat) {
            bullet->transform()->SetPosition(seat->position());
            if (engine::Transform* launch = TransformOf(shootTransform)) bullet->transform()->SetRotation(launch->rotation());
        }
        // This count is not reset between rounds, so the barrel resumes its swing where the last
        // shot stopped it.
        _rotateTimeCount += dt;
        const float angle = AngleAt(_rotateTimeCount);
        if (engine::Transform* barrel = TransformOf(cannonRotateGo)) {
            Vector3 e = barrel->localEulerAngles();
            e.z = angle;
            barrel->SetLocalEulerAngles(e);
        }
        // Widens the dot spacing as the angle grows: with limits 0 and 80, an angle of 40 adds 0.5
        // * 0.8 = 0.4 to the base. The limits must differ, since their span is the divisor.
        if (dynamicPointLength) pointDistance = oldPointDistance + angle / (maxAngle - minAngle) * 0.79999995f;
        PlacePoints();
        break;
    }
    default: break;
    }
}

// Ends the round even with no pet: the shake, the hidden line, the Fired state and the closed tap
// area come before the null check. The state is not tested here, so the caller decides when a shot
// is allowed.
void Cannon::Shoot() {
    if (CameraShake* shake = cameraShake.Get()) shake->shakeDuration = 0.35f;
    HidePointLine();
    _cannonState = CannonState::Fired;
    GameObject* bullet = currentBullet.Get();
    if (engine::BoxCollider2D* area = cannonCollider2D.Get()) area->SetEnabled(false);
    if (bullet == nullptr) return;
    bullet->transform()->SetRotation(engine::Quaternion::identity());
    if (engine::Transform* seat = TransformOf(equippedTransform)) bullet->transform()->SetPosition(seat->position());
    if (auto* pb = bullet->GetComponent<PetBullet>(); pb && pb->OnShoot) pb->OnShoot();
    bullet->SetTag("bullet");
    if (auto* body = bullet->GetComponent<engine::Rigidbody>()) {
        body->SetUseGravity(true);
        // The body was made kinematic on the seat and has to be released before it gets its
        // velocity, which a kinematic body would not follow.
        body->SetIsKinematic(false);
        engine::Transform* launch = TransformOf(shootTransform);
        body->SetVelocity((launch ? launch->up() : Vector3::up()) * shootForce);
    }
    SetBulletOrder(bullet, _bulletSortingOrder);
}

// ---- basket ----

const engine::FieldTable& Basketry::BasketballLevelData::Fields() {
    using T = BasketballLevelData;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("level", &T::level)
                                            .Add("coinValue", &T::coinValue)
                                            .Add("rewardType", &T::rewardType)
                                            .Add("basketPosition", &T::basketPosition)
                                            .Add("basketSize", &T::basketSize)
                                            .Add("basketMovement", &T::basketMovement);
    return t;
}

const engine::FieldTable& Basketry::Fields() {
    using T = Basketry;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("basketryXMoveGo", &T::basketryXMoveGo)
                                            .Add("basketryYMoveGo", &T::basketryYMoveGo)
                                            .Add("basketryXMoveMin", &T::basketryXMoveMin)
                                            .Add("basketryXMoveMax", &T::basketryXMoveMax)
                                            .Add("basketryTopY", &T::basketryTopY)
                                            .Add("basketryMiddleY", &T::basketryMiddleY)
                                            .Add("basketryBottomY", &T::basketryBottomY);
    return t;
}

GameObject* Basketry::Child(const std::string& name) const { return RunaHelper::FindGameObjectByNameInAllChildren(gameObject(), name); }

void Basketry::Awake() {
    for (const char* name : {"cheat1", "cheat2", "cheat3"}) SetShown(Child(name), false);
}

// Picks the net, then slides the hoop to a random x, then to the height of the level, and only
// then starts its regular movement. With nothing to slide, all of this finishes inside the call,
// so OnBasketryCompleteInit must be set beforehand.
void Basketry::SetUp(const BasketballLevelData& levelData) {
    // Stops Update from moving the same transforms while the slides run; StartMovement turns it
    // back on.
    _startMove = false;
    _levelData = levelData;
    // Sizes outside the range fall to the nearest end, so 5 selects net 2 and a negative value net
    // 0.
    const auto size = std::size_t(std::clamp(int(levelData.basketSize), 0, 2));
    for (std::size_t i = 0; i < _nets.size(); ++i) {
        GameObject* net = Child(_nets[i]);
        SetShown(net, i == size);
        if (i == size) {
            _currentNet = net;
            GameObject* front = net ? RunaHelper::FindGameObjectByNameInAllChildren(net, "net_rotate1") : nullptr;
            _frontRotateAnimTrans = front;
            // Exactly the praise whose number equals coinValue is shown: 3 turns praise3 on and
            // the other four off. A value outside 1 to 5 shows none.
            for (int k = 1; k <= 5; ++k)
                if (GameObject* praise = net ? RunaHelper::FindGameObjectByNameInAllChildren(net, "praise" + std::to_string(k)) : nullptr)
                    praise->SetActive(k == levelData.coinValue);
        }
    }
    engine::Transform* xt = TransformOf(basketryXMoveGo);
    engine::Transform* yt = TransformOf(basketryYMoveGo);
    auto& tweens = engine::Tweens();
    const float x = engine::Random::Shared().Range(basketryXMoveMin, basketryXMoveMax);
    float y = 0;
    switch (levelData.basketPosition) {
    case HoopPosition::Top: y = basketryTopY; break;
    case HoopPosition::Middle: y = basketryMiddleY; break;
    case HoopPosition::Bottom: y = basketryBottomY; break;
    }
    // The steps below run from tween callbacks, perhaps after the hoop is gone, so they capture a
    // handle and check it each time.
    engine::ComponentHandle<Basketry> self(this);
    auto done = [self] {
        Basketry* b = self.Get();
        if (b == nullptr) return;
        if (b->OnBasketryCompleteInit) b->OnBasketryCompleteInit();
        if (engine::Transform* t = TransformOf(b->basketryXMoveGo)) engine::Tweens().KillTarget(engine::TweenKeyOf(*t));
        if (engine::Transform* t = TransformOf(b->basketryYMoveGo)) engine::Tweens().KillTarget(engine::TweenKeyOf(*t));
        b->StartMovement();
    };
    // Second leg, run when the x slide ends or is not needed. If the y transform is missing it
    // still calls done, so the hoop is reported ready in any case.
    auto vertical = [self, y, done] {
        Basketry* b = self.Get();
        engine::Transform* t = b ? TransformOf(b->basketryYMoveGo) : nullptr;
        if (t == nullptr) {
            done();
            return;
        }
        engine::Tweens().KillTarget(engine::TweenKeyOf(*t));
        // The distance doubles as the duration, which gives a steady 1 unit per second: from y = 1
        // to y = 3.5 takes 2.5 s. A distance of zero skips the tween. The x slide is timed the
        // same way.
        const float d = std::fabs(y - t->localPosition().y);
        if (d <= 0) {
            done();
            return;
        }
        engine::TweenLocalPositionY(engine::Tweens(), *t, y, d).SetEase(engine::Ease::Linear).OnComplete(done);
    };
    if (xt == nullptr) {
        vertical();
        return;
    }
    tweens.KillTarget(engine::TweenKeyOf(*xt));
    const float dx = std::fabs(x - xt->localPosition().x);
    if (dx <= 0) {
        vertical();
        return;
    }
    engine::TweenLocalPosition(tweens, *xt, {x, xt->localPosition().y, 0}, dx).SetEase(engine::Ease::Linear).OnComplete(vertical);
    (void)yt;
}

void Basketry::StartMovement() {
    _hoopMoveType = _levelData.basketMovement;
    _startMove = true;
}

// Carries the hoop back and forth on one axis, between bottom and top or between the x limits,
// once SetUp has finished its slides.
void Basketry::Update() {
    if (!_startMove) return;
    const float speed = MoveSpeedOf(_hoopMoveType);
    if (speed <= 0) return;
    const bool vertical = _hoopMoveType == HoopMoveType::VerticalSlow || _hoopMoveType == HoopMoveType::VerticalFast;
    engine::Transform* t = TransformOf(vertical ? basketryYMoveGo : basketryXMoveGo);
    if (t == nullptr) return;
    const float lo = vertical ? basketryBottomY : basketryXMoveMin;
    const float hi = vertical ? basketryTopY : basketryXMoveMax;
    Vector3 p = t->localPosition();
    // A reference into the copy p, so the chosen axis changes in place and the other two are
    // written back untouched.
    float& v = vertical ? p.y : p.x;
    v += (_positiveDir ? speed : -speed) * engine::Time::deltaTime();
    // Clamping as well as turning keeps a long frame from leaving the hoop outside: with hi = 2, a
    // step from 1.98 to 2.03 is set to 2 and the direction flips.
    if (v >= hi) {
        v = hi;
        _positiveDir = false;
    } else if (v <= lo) {
        v = lo;
        _positiveDir = true;
    }
    t->SetLocalPosition(p);
}

void Basketry::PlayNetShake() {
    engine::Transform* t = TransformOf(_frontRotateAnimTrans);
    if (t == nullptr) return;
    auto& tweens = engine::Tweens();
    tweens.KillTarget(engine::TweenKeyOf(*t));
    engine::ObjectHandle part = t->gameObject()->handle();
    // Used for both completion and kill, so a shake cut short by the next hit also ends upright
    // and the net does not gather a tilt over repeated hits. It holds a handle because the net may
    // be gone by then.
    auto rest = [part] {
        if (GameObject* go = part.Get()) go->transform()->SetLocalRotation(engine::Quaternion::identity());
    };
    engine::ShakeRotation(tweens, *t, {1.5f, 1.5f, 1.5f}, 0.5, 10, 90, true).OnComplete(rest).OnKill(rest);
}

// Plays the heart at the current net and hides the praise that SetUp showed for this coinValue;
// the next SetUp decides afresh which one is visible. Without a net the heart plays where it
// already is.
void Basketry::GetGiftHeart() {
    GameObject* heart = Child("p004_getheart");
    GameObject* net = _currentNet.Get();
    if (heart) {
        if (net) heart->transform()->SetPosition(net->transform()->position());
        heart->SetActive(true);
        if (auto* ps = heart->GetComponent<engine::ParticleSystem>()) ps->Play();
    }
    if (net)
        if (GameObject* praise = RunaHelper::FindGameObjectByNameInAllChildren(net, "praise" + std::to_string(_levelData.coinValue)))
            praise->SetActive(false);
}

// Slides the hoop to a new random x at the same 1 unit per second as SetUp, keeping its height.
// Nothing is reported when it arrives.
void Basketry::SetUpPosition() {
    engine::Transform* t = TransformOf(basketryXMoveGo);
    if (t == nullptr) return;
    engine::Tweens().KillTarget(engine::TweenKeyOf(*t));
    const float x = GetRandomPosX();
    engine::TweenLocalPosition(engine::Tweens(), *t, {x, t->localPosition().y, 0}, std::fabs(x - t->localPosition().x));
}

float Basketry::GetRandomPosX() const { return engine::Random::Shared().Range(basketryXMoveMin, basketryXMoveMax); }

// ---- the pet as the ball ----

const engine::FieldTable& PetBullet::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<PetBullet>().Add("_groundCheckCount", &PetBullet::_groundCheckCount);
    return t;
}

// Must run before each shot, as Cannon::SetUpBullet does; otherwise the flags of the last shot
// stay set and its hits remain ignored.
void PetBullet::Init() {
    EnableGroundCheck = true;
    _curGroundCollisionCount = _groundCheckCount;
    _isTopThrough = false;
    _isBottomThrough = false;
    _success = false;
    _enableTrigger = true;
}

void PetBullet::OnCollisionEnter(const engine::Collision& collision) {
    if (!_enableTrigger || collision.gameObject == nullptr) return;
    const std::string& name = collision.gameObject->name();
    if ((name == "leftBlock" || name == "rightBlock") && OnColliderNetFront) OnColliderNetFront();
}

// Reports floor contacts up to _groundCheckCount per Init: with 3, the fourth entry is silent. It
// does not depend on _enableTrigger, so bounces after the result are still reported. The caller
// has to rule out a null collider.
void PetBullet::GroundCheck(engine::Collider* other) {
    if (!EnableGroundCheck || other->gameObject()->name() != "FloorTrigger" || _curGroundCollisionCount <= 0) return;
    --_curGroundCollisionCount;
    if (OnColliderFloor) OnColliderFloor(other->ClosestPoint(transform()->position()));
}

void PetBullet::OnTriggerEnter(engine::Collider* other) {
    if (other == nullptr) return;
    if (!_enableTrigger) {
        GroundCheck(other);
        return;
    }
    // Copied, not referenced, because GroundCheck runs a callback before the name is compared
    // again below.
    const std::string name = other->gameObject()->name();
    // Stays set until Init. A pet coming up from below meets bottomTrigger while this is still
    // false, so that pass does not count.
    if (name == "topTrigger") _isTopThrough = true;
    // Runs ahead of the result, so on the first touch of the floor OnColliderFloor is called
    // before success or failure.
    GroundCheck(other);
    if (name == "leftBlock" || name == "rightBlock") {
        if (OnColliderNetFront) OnColliderNetFront();
    } else if (name == "bottomTrigger") {
        // Only from above, and once a shot: a pet that falls back through the net pays nothing.
        if (_isTopThrough && !_success) {
            _isBottomThrough = true;
            _success = true;
            // Called as the pet passes through the net; OnShootSuccess follows only when it
            // reaches a side or the floor.
            if (OnColliderBottom) OnColliderBottom();
        }
    } else if (name == "WorldLeft" || name == "WorldRight" || name == "FloorTrigger") {
        // Closed before the callbacks, so the result is given once per shot, and a callback that
        // calls Init for the next shot is not undone by this line.
        _enableTrigger = false;
        if (_success) {
            if (OnShootSuccess) OnShootSuccess();
        } else if (OnShootFailed) {
            OnShootFailed();
        }
    }
}

// ---- the trophy progress bar ----

const engine::FieldTable& PetProgressBar::Fields() {
    using T = PetProgressBar;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("MoveTime", &T::MoveTime)
                                            .Add("maxWidth", &T::maxWidth)
                                            .Add("max", &T::max)
                                            .Add("progress", &T::progress)
                                            .Add("pet", &T::pet)
                                            .Add("content", &T::content)
                                            .Add("Separator", &T::Separator)
                                            .Add("gift", &T::gift);
    return t;
}

void PetProgressBar::Awake() { Prepare(); }

void PetProgressBar::Prepare() {
    // The page sets the bar up from its own creation, which may come before the bar's.
    if (m_prepared) return;
    m_prepared = true;
    SetShown(Separator.Get(), false);
    // Taken once, before any progress has moved the marker, since Init uses it as the starting
    // point of every new bar.
    if (engine::Transform* marker = TransformOf(pet)) defaultPosition = marker->position();
}

// Rebuilds the bar for a new goal. The old separators are destroyed first, so calling it again
// does not pile them up.
void PetProgressBar::Init(int maxBaskets, const std::string& giftName, int startProgress) {
    Prepare();
    max = maxBaskets;
    progress = startProgress;
    for (const auto& old : progressSeparatorList)
        if (GameObject* go = old.Get()) GameObject::Destroy(go);
    progressSeparatorList.clear();
    GameObject* tmpl = Separator.Get();
    for (int i = 1; tmpl && i <= max; ++i) {
        GameObject* copy = engine::ObjectTemplate::Clone(*tmpl, TransformOf(content));
        Vector3 p = copy->transform()->localPosition();
        // Spreads the stops evenly, with 0.01 scaling maxWidth to local units: a maxWidth of 600
        // and a max of 3 give x = 2, 4 and 6. With max at 0 the loop never runs, so there is no
        // division by zero.
        p.x = maxWidth / float(max) * 0.01f * float(i);
        copy->transform()->SetLocalPosition(p);
        // The copy at the full width is hidden but kept in the list, because AddProgress needs it
        // as the marker's last stop. The others are switched on here since Prepare hid the
        // template.
        copy->SetActive(i != max);
        progressSeparatorList.push_back(copy->handle());
    }
    GameUtil::setDynamicSprite(gift.Get(), "UI/Atlas/trophy", giftName);
    if (engine::Transform* marker = TransformOf(pet)) {
        // A move still running would drag the marker away again, so it is cancelled before the
        // position is reset.
        engine::Tweens().Kill(kMoveId);
        marker->SetPosition(defaultPosition);
    }
}

// Counts one basket and moves the marker to its stop; at max it does nothing. The count goes up
// even when the marker or the stop is missing.
void PetProgressBar::AddProgress() {
    if (progress >= max) return;
    ++progress;
    engine::Transform* marker = TransformOf(pet);
    // Progress counts from 1 and the list from 0, so the first basket uses entry 0. The bounds
    // check covers a list left empty for want of a template.
    GameObject* stop = std::size_t(progress - 1) < progressSeparatorList.size() ? progressSeparatorList[std::size_t(progress - 1)].Get() : nullptr;
    if (marker == nullptr || stop == nullptr) return;
    auto& tweens = engine::Tweens();
    tweens.Kill(kMoveId);
    // Only x is taken from the stop; the marker keeps its own y and z. As the earlier move is cut
    // off where it stands, quick baskets in a row carry on from there without a jump.
    const Vector3 to{stop->transform()->position().x, marker->position().y, marker->position().z};
    tweens.NewSequence().Append(engine::TweenPosition(tweens, *marker, to, MoveTime)).SetId(kMoveId).SetTarget(engine::TweenTargetOf(*marker));
}
