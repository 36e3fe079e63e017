#pragma once
#include "engine/core/Math.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {

class BaseRaycaster;

// One hit of a pointer ray. It names the object by handle, so a result kept past the frame answers
// null once the object is gone.
struct RaycastResult {
    ObjectHandle object;
    ComponentHandle<BaseRaycaster> module;
    float distance = 0; // along the camera's view; 0 for overlay canvases
    int sortingLayer = 0;
    int sortingOrder = 0;
    int depth = 0; // draw position inside its canvas: larger is in front
    int index = 0; // position in the raycaster's own list
    Vector2 screenPosition;
    Vector3 worldPosition;

    GameObject* gameObject() const { return object.Get(); }
    bool isValid() const { return object.Get() != nullptr; }
};

} // namespace engine
