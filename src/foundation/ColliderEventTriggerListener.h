#pragma once
// Click, down and up callbacks for objects with 3D colliders, found by a ray from the camera through
// the pointer. ColliderEventTriggerListener::Get(go) makes sure a checker runs in the scene.
// The click comes at the press, before the down; the up comes at the release wherever it is.
// Main thread.
#include <functional>
#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/MulticastCallback.h"
#include "engine/scene/ObjectHandle.h"

class ColliderEventChecker;

class ColliderEventTriggerListener : public engine::Component {
public:
    using Callback = engine::MulticastCallback<engine::GameObject*>;
    Callback OnClick;
    Callback OnDown;
    Callback OnEnter; // never raised
    Callback OnExit; // never raised
    Callback OnUp;
    Callback OnDragging; // never raised

    static inline engine::ComponentHandle<ColliderEventChecker> mChecker;

    // The listener of `go`, added when missing, after making sure a checker exists: the remembered one,
    // else any active one, else a new object "Checker" (not kept across scene loads). None for none.
    static ColliderEventTriggerListener* Get(engine::GameObject* go);
};

class ColliderEventChecker : public engine::Component {
public:
    // Stands in for the main camera's ray through a screen point when set (a scene without cameras);
    // otherwise the main camera casts, and without one no press reaches a collider.
    static inline std::function<std::optional<engine::Ray>(engine::Vector2 screenPoint)> ScreenPointToRay;

    engine::ComponentHandle<ColliderEventTriggerListener> mListener;

protected:
    void Update() override;
};
