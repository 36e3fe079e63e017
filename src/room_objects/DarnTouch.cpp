/*
 * Turns a finger's screen point into a room position and decides whether the touch has become a
 * swipe. Both constructors run updatePos while startPos is still zero, so that first pass sets
 * positions only.
 */
#include "room_objects/DarnTouch.h"

#include "engine/graphics/Camera.h"

namespace {

bool AllZero(engine::Vector3 v) { return v.x == 0 && v.y == 0 && v.z == 0; }

engine::Touch BareTouch(engine::Vector2 pos) {
    engine::Touch t;
    t.tapCount = 0;
    t.position = pos;
    return t;
}

} // namespace

DarnTouch::DarnTouch(const engine::Touch& t, engine::Camera* cam) : touch(t) {
    if (cam) camSpace = engine::ComponentHandle<engine::Camera>(cam);
    updatePos();
    startPos = pos;
}

DarnTouch::DarnTouch(engine::Vector2 p, engine::Camera* cam) : touch(BareTouch(p)) {
    if (cam) camSpace = engine::ComponentHandle<engine::Camera>(cam);
    updatePos();
    if (cam) startPos = cam->ScreenToWorldPoint({p.x, p.y, 0});
}

void DarnTouch::updatePos() {
    const engine::Camera* cam = camSpace.Get();
    if (cam == nullptr) return;
    const engine::Vector3 screen{touch.position.x, touch.position.y, 0};
    pos = cam->ScreenToWorldPoint(screen);
    screenPos = screen;
    currentPos = screen;
    if (AllZero(startPos)) return;
    swipeDistance = engine::Vector2::Distance({startPos.x, startPos.y}, {pos.x, pos.y});
    if (swipeDistance >= swipeDistanceThreshold) {
        // Distance is measured in the room, direction on the screen as previous minus current:
        // moving level from x 100 to 130 gives (-1, 0). The Swipe gesture is not taken back here
        // if the finger returns.
        swipeDirection = engine::Vector2{prevPos.x - currentPos.x, prevPos.y - currentPos.y}.normalized();
        gesture = TouchGesture::Swipe;
    }
    prevPos = screen;
}
