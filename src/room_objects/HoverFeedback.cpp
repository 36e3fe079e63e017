/*
 * Drives a drop target's scale and its hover events. Each Update first settles a lifted touch,
 * then looks for a dragged character, and from the resulting hovering flag moves animationTime up
 * or down, smooths the curve's value and writes the scale. The two eventTriggered flags keep
 * OnHoverStart and OnHoverEnd from firing again while a state lasts, and isPlayQAction stops the
 * whole update while a bounce runs.
 */
#include "room_objects/HoverFeedback.h"

#include <algorithm>
#include <limits>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/ui/PersistentCallFields.h"
#include "shell/Common.h"
#include "shell/EffectWidgets.h"
#include "shell/GameUtil.h"
#include "world/World.h"

const engine::FieldTable& HoverFeedback::Fields() {
    using T = HoverFeedback;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("canScale", &T::canScale)
                                            .Add("scaleByZ", &T::scaleByZ)
                                            .Add("scaleObejct", &T::scaleObejct)
                                            .AddProperty("OnHoverStart", engine::CallsOf(&T::OnHoverStart),
                                                         engine::SetCallsOf(&T::OnHoverStart))
                                            .AddProperty("OnHoverEnd", engine::CallsOf(&T::OnHoverEnd),
                                                         engine::SetCallsOf(&T::OnHoverEnd));
    return t;
}

void HoverFeedback::Start() {
    canHover = true;
    if (!scaleByZ.Get()) scaleByZ = engine::ComponentHandle<ScaleByZ>(GetComponent<ScaleByZ>());
    // The multiplier's starting value becomes the base of the written scale, since Update sets the
    // multiplier itself to 1.
    startZScale = scaleByZ.Get() ? scaleByZ->scaleMultiplier : 1.0f;
}

void HoverFeedback::Update() {
    if (isPlayQAction) return;
    TapEnd();
    DragOver();

    const float dt = engine::Time::deltaTime();
    animationTime = std::clamp(animationTime, 0.0f, 1.0f);
    const World* room = World::instance();
    const engine::AnimationCurve* curve = room && !room->animationCurves.empty() ? &room->animationCurves[0] : nullptr;
    // Without a room curve the swell is linear.
    auto evaluate = [curve](float t) { return curve ? curve->Evaluate(t) : t; };
    float target = 0;
    if (hovering && canScale) {
        animationTime += kCurveSpeed * dt;
        target = evaluate(animationTime);
    } else {
        eventTriggeredStart = false;
        animationTime -= kCurveSpeed * dt;
        // Falling back runs the curve mirrored: at animationTime 0.25 the target is 1 minus the
        // curve at 0.75, so a curve that starts slowly on the way up also starts slowly on the way
        // down.
        target = 1.0f - evaluate(1.0f - animationTime);
        if (!eventTriggeredEnd) {
            eventTriggeredEnd = true;
            OnHoverEnd.Invoke();
        }
    }
    smoothScale = engine::Mathf::SmoothDamp(smoothScale, target, scaleVelocity, kSmoothTime, std::numeric_limits<float>::infinity(), dt);
    if (ScaleByZ* scaler = scaleByZ.Get()) scaler->scaleMultiplier = 1;
    if (engine::GameObject* obj = scaleObejct.Get()) {
        // With a base of 2 and smoothScale at 0.5 the object stands at 2 * 1.05 = 2.1.
        const float s = startZScale * (1.0f + kSwell * smoothScale);
        obj->transform()->SetLocalScale({s, s, s});
    }
}

void HoverFeedback::TapEnd() {
    if (!hoveringTouch || !hoverTouch || hoverTouch->touch.phase != engine::TouchPhase::Ended) return;
    hovering = false;
    hoveringTouch = false;
    // A swipe ends the hold without sound or bounce.
    if (hoverTouch->gesture == TouchGesture::Swipe) return;
    Common::PlaySoundEffect("Common:010");
    // Without an object to bounce there is nothing to wait for.
    engine::GameObject* obj = scaleObejct.Get();
    if (obj == nullptr) return;
    isPlayQAction = true;
    // The bounce's end releases Update through a handle, as the target may be gone by then.
    engine::ComponentHandle<HoverFeedback> self(this);
    GameUtil::playQAction(obj, [self] {
        if (HoverFeedback* me = self.Get()) me->isPlayQAction = false;
    });
}

void HoverFeedback::DragOver() {
    const World* room = World::instance();
    const bool dragging = room && room->isDraggingObject && room->draggingObject.Get() != nullptr;
    if (!dragging) {
        // While a touch is held, the hovering state stays as it was.
        if (!hoveringTouch) {
            eventTriggeredStart = false;
            hovering = false;
        }
        return;
    }
    hovering = false;
    if (!DraggedCharacterOverMe()) return;
    if (!eventTriggeredStart) {
        eventTriggeredStart = true;
        eventTriggeredEnd = false;
        OnHoverStart.Invoke();
    }
    hovering = canHover;
}

bool HoverFeedback::DraggedCharacterOverMe() const {
    // Needs the room and a live dragged object; DragOver checks both before calling.
    const engine::GameObject* dragged = World::instance()->draggingObject.Get();
    const engine::Vector3 p = dragged->transform()->position();
    const float side = 2 * kProbeHalfSize;
    for (engine::Collider2D* c : engine::Physics2D::OverlapBoxAll({p.x, p.y}, {side, side}, 0))
        if (c && c->gameObject() == gameObject()) return true;
    return false;
}
