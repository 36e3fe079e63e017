// The tall-screen rule, the usable area, anchor points and the floating button's edge snap.
#include <gtest/gtest.h>

#include "foundation/SafeAreaWgui.h"

namespace {

// The margin is 100 px at each end of the longer side, whichever way the screen is turned: 2340 -
// 2 * 100 leaves 2140. At 1080 x 1920 the rule does not apply and the full rectangle comes back.
TEST(SafeArea, TallScreensLoseAMarginOnTheLongAxis) {
    EXPECT_TRUE(SafeAreaWgui::IsIphoneXSeries(1080, 2340));
    EXPECT_FALSE(SafeAreaWgui::IsIphoneXSeries(1080, 1920));
    EXPECT_TRUE(SafeAreaWgui::IsIphoneXSeries(2340, 1080));
    EXPECT_EQ(SafeAreaWgui::GetSafeArea({0, 0, 1080, 2340}, 1080, 2340), engine::Rect(0, 100, 1080, 2140));
    EXPECT_EQ(SafeAreaWgui::GetSafeArea({0, 0, 1080, 1920}, 1080, 1920), engine::Rect(0, 0, 1080, 1920));
    EXPECT_EQ(SafeAreaWgui::GetSafeArea({0, 0, 2340, 1080}, 2340, 1080), engine::Rect(100, 0, 2140, 1080));
    // The start is set to 100, not moved by it.
    EXPECT_EQ(SafeAreaWgui::GetSafeArea({0, 30, 1080, 2300}, 1080, 2340), engine::Rect(0, 100, 1080, 2100));
    // Anchors are fractions of the screen, so the area's 100..2240 becomes 100/2340 and 2240/2340,
    // and multiplying by 2340 gives the pixels back.
    const engine::Vector4 anchors = SafeAreaWgui::AnchorsFor({0, 100, 1080, 2140}, 1080, 2340, true, true);
    EXPECT_FLOAT_EQ(anchors.y * 2340, 100);
    EXPECT_FLOAT_EQ(anchors.w * 2340, 2240);
    EXPECT_EQ(SafeAreaWgui::AnchorsFor({0, 100, 1080, 2140}, 1080, 2340, true, false), engine::Vector4(0, 0, 1, 1));
}

TEST(SafeArea, AnchorPointsAndEdgeSnap) {
    const engine::Rect area{100, 0, 2140, 1080};
    const auto bottom = GameViewAnchorViewportPoint(GameViewAnchorPos::Bottom, area, 2340, 1080, true, false);
    ASSERT_TRUE(bottom);
    EXPECT_FLOAT_EQ(bottom->x, 0.5f);
    EXPECT_FLOAT_EQ(bottom->y, 0.0f);
    const auto topLeft = GameViewAnchorViewportPoint(GameViewAnchorPos::Top_Left, area, 2340, 1080, true, true);
    EXPECT_FLOAT_EQ(topLeft->x, 100.0f / 2340);
    EXPECT_FLOAT_EQ(topLeft->y, 1.0f);
    EXPECT_FALSE(GameViewAnchorViewportPoint(static_cast<GameViewAnchorPos>(9), area, 2340, 1080, true, true));

    // The parent's origin is its centre, so a 400 x 800 parent has edges at x = ±200 and y = ±400.
    // From (-10, 50) the left edge is 190 away and the top 350, so only x moves.
    auto [at, edge] = FloatingGraphicAdhere({-10, 50}, {400, 800}, {0, 0, 0, 0});
    EXPECT_EQ(at, engine::Vector2(-200, 50));
    EXPECT_EQ(edge, FloatingEdge::Left);
    // Here the right edge is 50 away but the bottom only 10, so the bottom wins and x is kept.
    std::tie(at, edge) = FloatingGraphicAdhere({150, -390}, {400, 800}, {0, 0, 0, 0});
    EXPECT_EQ(at, engine::Vector2(150, -400));
    EXPECT_EQ(edge, FloatingEdge::Down);
    // The margins pull the right edge in from 200 to 195, and the snap lands on the moved edge.
    std::tie(at, edge) = FloatingGraphicAdhere({10, 10}, {400, 800}, {5, -20, -5, 20});
    EXPECT_EQ(at, engine::Vector2(195, 10));
    EXPECT_EQ(edge, FloatingEdge::Right);
}

} // namespace
