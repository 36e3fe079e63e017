#pragma once

namespace engine {

// A component that places its children's rects; the canvases call SetLayout on every enabled one
// in each layout pass (parents before children), before pointer events and Start.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayout() = 0;
};

// A controller that sizes its own rect (a content size fitter). These run before the others in
// each pass, children before parents, so a grid or scroll view on the same object lays out in the
// size just fitted.
class ILayoutSelfController : public ILayoutController {};

// What a rect's content asks for, in canvas units (texts, images, grids). Read by fitters.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float minWidth() const { return 0; }
    virtual float minHeight() const { return 0; }
    virtual float preferredWidth() const = 0;
    virtual float preferredHeight() const = 0;
};

} // namespace engine
