/*
 * Moves the camera along x for finger pans, edge pans and direct calls, all of which end in
 * MovePosition. BeginDragging stores the finger, LateUpdate steps the pan each frame, and
 * EndDragging applies a last step if the finger is the same one.
 */
#include "room_objects/CameraMovement.h"

#include "engine/json/FieldReflection.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "world/World.h"

const engine::FieldTable& CameraMovement::Fields() {
    static const engine::FieldTable t =
        engine::FieldTable::Of<CameraMovement>().Add("isMoveCamera", &CameraMovement::isMoveCamera);
    return t;
}

void CameraMovement::BeginDragging(DarnTouchRef t) {
    if (!t) return;
    touch = std::move(t);
    dragging = true;
    last_x = touch->pos.x - transform()->position().x;
}

float CameraMovement::MovePosition(float dx) {
    engine::Transform* tr = transform();
    const engine::Vector3 at = tr->position();
    World* world = World::instance();
    // Without a world the move is not clamped. The returned x can therefore differ from the one
    // asked for.
    const float x = world ? world->getScreenMinx(at.x + dx) : at.x + dx;
    tr->SetPosition({x, at.y, at.z});
    if (world != nullptr) {
        if (engine::GameObject* carrier = world->soundCarrier.Get()) {
            engine::Transform* st = carrier->transform();
            // The carrier follows in x and y but keeps its own depth.
            st->SetPosition({x, at.y, st->position().z});
        }
    }
    return x;
}

float CameraMovement::GetMousePoint() const { return touch ? touch->pos.x - transform()->position().x : 0.0f; }

// The speed grows linearly into the band. On a 1080 wide screen the right band starts at 952, so a
// finger at 1016 pans at 8 units/s.
void CameraMovement::EdgePan(float screenX, float frameTime) {
    const float w = float(engine::Device::screenWidth());
    if (screenX > w - kEdgePanBand)
        MovePosition((screenX - (w - kEdgePanBand)) / kEdgePanBand * kEdgePanSpeed * frameTime);
    else if (screenX < kEdgePanBand)
        MovePosition(-(kEdgePanBand - screenX) / kEdgePanBand * kEdgePanSpeed * frameTime);
}

void CameraMovement::EndDragging(const DarnTouch& t) {
    if (dragging && touch.get() == &t && isMoveCamera) PanStep();
    dragging = false;
}

void CameraMovement::LateUpdate() {
    if (dragging && isMoveCamera) PanStep();
}

void CameraMovement::PanStep() {
    if (!touch) {
        dragging = false;
        return;
    }
    // Cleared before the move, so an ended finger still gets this one step and no more.
    if (touch->IsEnded()) dragging = false;
    const float m = GetMousePoint();
    const float d = m - last_x;
    last_x = m;
    MovePosition(-d);
}
