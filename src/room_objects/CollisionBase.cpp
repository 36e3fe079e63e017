/*
 * Filters contact events down to one remembered collider. Each handler acts only if detectionType
 * names its event, then TrySetActiveCollider applies the optional list and stores the collider,
 * replacing the earlier one.
 */
#include "room_objects/CollisionBase.h"

#include <algorithm>

#include "engine/json/FieldReflection.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/templates/LinkFields.h"

const engine::FieldTable& CollisionBase::Fields() {
    using T = CollisionBase;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("detectionType", &T::detectionType)
                                            .Add("checkOnlySelected", &T::checkOnlySelected)
                                            .Add("colliders", &T::colliders);
    return t;
}

void CollisionBase::SetActiveCollider(engine::Collider2D* collider) {
    m_activeCollider = engine::ComponentHandle<engine::Collider2D>(collider);
}

void CollisionBase::TrySetActiveCollider(engine::Collider2D* collider) {
    // A collider that is not listed leaves the remembered one in place. With the check on and an
    // empty list, no live collider is accepted.
    if (checkOnlySelected) {
        const bool listed = std::any_of(colliders.begin(), colliders.end(),
                                        [collider](const auto& handle) { return handle.Get() == collider; });
        if (!listed) return;
    }
    SetActiveCollider(collider);
}

void CollisionBase::OnTriggerEnter2D(engine::Collider2D* other) {
    if (detectionType == DetectionType::Entry) TrySetActiveCollider(other);
}

void CollisionBase::OnTriggerExit2D(engine::Collider2D* other) {
    if (detectionType == DetectionType::Exit) TrySetActiveCollider(other);
}

// Stay listens to solid collisions, whereas Entry and Exit come from trigger colliders, so
// changing detectionType can also require a different collider setup.
void CollisionBase::OnCollisionStay2D(const engine::Collision2D& collision) {
    if (detectionType == DetectionType::Stay) TrySetActiveCollider(collision.collider);
}
