/*
 * Works out the usable part of the screen and pins a panel to it through its anchors. Awake finds
 * the panel, and Refresh then compares the current area with LastSafeArea and calls ApplySafeArea
 * on a difference. The area itself passes through the tall-screen rule first and the editor
 * simulation second, before AnchorsFor turns pixels into fractions. GameViewAnchorViewportPoint
 * reuses those fractions for points in the view, while FloatingGraphicAdhere is separate geometry
 * that uses none of this state.
 */
#include "foundation/SafeAreaWgui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace {

// A float as the log line shows it: the shortest text that reads back as the same float.
std::string FloatText(float value) {
    char buffer[32];
    // Whole numbers get their own branch because the loop below would stop at one digit and show
    // 100 as 1e+02.
    if (value == std::floor(value) && std::fabs(value) < 1e7f) {
        std::snprintf(buffer, sizeof buffer, "%.0f", double(value));
        return buffer;
    }
    // Nine significant digits are enough to restore any finite float, so the loop needs no more.
    // For 0.25 one digit reads back as another value and two digits match. A NaN equals nothing,
    // so it runs to the end and keeps the last text.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, double(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return buffer;
}

} // namespace

void SafeAreaWgui::Awake() {
    auto* panel = dynamic_cast<engine::RectTransform*>(transform());
    if (panel == nullptr) {
        engine::LogError("Cannot apply safe area - no RectTransform found on " + name());
        // The whole object goes, not just this component. Panel stays unset, and Refresh returns
        // on that should it still be called.
        engine::GameObject::Destroy(gameObject());
        return;
    }
    Panel = panel;
    Refresh();
}

void SafeAreaWgui::Refresh() {
    if (Panel.Get() == nullptr) return;
    const engine::Rect area = GetSafeArea();
    if (!(area == LastSafeArea)) ApplySafeArea(area);
}

engine::Rect SafeAreaWgui::GetSafeArea() const {
    const int w = engine::Device::screenWidth(), h = engine::Device::screenHeight();
    const engine::Rect area = GetSafeArea({0, 0, float(w), float(h)}, w, h);
    return Simulated(area, Sim, NSA_iPhoneX, NSA_iPhoneXsMax, w, h);
}

void SafeAreaWgui::ApplySafeArea(engine::Rect area) {
    // Stored before the axes are widened below, since Refresh compares with the unwidened area.
    // Storing the widened one could make the two differ on every frame.
    LastSafeArea = area;
    const int w = engine::Device::screenWidth(), h = engine::Device::screenHeight();
    // AnchorsFor divides by both sizes.
    if (w <= 0 || h <= 0) return;
    const engine::Vector4 anchors = AnchorsFor(area, w, h, ConformX, ConformY);
    engine::RectTransform* panel = Panel.Get();
    panel->SetAnchorMin({anchors.x, anchors.y});
    panel->SetAnchorMax({anchors.z, anchors.w});
    // AnchorsFor widened only its own copy of the area, so the same is done here for the log line
    // to show what the panel got.
    if (!ConformX) {
        area.x = 0;
        area.width = float(w);
    }
    if (!ConformY) {
        area.y = 0;
        area.height = float(h);
    }
    LogApplied(name(), area, w, h);
}

engine::Rect SafeAreaWgui::Simulated(engine::Rect area, SimDevice sim, const std::array<engine::Rect, 2>& iPhoneX,
                                     const std::array<engine::Rect, 2>& iPhoneXsMax, int screenWidth, int screenHeight) {
    if (!engine::Application::isEditor() || sim == SimDevice::None) return area;
    // Any simulated phone other than iPhoneX takes the second table. A square screen counts as
    // landscape.
    const auto& table = sim == SimDevice::iPhoneX ? iPhoneX : iPhoneXsMax;
    const engine::Rect n = screenWidth < screenHeight ? table[0] : table[1];
    // On a 1125 x 2436 screen the portrait iPhoneX entry gives y of about 102 and a height of
    // about 2202.
    return {n.x * screenWidth, n.y * screenHeight, n.width * screenWidth, n.height * screenHeight};
}

void SafeAreaWgui::LogApplied(const std::string& name, engine::Rect area, int screenWidth, int screenHeight) {
    engine::LogInfo("New safe area applied to " + name + ": x=" + FloatText(area.x) + ", y=" + FloatText(area.y) +
                    ", w=" + FloatText(area.width) + ", h=" + FloatText(area.height) + " on full extents w=" +
                    std::to_string(screenWidth) + ", h=" + std::to_string(screenHeight));
}

bool SafeAreaWgui::IsIphoneXSeries(int width, int height) {
    const int longer = std::max(width, height), shorter = std::min(width, height);
    // The cast avoids integer division, which would cut 2000 / 1080 from 1.85 to 1. Taking longer
    // over shorter makes the orientation irrelevant: 1920 x 1080 gives 1.78 and fails either way
    // round.
    return shorter > 0 && static_cast<double>(longer) / shorter > 1.8277777;
}

bool SafeAreaWgui::IsIphoneXSeries() { return IsIphoneXSeries(engine::Device::screenWidth(), engine::Device::screenHeight()); }

engine::Rect SafeAreaWgui::GetSafeArea(engine::Rect start, int screenWidth, int screenHeight) {
    engine::Rect area = start;
    if (IsIphoneXSeries(screenWidth, screenHeight)) {
        // The start of the long axis is replaced, not shifted, while the length shrinks from what
        // came in: x 50 and width 2300 become x 100 and width 2100. Equal sides never get here,
        // their ratio being 1.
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
    // Both sizes must be non-zero. For y 100 and height 2200 on a 2400 px high screen the anchors
    // run from about 0.042 to 0.958.
    return {area.x / screenWidth, area.y / screenHeight, (area.x + area.width) / screenWidth,
            (area.y + area.height) / screenHeight};
}

std::optional<engine::Vector2> GameViewAnchorViewportPoint(GameViewAnchorPos anchor, engine::Rect area, int screenWidth,
                                                           int screenHeight, bool conformX, bool conformY) {
    const engine::Vector4 n = SafeAreaWgui::AnchorsFor(area, screenWidth, screenHeight, conformX, conformY);
    // a and c are the left and right edges, b and d the bottom and top, e and f the middles
    // between them.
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
    // Each candidate keeps one coordinate of the point and moves the other to an edge. Offsets are
    // added as they are, so a positive one moves the left and bottom targets inwards but the right
    // and top ones outwards.
    const engine::Vector2 left{offset.x - w, p.y}, right{w + offset.z, p.y}, up{p.x, h + offset.y},
        down{p.x, offset.w - h};
    auto dist = [&p](engine::Vector2 q) { return std::hypot(q.x - p.x, q.y - p.y); };
    const bool leftHalf = p.x <= 0, upperHalf = p.y > 0;
    const engine::Vector2 side = leftHalf ? left : right;
    const engine::Vector2 vertical = upperHalf ? up : down;
    // In a 1000 x 600 parent without offsets, (-450, 200) is 50 from the left and 100 from the
    // top, so it goes to (-500, 200). The offsets count in these distances too.
    if (dist(side) <= dist(vertical)) return {side, leftHalf ? FloatingEdge::Left : FloatingEdge::Right};
    return {vertical, upperHalf ? FloatingEdge::Up : FloatingEdge::Down};
}
