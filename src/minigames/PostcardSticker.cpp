/*
 * Holds a touch reference between frames and lets go by clearing it, so holdsTouch turns false at
 * the same moment. OnTouch starts a hold with zeroed travel, and Update adds up the finger's
 * movement until one of its release conditions is met.
 */
#include "minigames/PostcardSticker.h"

#include <cmath>

#include "engine/json/FieldReflection.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/LinkFields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

const engine::FieldTable& PostcardSticker::Fields() {
    using T = PostcardSticker;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("index", &T::index)
                                            .Add("img", &T::img)
                                            .Add("btn", &T::btn)
                                            .Add("adLock", &T::adLock)
                                            .Add("clickTime", &T::clickTime);
    return t;
}

void PostcardSticker::Awake() {
    gameObject()->AddComponent<engine::BoxCollider2D>();
    maxDiff = 40;
}

void PostcardSticker::OnTouch(DarnTouchRef newTouch) {
    diffX = 0;
    diffY = 0;
    touch = std::move(newTouch);
}

void PostcardSticker::Update() {
    if (touch == nullptr) return;
    // Absolute travel is summed, so a swipe back does not cancel: 25 up and then 20 down gives 45,
    // past the limit of 40.
    diffX += std::fabs(touch->touch.deltaPosition.x);
    diffY += std::fabs(touch->touch.deltaPosition.y);
    const engine::TouchPhase phase = touch->touch.phase;
    const bool ended = phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled;
    // A missing adLock object counts as open.
    const bool locked = adLock.Get() != nullptr && adLock->activeSelf();
    // An ended touch is only let go of: a tap on a sticker does nothing here.
    if (ended || (!locked && diffY > maxDiff && diffX < maxDiff)) touch.reset();
}
