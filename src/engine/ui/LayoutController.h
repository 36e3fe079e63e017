#pragma once

namespace engine {

// A component that places its children's rects; the canvases call SetLayout on every enabled one
// in each layout pass (parents before children), before pointer events and Start.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayout() = 0;
};

} // namespace engine
