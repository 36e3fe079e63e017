#pragma once
#include "engine/core/Math.h"
#include "engine/render/RenderCamera.h"

namespace engine {

// A component that limits where graphics below it (itself included) can be hit: masks let rays
// through only inside their rectangle.
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const RenderCamera* eventCamera) const = 0;
};

} // namespace engine
