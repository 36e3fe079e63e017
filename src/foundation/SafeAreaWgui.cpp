#include "foundation/SafeAreaWgui.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Device.h"

bool SafeAreaWgui::IsIphoneXSeries(int width, int height) {
    const int longer = std::max(width, height), shorter = std::min(width, height);
    return shorter > 0 && static_cast<double>(longer) / shorter > 1.8277777;
}

bool SafeAreaWgui::IsIphoneXSeries() { return IsIphoneXSeries(engine::Device::ScreenWidth(), engine::Device::ScreenHeight()); }

engine::Rect SafeAreaWgui::GetSafeArea(engine::Rect start, int screenWidth, int screenHeight) {
    engine::Rect area = start;
    if (IsIphoneXSeries(screenWidth, screenHeight)) {
        if (screenWidth > screenHeight) {
            area.x = 100;
            area.width -= 200;
        } else {
            area.y = 100;
            area.height -= 200;
        }
    }
    return area;
}

engine::Rect SafeAreaWgui::GetSafeArea() {
    const int w = engine::Device::ScreenWidth(), h = engine::Device::ScreenHeight();
    return GetSafeArea({0, 0, float(w), float(h)}, w, h);
}

engine::Vector4 SafeAreaWgui::AnchorsFor(engine::Rect area, int screenWidth, int screenHeight, bool conformX,
                                         bool conformY) {
    if (!conformX) {
        area.x = 0;
        area.width = float(screenWidth);
    }
    if (!conformY) {
        area.y = 0;
        area.height = float(screenHeight);
    }
    return {area.x / screenWidth, area.y / screenHeight, (area.x + area.width) / screenWidth,
            (area.y + area.height) / screenHeight};
}

std::optional<engine::Vector2> GameViewAnchorViewportPoint(GameViewAnchorPos anchor, engine::Rect area, int screenWidth,
                                                           int screenHeight, bool conformX, bool conformY) {
    const engine::Vector4 n = SafeAreaWgui::AnchorsFor(area, screenWidth, screenHeight, conformX, conformY);
    const float a = n.x, b = n.y, c = n.z, d = n.w, e = (a + c) / 2, f = (b + d) / 2;
    switch (anchor) {
    case GameViewAnchorPos::Top_Left: return engine::Vector2{a, d};
    case GameViewAnchorPos::Top_Right: return engine::Vector2{c, d};
    case GameViewAnchorPos::Top: return engine::Vector2{e, d};
    case GameViewAnchorPos::Left: return engine::Vector2{a, f};
    case GameViewAnchorPos::Right: return engine::Vector2{c, f};
    case GameViewAnchorPos::Bottom: return engine::Vector2{e, b};
    case GameViewAnchorPos::Bottom_Left: return engine::Vector2{a, b};
    case GameViewAnchorPos::Bottom_Right: return engine::Vector2{c, b};
    case GameViewAnchorPos::Center: return engine::Vector2{e, f};
    }
    return std::nullopt;
}

std::pair<engine::Vector2, FloatingEdge> FloatingGraphicAdhere(engine::Vector2 p, engine::Vector2 parentSize,
                                                               engine::Vector4 offset) {
    const float w = parentSize.x / 2, h = parentSize.y / 2;
    const engine::Vector2 left{offset.x - w, p.y}, right{w + offset.z, p.y}, up{p.x, h + offset.y},
        down{p.x, offset.w - h};
    auto dist = [&p](engine::Vector2 q) { return std::hypot(q.x - p.x, q.y - p.y); };
    const bool leftHalf = p.x <= 0, upperHalf = p.y > 0;
    const engine::Vector2 side = leftHalf ? left : right;
    const engine::Vector2 vertical = upperHalf ? up : down;
    if (dist(side) <= dist(vertical)) return {side, leftHalf ? FloatingEdge::Left : FloatingEdge::Right};
    return {vertical, upperHalf ? FloatingEdge::Up : FloatingEdge::Down};
}
