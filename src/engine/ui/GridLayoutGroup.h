#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/LayoutController.h"

namespace engine {

class FieldTable;

// Places the active children in a grid of equal cells from the top-left, row by row (or column by
// column), inside its padding. Runs in every layout pass and on SetLayout. Main thread.
class GridLayoutGroup : public Component, public ILayoutController, public ILayoutElement {
public:
    static const FieldTable& Fields(); // what templates name
    enum class Corner {
        UpperLeft = 0,
        UpperRight = 1,
        LowerLeft = 2,
        LowerRight = 3
    };
    enum class Axis {
        Horizontal = 0,
        Vertical = 1
    };
    enum class Constraint {
        Flexible = 0,
        FixedColumnCount = 1,
        FixedRowCount = 2
    };
    struct Padding {
        int left = 0, right = 0, top = 0, bottom = 0;
    };

    Padding padding;
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    // 0..8 row by row from upper left (UpperLeft, UpperCenter, ... LowerRight).
    int childAlignment = 0;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    // The height (width) the grid needs for its children at the current width (height).
    Vector2 preferredSize() const;
    float preferredWidth() const override { return preferredSize().x; }
    float preferredHeight() const override { return preferredSize().y; }
    float minWidth() const override { return preferredSize().x; }
    float minHeight() const override { return preferredSize().y; }
    void SetLayout() override;

private:
    void CellCounts(int children, int& columns, int& rows) const;
};

} // namespace engine
