/*
 * Lets the pointer pick up a sprite, carry it and drop it. Update drives the steps: a press on
 * this object's own collider sets m_isDown, the next held frame begins the drag, held frames move
 * the target, and letting go ends it. Beginning stores the target's position, scale and rotation
 * in the m_cache fields and changes its sorting; the release uses them to bring it home or leaves
 * it where it was dropped. Drop targets are found by 2D overlap queries around the trigger and
 * told by message, while other code listens through the action events.
 */
#include "foundation/SpriteDrag.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/input/Input.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "foundation/InputTool.h"

namespace {

// Depth limits handed to the drop queries; the press query in TryPress passes none.
constexpr float kDropMinDepth = -100, kDropMaxDepth = 100;

std::vector<engine::SpriteRenderer*> SpritesUnder(engine::Transform* t) {
    return t ? t->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>() : std::vector<engine::SpriteRenderer*>{};
}

} // namespace

engine::Transform* SpriteDrag::Target() const { return dragTarget.Get(); }

engine::Camera* SpriteDrag::RayCamera() const { return rayCastCamera.Get(); }

// Switching dragging off forgets the press as well, so a button still held does not resume the
// drag; a new press is needed.
void SpriteDrag::SetCanDrag(bool value) {
    m_canDrag = value;
    if (!value) m_isDown = m_isDragging = false;
}

// Points from the trigger to the target: adding it to the trigger's position gives the target's.
// Zero when either is gone.
engine::Vector3 SpriteDrag::orginToTriggerOffset() const {
    const engine::Transform* target = Target();
    const engine::Transform* trigger = triggerPos.Get();
    if (target == nullptr || trigger == nullptr) return {};
    return target->position() - trigger->position();
}

// The defaults are taken in Start, unlike the m_cache values, which each drag takes anew. Position
// is in world space, rotation and scale are local, as Start read them.
void SpriteDrag::SetDefaultPosition() {
    if (engine::Transform* t = Target()) t->SetPosition(m_defaultPosition);
}
void SpriteDrag::SetDefaultRotation() {
    if (engine::Transform* t = Target()) t->SetLocalEulerAngles(m_defaultRotation);
}
void SpriteDrag::SetDefaultScale() {
    if (engine::Transform* t = Target()) t->SetLocalScale(m_defaultScale);
}

void SpriteDrag::OnEnable() { m_isDown = m_isDragging = false; }
void SpriteDrag::OnDisable() { m_isDown = m_isDragging = false; }

void SpriteDrag::Start() {
    // The order matters: the trigger falls back to the drag target, which must have its own
    // fallback by then.
    if (dragTarget.Get() == nullptr) dragTarget = transform();
    if (triggerPos.Get() == nullptr) triggerPos = dragTarget;
    if (rayCastCamera.Get() == nullptr) rayCastCamera = engine::Camera::Main();
    engine::Transform* t = Target();
    m_defaultScale = t->localScale();
    m_defaultRotation = t->localEulerAngles();
    m_defaultPosition = t->position();
    const auto sprites = SpritesUnder(t);
    // The first sprite's layer stands for the whole target: RestoreSorting later gives it to every
    // sprite below. With no drag layer set, a drag changes only the order.
    m_sortLayerName = sprites.empty() ? std::string() : sprites.front()->sortingLayerName();
    if (dragSortLayerName.empty()) dragSortLayerName = m_sortLayerName;
}

void SpriteDrag::OnApplicationFocus(bool focused) {
    // The button may be let go while another window has the focus, so the drag ends here as if it
    // had been released.
    if (!focused && m_canDrag && m_isDragging) ReleaseStep();
}

// The depth is the distance from the camera at which the pointer is placed. Without a camera the
// screen coordinates come back unchanged.
engine::Vector3 SpriteDrag::PointerWorld(engine::Vector3 screen, float depth) const {
    const engine::Camera* camera = RayCamera();
    return camera ? camera->ScreenToWorldPoint({screen.x, screen.y, depth}) : engine::Vector3{screen.x, screen.y, depth};
}

void SpriteDrag::Update() {
    // A second finger pauses everything: the target stays where it is and the press is kept until
    // one touch remains.
    if (!isActiveAndEnabled() || engine::Input::touchCount() > 1) return;
    // The press frame only records the press. The drag begins in a later frame that finds the
    // button still held, so a quick click never starts one.
    if (engine::Input::GetMouseButtonDown(0)) {
        TryPress();
    } else if (m_isDown) {
        if (engine::Input::GetMouseButton(0)) DragStep();
        else if (engine::Input::GetMouseButtonUp(0)) ReleaseStep();
    }
}

