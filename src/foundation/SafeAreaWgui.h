#pragma once
// Fits a UI panel into the usable screen area, with the game's own rule for tall (notched) screens:
// 100 px off both ends of the long axis. The panel re-checks every frame and re-applies only when the
// area changed, so a rotation or a new screen size shows on the next frame. Its static tall-screen test
// is the one the whole game asks. Main thread.
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class FieldTable;
class RectTransform;
}

// Notched phones whose safe areas the editor can pretend to have.
enum class SimDevice {
    None = 0,
    iPhoneX = 1,
    iPhoneXsMax = 2
};

// Normalised safe areas of the simulated phones (portrait first, then landscape).
inline constexpr std::array<engine::Rect, 2> kNSA_iPhoneX{
    engine::Rect{0.0f, 0.04187192f, 1.0f, 0.9039409f}, engine::Rect{0.054187194f, 0.056f, 0.89162564f, 0.944f}};
inline constexpr std::array<engine::Rect, 2> kNSA_iPhoneXsMax{
    engine::Rect{0.0f, 0.03794643f, 1.0f, 0.9129464f},
    engine::Rect{0.04910714f, 0.050724637f, 0.90178573f, 0.9492754f}};

class SafeAreaWgui : public engine::Component {
public:
    SimDevice Sim = SimDevice::None; // the editor only
    std::array<engine::Rect, 2> NSA_iPhoneX = kNSA_iPhoneX;
    std::array<engine::Rect, 2> NSA_iPhoneXsMax = kNSA_iPhoneXsMax;
    engine::ComponentHandle<engine::RectTransform> Panel;
    engine::Rect LastSafeArea{0, 0, 0, 0};
    bool ConformX = true;
    bool ConformY = true;
    // The fields object templates set (see FoundationTypes).
    static const engine::FieldTable& Fields();

    // Applies the usable area when it differs from the last one applied.
    void Refresh();
    // The usable area of the current screen, in pixels.
    engine::Rect GetSafeArea() const;

    // The longer screen side over the shorter is more than 1.8277777 (a notched, tall phone).
    static bool IsIphoneXSeries();
    static bool IsIphoneXSeries(int width, int height);

    // The usable area from `start` (the whole screen for the panel, the system's safe area for the
    // anchors): on a tall screen the long axis starts at 100 px and loses 200 px.
    static engine::Rect GetSafeArea(engine::Rect start, int screenWidth, int screenHeight);

    // The panel's anchors (minimum x, y, maximum x, y in 0..1) for an area; axes that do not conform
    // span the whole screen.
    static engine::Vector4 AnchorsFor(engine::Rect area, int screenWidth, int screenHeight, bool conformX, bool conformY);

    // In the editor with a simulated phone: that phone's area scaled to the screen; else `area`.
    static engine::Rect Simulated(engine::Rect area, SimDevice sim, const std::array<engine::Rect, 2>& iPhoneX,
                                  const std::array<engine::Rect, 2>& iPhoneXsMax, int screenWidth, int screenHeight);
    // "New safe area applied to <name>: x=.., y=.., w=.., h=.. on full extents w=.., h=.."
    static void LogApplied(const std::string& name, engine::Rect area, int screenWidth, int screenHeight);

protected:
    void Awake() override;
    void Update() override { Refresh(); }

private:
    void ApplySafeArea(engine::Rect area);
};

// Where the anchors pin a world object: a point of the usable area in viewport units.
enum class GameViewAnchorPos : int {
    Top_Left = 0,
    Top_Right = 1,
    Top = 2,
    Left = 3,
    Right = 4,
    Bottom = 5,
    Bottom_Left = 6,
    Bottom_Right = 7,
    Center = 8,
};

// The viewport point (0..1) of `anchor` on the conformed area; none for a value outside the nine.
std::optional<engine::Vector2> GameViewAnchorViewportPoint(GameViewAnchorPos anchor, engine::Rect area, int screenWidth,
                                                           int screenHeight, bool conformX, bool conformY);

// The edge a floating button snaps to when let go inside a parent of `parentSize` (centre origin):
// the nearer of the side (left or right half) and the top or bottom edge, a tie going to the side.
// `offset` adds to the left x, top y, right x and bottom y. Answers the new position and which edge.
enum class FloatingEdge {
    Left,
    Right,
    Up,
    Down
};
std::pair<engine::Vector2, FloatingEdge> FloatingGraphicAdhere(engine::Vector2 position, engine::Vector2 parentSize,
                                                               engine::Vector4 offset);
