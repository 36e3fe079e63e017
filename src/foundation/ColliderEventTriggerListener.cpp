/*
 * Turns mouse presses and releases into callbacks on objects with colliders. Get attaches a
 * listener and makes sure a checker is in the scene; the checker polls the mouse in Update, casts
 * a ray at the press and raises click and down on the first hit that has a listener. mListener
 * carries that listener over to the frame of the release, where it receives the up.
 */
#include "foundation/ColliderEventTriggerListener.h"

#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics.h"
#include "engine/scene/GameObject.h"
#include "foundation/InputTool.h"

ColliderEventTriggerListener* ColliderEventTriggerListener::Get(engine::GameObject* go) {
    if (go == nullptr) return nullptr;
    if (mChecker.Get() == nullptr) {
        ColliderEventChecker* checker = engine::GameObject::FindObjectOfType<ColliderEventChecker>();
        if (checker == nullptr) checker = engine::GameObject::Create("Checker")->AddComponent<ColliderEventChecker>();
        mChecker = checker;
    }
    return go->GetOrAddComponent<ColliderEventTriggerListener>();
}

void ColliderEventChecker::Update() {
    if (engine::Input::GetMouseButtonDown(0) && !InputTool::CheckMouseOnUI()) {
        const engine::Vector3 pointer = engine::Input::mousePosition();
        std::optional<engine::Ray> ray;
        if (ScreenPointToRay) ray = ScreenPointToRay({pointer.x, pointer.y});
        else if (const engine::Camera* camera = engine::Camera::Main()) ray = camera->ScreenPointToRay(pointer);
        if (ray) {
            const auto hits = engine::Physics::RaycastAll(*ray, engine::Physics::Infinity, engine::Physics::AllLayers,
                                                          engine::QueryTriggerInteraction::Collide);
            for (const engine::RaycastHit& hit : hits) {
                auto* listener = hit.collider ? hit.collider->gameObject()->GetComponent<ColliderEventTriggerListener>() : nullptr;
                // Written for each hit visited, so a press that meets only colliders without a
                // listener leaves none remembered.
                mListener = listener;
                if (listener != nullptr) {
                    listener->OnClick.Raise(listener->gameObject());
                    listener->OnDown.Raise(listener->gameObject());
                    break;
                }
            }
        }
    }
    if (engine::Input::GetMouseButtonUp(0)) {
        if (ColliderEventTriggerListener* listener = mListener.Get()) {
            // Cleared before the callback, so one press gives at most one up.
            mListener = {};
            listener->OnUp.Raise(listener->gameObject());
        }
    }
}