void SpriteDrag::TryPress() {
    if (m_isDown || InputTool::isOnUI || (dragCheckWgui && InputTool::CheckMouseOnUI())) return;
    const engine::Camera* camera = RayCamera();
    if (camera == nullptr || Target() == nullptr) return;
    const engine::Vector3 pointer = engine::Input::mousePosition();
    const engine::Vector3 world = camera->ScreenToWorldPoint(pointer);
    bool counted = false;
    // With another collider first and this object second, the press counts if dragIgnoreTop is off
    // and is refused if it is on. The collider must sit on this object, even when dragTarget is
    // another one.
    for (engine::Collider2D* hit : engine::Physics2D::OverlapPointAll({world.x, world.y}, dragRayCastMask)) {
        if (hit->gameObject() == gameObject()) {
            counted = true;
            break;
        }
        if (dragIgnoreTop) break; // something lies above the sprite
    }
    if (!counted) return;
    m_isDown = true;
    m_downTime = engine::Time::realtimeSinceStartup();
    m_mousePressPosition = pointer;
}

void SpriteDrag::DragStep() {
    if (enabled() && !m_isDragging) BeginStep();
    // BeginStep may have refused the drag, or one of its listeners may have disabled this
    // component.
    if (!enabled() || !m_isDragging) return;
    engine::Transform* t = Target();
    const engine::Camera* camera = RayCamera();
    if (t == nullptr || camera == nullptr) return;
    // The share of the remaining way covered per frame grows from 0.3. The first step uses 0.31,
    // so a target 10 units from its goal moves 3.1; after about 70 frames it sits right on the
    // goal. The clamp below absorbs a last increment that lands just past 1.
    if (m_dragMoveDamp < 1) m_dragMoveDamp += 0.01f;
    // The depth is measured anew each frame, so the pointer is projected onto the plane the target
    // is in now.
    m_screenPosition = camera->WorldToScreenPoint(t->position());
    const engine::Vector3 pointer = engine::Input::mousePosition();
    engine::Vector3 goal = PointerWorld(pointer, m_screenPosition.z);
    goal += isDragOriginPoint ? engine::Vector3{dragOffset.x, dragOffset.y, 0} : m_dragOffset;
    m_currentPosition = goal;
    t->SetPosition(engine::Vector3::Lerp(t->position(), goal, std::clamp(m_dragMoveDamp, 0.0f, 1.0f)));
    // Sent on every drag frame, not only on a change: the hover message while something lies under
    // the trigger, the hover-out message to this object alone while nothing does.
    if (sendHoverEvent) {
        const auto targets = FindDropTargets();
        if (!targets.empty()) SendToTargets(onHoverMethodName, targets);
        else gameObject()->SendMessage(onHoverOutMethodName, {}, engine::SendMessageOptions::DontRequireReceiver);
    }
    OnDragAction.Raise(this);
}

void SpriteDrag::BeginStep() {
    if (!m_isDown || !enabled()) return;
    if (!DragValidCheckEvent.empty()) {
        bool valid = true;
        // Every check runs, and the answer of the last one that is set decides.
        for (const DragValidCheck& check : DragValidCheckEvent)
            if (check) valid = check();
        if (!valid) {
            // m_isDown stays set, so the checks are asked again on the next frame while the button
            // is held.
            m_canDrag = false;
            return;
        }
    }
    OnPrevBeginDragAction.Raise(this);
    // Read after the raise, since a listener may have replaced or destroyed the target.
    engine::Transform* t = Target();
    if (t == nullptr) return;
    m_dragMoveDamp = 0.3f;
    m_isDragging = true;
    m_canDrag = true;
    // A tween left from an earlier release would otherwise keep writing to the target during the
    // drag.
    KillTargetTweens();
    // Taken before dragOffsetZ is added, so going back to it also undoes the change in depth.
    m_cachePosition = t->position();
    m_cacheScale = t->localScale();
    m_cacheRotation = t->localEulerAngles();
    if (dragChangeScale != 1) engine::TweenLocalScale(engine::Tweens(), *t, m_cacheScale * dragChangeScale, 0.25);
    if (dragChangeRotate != 0)
        engine::TweenLocalRotation(engine::Tweens(), *t, m_cacheRotation + engine::Vector3{0, 0, dragChangeRotate}, 0.4);
    t->SetPosition(t->position() + engine::Vector3{0, 0, dragOffsetZ});
    m_currentPosition = m_cachePosition;
    m_dragOffset = {};
    // The order is shifted, not replaced, so the sprites keep their stacking: with dragChangeOrder
    // 10, orders 1 and 2 become 11 and 12.
    for (engine::SpriteRenderer* sprite : SpritesUnder(t)) {
        sprite->SetSortingLayerName(dragSortLayerName);
        sprite->SetSortingOrder(sprite->sortingOrder() + dragChangeOrder);
    }
    if (const engine::Camera* camera = RayCamera()) {
        // Measured after the depth shift, so the offset fits the plane the drag runs in. It keeps
        // the grabbed spot under the pointer: a target at x 5 grabbed at 4.2 gives 0.8, and a
        // pointer at 6 then leads to 6.8.
        m_screenPosition = camera->WorldToScreenPoint(t->position());
        if (!isDragOriginPoint) m_dragOffset = t->position() - PointerWorld(engine::Input::mousePosition(), m_screenPosition.z);
    }
    OnBeginDragAction.Raise(this);
}

