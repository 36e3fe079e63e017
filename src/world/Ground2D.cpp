/*
 * Takes a pet off its active toy when the pet's collider touches this object, handing the toy a
 * start position before its removal begins.
 */
#include "world/Ground2D.h"

#include "engine/physics2d/Collider2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "room_objects/ToyBase.h"
#include "world/AnimalBehaviour.h"
#include "world/World.h"

void Ground2D::OnCollisionEnter2D(const engine::Collision2D& collision) {
    engine::GameObject* other = collision.collider ? collision.collider->gameObject() : nullptr;
    auto* pet = other ? other->GetComponent<AnimalBehaviour>() : nullptr;
    ToyBase* toy = pet ? pet->activeToy.Get() : nullptr;
    if (toy == nullptr) return;
    engine::Vector3 from = pet->transform()->position() + engine::Vector3{0.25f, 0.0f, 0.0f};
    // The height is derived from the depth, so the pet's own y at contact is discarded.
    from.y = World::GetYFromZ(from.z);
    toy->beginPos = from;
    toy->BeginRemove();
}
