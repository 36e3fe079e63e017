/*
 * Sizes and places a grid of equal cells. CellCounts turns the number of active children into
 * columns and rows, and both the preferred size and the actual placement rely on it, so they agree
 * for the same rectangle. Placement aligns the whole block inside the padding, then writes
 * anchors, size and position to each child.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Tests each child's own active flag, so the count doesn't change when a parent of the grid is
// inactive.
std::vector<RectTransform*> ActiveChildren(const Transform& t) {
    std::vector<RectTransform*> out;
    for (std::size_t i = 0; i < t.childCount(); ++i)
        if (auto* r = dynamic_cast<RectTransform*>(t.GetChild(i)); r && r->gameObject()->activeSelf()) out.push_back(r);
    return out;
}
} // namespace

void GridLayoutGroup::CellCounts(int n, int& columns, int& rows) const {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    Rect r = rt ? rt->rect() : Rect();
    // At least one cell, so neither count can come out as zero. The divisions below round up: 7
    // children in 3 columns give (7 + 2) / 3 = 3 rows.
    n = std::max(n, 1);
    if (constraint == Constraint::FixedColumnCount) {
        columns = std::max(1, constraintCount);
        rows = (n + columns - 1) / columns;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        columns = (n + rows - 1) / rows;
    } else if (startAxis == Axis::Horizontal) {
        // One spacing is added because n cells have n - 1 gaps; the 0.001 absorbs rounding. Width
        // 320, cell 100, spacing 10: 330.001 / 110 gives 3 columns.
        float w = r.width - float(padding.left + padding.right) + spacing.x + 0.001f;
        columns = cellSize.x + spacing.x > 0 ? std::max(1, int(std::floor(w / (cellSize.x + spacing.x)))) : 1;
        // No more columns than children, so alignment works on the width really used. A fixed
        // count is not capped this way.
        columns = std::min(columns, n);
        rows = (n + columns - 1) / columns;
    } else {
        float h = r.height - float(padding.top + padding.bottom) + spacing.y + 0.001f;
        rows = cellSize.y + spacing.y > 0 ? std::max(1, int(std::floor(h / (cellSize.y + spacing.y)))) : 1;
        rows = std::min(rows, n);
        columns = (n + rows - 1) / rows;
    }
}

Vector2 GridLayoutGroup::preferredSize() const {
    int n = int(ActiveChildren(*transform()).size());
    int columns = 1, rows = 1;
    CellCounts(n, columns, rows);
    // With no children only the padding remains.
    if (n == 0) columns = rows = 0;
    return {float(padding.left + padding.right) + columns * cellSize.x + std::max(0, columns - 1) * spacing.x,
            float(padding.top + padding.bottom) + rows * cellSize.y + std::max(0, rows - 1) * spacing.y};
}

void GridLayoutGroup::SetLayout() {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return;
    std::vector<RectTransform*> children = ActiveChildren(*rt);
    int n = int(children.size());
    if (n == 0) return;
    int columns = 1, rows = 1;
    CellCounts(n, columns, rows);
    Rect r = rt->rect();
    Vector2 required{columns * cellSize.x + (columns - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
    // Splits 0..8 into factors of 0, 0.5 or 1: 5 gives x 1 (right) and y 0.5 (middle).
    float alignX = float(childAlignment % 3) * 0.5f, alignY = float(childAlignment / 3) * 0.5f;
    float startX = float(padding.left) + (r.width - float(padding.left + padding.right) - required.x) * alignX;
    float startY = float(padding.top) + (r.height - float(padding.top + padding.bottom) - required.y) * alignY;
    bool flipX = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool flipY = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int col = startAxis == Axis::Horizontal ? i % columns : i / rows;
        int row = startAxis == Axis::Horizontal ? i / columns : i % rows;
        // Mirrors within the full grid, so an incomplete last row gathers at the right edge.
        if (flipX) col = columns - 1 - col;
        if (flipY) row = rows - 1 - row;
        RectTransform* c = children[i];
        // Cells hang from the top-left corner: x right, y down.
        c->SetAnchorMin({0, 1});
        c->SetAnchorMax({0, 1});
        // With both anchors on one point, the size delta is the child's full size.
        c->SetSizeDelta(cellSize);
        float x = startX + col * (cellSize.x + spacing.x);
        float y = startY + row * (cellSize.y + spacing.y);
        Vector2 p = c->pivot();
        // The anchored position is that of the pivot, and y turns negative going down. Cell 100 by
        // 100 at x 110, y 0 with a centred pivot gives (160, -50).
        c->SetAnchoredPosition({x + cellSize.x * p.x, -y - cellSize.y * (1 - p.y)});
    }
}

} // namespace engine
