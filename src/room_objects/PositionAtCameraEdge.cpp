/*
 * Works out the main camera's left and right edges in Start and moves the object to the one named
 * by side.
 */
#include "room_objects/PositionAtCameraEdge.h"

#include "engine/graphics/Camera.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/Transform.h"

const engine::FieldTable& PositionAtCameraEdge::Fields() {
    static const engine::FieldTable t =
        engine::FieldTable::Of<PositionAtCameraEdge>().Add("side", &PositionAtCameraEdge::side);
    return t;
}

void PositionAtCameraEdge::Start() {
    const engine::Camera* cam = engine::Camera::Main();
    if (cam == nullptr) return;
    // With orthographicSize 5 and aspect 2, half is 10, so a camera at x 3 has its edges at -7 and
    // 13.
    const float half = cam->orthographicSize * cam->aspect();
    const float cx = cam->transform()->position().x;
    engine::Vector3 p = transform()->position();
    if (side == Direction::Left)
        p.x = cx - half;
    else if (side == Direction::Right)
        p.x = cx + half;
    else
        return;
    transform()->SetPosition(p);
}
