#pragma once
// The tall-screen rule and the usable screen area that the safe-area panel and the screen anchors
// fit to. The panel component itself waits for the UI's rect transforms; these are the rules it
// applies. Main thread (reads the device's screen).
#include <optional>
#include <utility>

#include "engine/core/Math.h"

class SafeAreaWgui {
public:
    // The longer screen side over the shorter is more than 1.8277777 (a notched, tall phone).
    static bool IsIphoneXSeries();
    static bool IsIphoneXSeries(int width, int height);

    // The usable area from `start` (the whole screen for the panel, the system's safe area for the
    // anchors): on a tall screen the long axis starts at 100 px and loses 200 px.
    static engine::Rect GetSafeArea(engine::Rect start, int screenWidth, int screenHeight);
    static engine::Rect GetSafeArea();  // the whole current screen as the start

    // The panel's anchors (minimum x, y, maximum x, y in 0..1) for an area; axes that do not conform
    // span the whole screen.
    static engine::Vector4 AnchorsFor(engine::Rect area, int screenWidth, int screenHeight, bool conformX, bool conformY);
};

// Where the anchors pin a world object: a point of the usable area in viewport units.
enum class GameViewAnchorPos : int {
    Top_Left = 0, Top_Right = 1, Top = 2, Left = 3, Right = 4, Bottom = 5, Bottom_Left = 6, Bottom_Right = 7, Center = 8,
};

// The viewport point (0..1) of `anchor` on the conformed area; none for a value outside the nine.
std::optional<engine::Vector2> GameViewAnchorViewportPoint(GameViewAnchorPos anchor, engine::Rect area, int screenWidth,
                                                           int screenHeight, bool conformX, bool conformY);

// The edge a floating button snaps to when let go inside a parent of `parentSize` (centre origin):
// the nearer of the side (left or right half) and the top or bottom edge, a tie going to the side.
// `offset` adds to the left x, top y, right x and bottom y. Answers the new position and which edge.
enum class FloatingEdge { Left, Right, Up, Down };
std::pair<engine::Vector2, FloatingEdge> FloatingGraphicAdhere(engine::Vector2 position, engine::Vector2 parentSize,
                                                               engine::Vector4 offset);
