#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/LayoutController.h"

namespace engine {

class FieldTable;

class RectTransform;

// Sizes its rect to what the content on the same object asks for (a text's lines, a grid's
// cells, an image's sprite): per axis unconstrained, the minimum, or the preferred size (the
// largest any layout element there asks). The size is set along the current anchors, so the
// pivot stays put (a list hung from its top grows downward). Runs in every layout pass and on
// SetLayout. Main thread.
class ContentSizeFitter : public Component, public ILayoutSelfController {
public:
    static const FieldTable& Fields(); // what templates name
    enum class FitMode {
        Unconstrained = 0,
        MinSize = 1,
        PreferredSize = 2
    };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout() override;
};

} // namespace engine