void SpriteDrag::ReleaseStep() {
    // Cleared before the checks, so a press that never became a drag ends here with nothing else
    // to undo.
    m_isDown = false;
    if (!enabled() || !m_isDragging) return;
    m_isDragging = false;
    engine::Transform* t = Target();
    if (t == nullptr) return;
    // The pick-up tweens may still be running and would pull against the ones that restore scale
    // and rotation.
    KillTargetTweens();
    if (dragChangeScale != 1) engine::TweenLocalScale(engine::Tweens(), *t, m_cacheScale, 0.25);
    if (dragChangeRotate != 0) engine::TweenLocalRotation(engine::Tweens(), *t, m_cacheRotation, 0.25);
    if (releaseAutoBack) {
        BackPosition();
    } else {
        // The target stays where it was dropped; only the depth shift from BeginStep is taken
        // back.
        t->SetPosition(t->position() - engine::Vector3{0, 0, dragOffsetZ});
        RestoreSorting();
    }
    if (sendHoverEvent) {
        const auto targets = FindDropTargets();
        if (!targets.empty()) SendToTargets(onDropMethodName, targets);
    }
    OnEndDragAction.Raise(this);
}

std::vector<engine::Collider2D*> SpriteDrag::FindDropTargets() const {
    const engine::Transform* trigger = triggerPos.Get();
    if (trigger == nullptr) return {};
    const engine::Vector3 at = trigger->position();
    switch (triggerType) {
    case TriggerType::Point:
        return engine::Physics2D::OverlapPointAll({at.x, at.y}, dropRayCastMask, kDropMinDepth, kDropMaxDepth);
    case TriggerType::Circle:
        return engine::Physics2D::OverlapCircleAll({at.x, at.y}, triggerRadius, dropRayCastMask, kDropMinDepth, kDropMaxDepth);
    case TriggerType::Range: {
        // The corners in the trigger's frame: its position and rotation, not its scale.
        const engine::Quaternion rotation = trigger->rotation();
        // triggerRange holds half sizes. A trigger at (2, 1) with range (1, 0.5) and no rotation
        // gives the corners (1, 1.5) and (3, 0.5), an area 2 wide and 1 high; turned by 90 degrees
        // it is 1 wide and 2 high.
        const engine::Vector3 a = at + rotation * engine::Vector3{-triggerRange.x, triggerRange.y, 0};
        const engine::Vector3 b = at + rotation * engine::Vector3{triggerRange.x, -triggerRange.y, 0};
        return engine::Physics2D::OverlapAreaAll({a.x, a.y}, {b.x, b.y}, dropRayCastMask, kDropMinDepth, kDropMaxDepth);
    }
    }
    return {};
}

void SpriteDrag::SendToTargets(const std::string& method, const std::vector<engine::Collider2D*>& targets) {
    const engine::Transform* t = Target();
    const engine::ObjectHandle dragged = t ? t->gameObject()->handle() : engine::ObjectHandle();
    // Handles instead of pointers, because a receiver may destroy a later target while the
    // messages go out; that one then reads as null and is skipped.
    DropTargets handles(targets.begin(), targets.end());
    for (const auto& handle : handles) {
        const engine::Collider2D* target = handle.Get();
        if (target != nullptr && target->gameObject() != gameObject())
            target->gameObject()->SendMessage(method, dragged, engine::SendMessageOptions::DontRequireReceiver);
        // Stops after the first entry, even if that was this object itself and got no message in
        // the loop.
        if (dropIgnoreBottom) break;
    }
    // This object gets the whole list of targets, whereas each target gets the dragged object.
    gameObject()->SendMessage(method, handles, engine::SendMessageOptions::DontRequireReceiver);
}

void SpriteDrag::RestoreSorting() {
    // Undoes the shift from BeginStep by subtraction, 11 back to 1 with dragChangeOrder 10. It
    // must therefore run exactly once per drag; a second call would push the sprites below their
    // own order.
    for (engine::SpriteRenderer* sprite : SpritesUnder(Target())) {
        sprite->SetSortingLayerName(m_sortLayerName);
        sprite->SetSortingOrder(sprite->sortingOrder() - dragChangeOrder);
    }
}

