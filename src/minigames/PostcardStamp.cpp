/*
 * Runs an ornament's drag and its departure from one per-frame Update. A press on its own outline
 * starts the drag, pointer movement shifts the position, and the release hands the ornament to the
 * hat page for sorting. After the drag step, the overlap test decides whether it stays or flies
 * off. The fly-off pairs tweens with a delayed coroutine that destroys the object.
 */
#include "minigames/PostcardStamp.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "minigames/HatsController.h"
#include "shell/Common.h"
#include "shell/GameUtil.h"

using engine::Vector3;

const engine::FieldTable& PostcardStamp::Fields() {
    using T = PostcardStamp;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("forceZ", &T::forceZ)
                                            .Add("myCollider", &T::myCollider)
                                            .Add("isPlayMoveSound", &T::isPlayMoveSound);
    return t;
}

Vector3 PostcardStamp::PointerWorld() {
    engine::Camera* cam = nullptr;
    if (HatsController* page = HatsController::instance.Get()) cam = page->gameCam.Get();
    if (cam == nullptr) cam = engine::Camera::Main();
    const Vector3 pointer = engine::Input::mousePosition();
    if (cam == nullptr) return pointer;
    // The depth passed is the camera's distance from the plane z = 0: a camera at z = -10, looking
    // along +z, passes 10.
    return cam->ScreenToWorldPoint({pointer.x, pointer.y, -cam->transform()->position().z});
}

bool PostcardStamp::PointerHitsMe() const {
    engine::PolygonCollider2D* own = myCollider.Get();
    // Without a collider the ornament can't be picked up.
    if (own == nullptr) return false;
    const Vector3 world = PointerWorld();
    // The frontmost outline under the pointer takes the press, as a ray from the camera would.
    return engine::Physics2D::OverlapPoint({world.x, world.y}) == own;
}

void PostcardStamp::OnPointerDown() { isMouseDown = true; }

void PostcardStamp::OnPointerUp() {
    isMouseDown = false;
    // Zero marks "no previous pointer position". Without this reset the next press would add the
    // whole distance from the old release point.
    lastMousePosition = Vector3::zero();
    GameUtil::PlayTipEx(gameObject(), 1, 1, 0, false, 2);
    GameUtil::playQAction(gameObject());
    if (HatsController* page = HatsController::instance.Get()) page->SortStamps(this);
}

bool PostcardStamp::IsOnHat() const {
    engine::PolygonCollider2D* own = myCollider.Get();
    const Vector3 p = transform()->position();
    engine::Vector2 size;
    if (own != nullptr) {
        // The box is the outline's axis-aligned bounds size, centred on the transform's position;
        // without a collider its size stays zero.
        const engine::Rect b = own->bounds();
        size = {b.width, b.height};
    }
    // One box query that ends at the first outline met, the ornament's own left out of it.
    return engine::Physics2D::OverlapBoxAny({p.x, p.y}, size, 0, own) != nullptr;
}

void PostcardStamp::Update() {
    // The release is read from the button no longer being held, so it is noticed wherever the
    // pointer is.
    if (engine::Input::GetMouseButtonDown(0) && !isMouseDown && PointerHitsMe()) OnPointerDown();
    else if (isMouseDown && !engine::Input::GetMouseButton(0)) OnPointerUp();

    if (isMouseDown && canDrag) {
        const Vector3 world = PointerWorld();
        Vector3 p = transform()->position();
        // The first frame of a drag only records the pointer, so the ornament keeps its offset
        // from it. Later frames add the difference: from x = 1 to x = 1.5 moves it by 0.5.
        if (lastMousePosition != Vector3::zero()) {
            p.x += world.x - lastMousePosition.x;
            p.y += world.y - lastMousePosition.y;
        }
        // While held the ornament is drawn in front of every sorted one; the release sorts it on top.
        std::size_t count = 0;
        if (HatsController* page = HatsController::instance.Get()) count = page->activeStickers.size();
        // With 4 active stickers this gives z = -0.05.
        p.z = -0.01f * float(count + 1);
        transform()->SetPosition(p);
        lastMousePosition = world;
    }

    // Tested after the drag, so it sees this frame's position. Lying on something re-arms the
    // sound, which then plays once per departure, while FlyAway is reached on every frame spent
    // off the hat.
    if (IsOnHat()) {
        isPlayMoveSound = false;
        return;
    }
    if (!isPlayMoveSound) {
        Common::PlaySoundEffect("Common:015");
        isPlayMoveSound = true;
    }
    FlyAway();
}

void PostcardStamp::FlyAway() {
    ++m_flyAwayStarts;
    auto& tweens = engine::Tweens();
    engine::Transform* t = transform();
    effectSeq = tweens.NewSequence().SetEase(engine::Ease::Linear);
    // Join runs the move alongside the spin. The target is ten times the position, so the ornament
    // heads away from the world origin: from (2, 1) towards (20, 10).
    effectSeq
        .Append(engine::TweenLocalRotation(tweens, *t, {0, 0, 3600}, 10, engine::RotateMode::FastBeyond360)
                    .SetRelative()
                    .SetEase(engine::Ease::Linear))
        .Join(engine::TweenPosition(tweens, *t, t->position() * 10.0f, 15).SetEase(engine::Ease::Linear));
    engine::LogInfo("is not on hat");
    StartCoroutine(FlyOut());
    if (gameObject()->childCount() > 0) {
        engine::GameObject* first = gameObject()->GetChild(0);
        first->transform()->SetLocalScale({3, 3, 3});
        first->SetActive(true);
    }
}

engine::Task PostcardStamp::FlyOut() {
    engine::LogInfo("Remove");
    co_await engine::WaitForSeconds(1);
    // The page is looked up after the wait, as it may have gone meanwhile, and drops the stamp
    // before the object is destroyed.
    if (HatsController* page = HatsController::instance.Get()) page->ForgetStamp(this);
    // The first fly-out to end takes the ornament; the others end with it.
    engine::GameObject::Destroy(gameObject());
}

void PostcardStamp::OnDestroy() {
    // Tweens run apart from the component, so they are stopped here before they can act on a
    // destroyed object. The two effect names match the effects OnPointerUp starts.
    effectSeq.Kill();
    auto& tweens = engine::Tweens();
    tweens.KillTarget(engine::TweenKeyOf(*gameObject()));
    tweens.Kill(GameUtil::EffectId(gameObject(), "PlayTipEx"));
    tweens.Kill(GameUtil::EffectId(gameObject(), "playQAction"));
}
