#pragma once
// A relay of 2D contacts: it remembers the last collider that entered, left or stayed on its object
// (by detectionType), for toys that ask which of their parts was touched ("left", "right"). Its readers
// clear activeCollider after use. Main thread: the physics contact events.
#include <vector>

#include "engine/physics2d/Collision2D.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class Collider2D;
class FieldTable;
} // namespace engine

enum class DetectionType : int {
    Entry = 0,
    Exit = 1,
    Stay = 2
};

class CollisionBase : public engine::Component, public engine::ICollisionReceiver2D {
public:
    static const engine::FieldTable& Fields();

    DetectionType detectionType = DetectionType::Entry;
    // When set, only colliders of `colliders` are taken.
    bool checkOnlySelected = false;
    std::vector<engine::ComponentHandle<engine::Collider2D>> colliders;

    engine::Collider2D* activeCollider() const { return m_activeCollider.Get(); }
    void SetActiveCollider(engine::Collider2D* collider);

    void TrySetActiveCollider(engine::Collider2D* collider);
    // Unconditional; readers pass none to clear it.
    void SetCollider(engine::Collider2D* collider) { SetActiveCollider(collider); }

    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
    void OnCollisionStay2D(const engine::Collision2D& collision) override;

private:
    engine::ComponentHandle<engine::Collider2D> m_activeCollider;
};