void SpriteDrag::KillTargetTweens() {
    if (const engine::Transform* t = Target()) engine::Tweens().KillTarget(engine::TweenKeyOf(*t), false);
}

void SpriteDrag::BackPosition() {
    OnTweenStartAction.Raise(this);
    engine::Transform* t = Target();
    if (t == nullptr) return;
    // The tweens outlive this call, so their callbacks hold a handle and do nothing if the
    // component has been destroyed meanwhile.
    const engine::ComponentHandle<SpriteDrag> self = this;
    engine::TweenManager& tweens = engine::Tweens();
    switch (backEffect) {
    case DragBackEffect::TweenPosition: {
        // Update ignores a disabled component, so the sprite cannot be grabbed on its way back.
        // The completion callback enables it again.
        SetEnabled(false);
        m_canDrag = false;
        engine::TweenLocalRotation(tweens, *t, m_cacheRotation, backDuring).SetEase(tweenEase);
        engine::TweenLocalScale(tweens, *t, m_cacheScale, backDuring).SetEase(tweenEase);
        // The flight keeps the dragged depth and only the landing sets the cached one: with a
        // cached z of 0 and dragOffsetZ -5 it travels at -5 and ends at 0. Sorting waits for the
        // landing too, so the sprite stays in its drag layer until then.
        engine::TweenPosition(tweens, *t, {m_cachePosition.x, m_cachePosition.y, t->position().z}, backDuring)
            .SetEase(tweenEase)
            .OnComplete([self] {
                SpriteDrag* drag = self.Get();
                if (drag == nullptr) return;
                drag->SetEnabled(true);
                drag->m_canDrag = true;
                if (engine::Transform* target = drag->Target()) target->SetPosition(drag->m_cachePosition);
                drag->RestoreSorting();
                drag->OnTweenBackAction.Raise(drag);
            });
        break;
    }
    case DragBackEffect::TweenScale:
        SetEnabled(false);
        m_canDrag = false;
        // Nothing flies here: the target is home at once and grows from zero, so sorting and depth
        // are restored before the tween instead of after it.
        RestoreSorting();
        t->SetPosition(m_cachePosition);
        t->SetLocalScale({0, 0, 0});
        t->SetLocalEulerAngles(m_cacheRotation);
        engine::TweenLocalScale(tweens, *t, m_cacheScale, backDuring).SetEase(tweenEase).OnComplete([self] {
            SpriteDrag* drag = self.Get();
            if (drag == nullptr) return;
            drag->SetEnabled(true);
            drag->m_canDrag = true;
            drag->OnTweenBackAction.Raise(drag);
        });
        break;
    case DragBackEffect::ScaleDestroy:
    case DragBackEffect::FadeOutDestroy: {
        SetEnabled(false);
        m_canDrag = false;
        const engine::ObjectHandle target = t->gameObject()->handle();
        // The drag usually sits on the object it destroys: take it before the destroy marks it gone.
        // The destroy is deferred to the end of the frame, so it is still whole for the raise.
        auto finish = [self, target] {
            SpriteDrag* drag = self.Get();
            engine::GameObject::Destroy(target);
            if (drag != nullptr) drag->OnTweenBackAction.Raise(drag);
        };
        if (backEffect == DragBackEffect::ScaleDestroy) {
            engine::TweenLocalScale(tweens, *t, 0.0f, backDuring).SetEase(tweenEase).OnComplete(finish);
        } else {
            auto* group = t->gameObject()->AddComponent<engine::CanvasGroup>();
            const engine::ComponentHandle<engine::CanvasGroup> fade = group;
            // The group may vanish before the fade ends; the getter then reads 0 and the setter
            // does nothing.
            tweens.To([fade] { return fade.Get() ? fade->alpha : 0.0f; },
                      [fade](float a) {
                          if (engine::CanvasGroup* g = fade.Get()) g->alpha = a;
                      },
                      0.0f, backDuring)
                .SetTarget(engine::TweenTargetOf(*group))
                .SetEase(tweenEase)
                .OnComplete(finish);
        }
        break;
    }
    // No tween runs here or in the snap back below, so OnTweenStartAction has been raised but
    // OnTweenBackAction is not.
    case DragBackEffect::Destroy:
        engine::GameObject::Destroy(t->gameObject());
        break;
    default: // None, Immediately and anything else snap back
        RestoreSorting();
        t->SetPosition(m_cachePosition);
        t->SetLocalEulerAngles(m_cacheRotation);
        t->SetLocalScale(m_cacheScale);
        break;
    }
}
