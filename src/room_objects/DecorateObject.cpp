/*
 * Moves a decoration by the finger's travel since the touch began. OnTouch stores where the object
 * and the finger started, and Update adds the finger's offset to the object's start until the
 * shared touch record reports its end.
 */
#include "room_objects/DecorateObject.h"

#include <algorithm>

#include "engine/graphics/Camera.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "world/World.h"

const engine::FieldTable& DecorateObject::Fields() {
    static const engine::FieldTable t =
        engine::FieldTable::Of<DecorateObject>().Add("originalTransform", &DecorateObject::originalTransform);
    return t;
}

engine::Vector3 DecorateObject::FingerOnFloor(const DarnTouch& finger) {
    const World* room = World::instance();
    const engine::Camera* cam = room ? room->gameCamera.Get() : nullptr;
    if (cam == nullptr) return {};
    const engine::Vector2 screen = finger.touch.position;
    const engine::Vector3 m = cam->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
    return {m.x, 0.0f, m.y};
}

void DecorateObject::OnTouch(const DarnTouchRef& _touch) {
    if (!_touch) return;
    dragging = true;
    touch = _touch;
    startPos = transform()->position();
    startMousePos = FingerOnFloor(*touch);
}

void DecorateObject::Update() {
    if (!dragging || !touch) return;
    const World* room = World::instance();
    // Measured from the start, not from the last frame, so clamping leaves no drift: start depth
    // 2.5 with the finger 0.5 higher asks for 3.0 and stands at 2.8; with the finger back at its
    // first height, the object is at 2.5 again.
    engine::Vector3 target = startPos + (FingerOnFloor(*touch) - startMousePos);
    if (room != nullptr) target.x = std::clamp(target.x, -room->roomWidthLeft, room->roomWidthRight);
    target.z = std::clamp(target.z, kNearestDepth, kFarthestDepth);
    target.y = World::GetYFromZ(target.z);
    transform()->SetPosition(target);
    if (touch->IsEnded()) dragging = false;
}
