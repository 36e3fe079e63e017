#pragma once
// Pins a world object (not a UI element) to a corner, an edge or the centre of the usable screen area,
// seen through a camera. Checks every frame and moves only when the area, the anchor, the screen size
// or the object's world scale changed. Main thread.
#include <array>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "foundation/SafeAreaWgui.h"

namespace engine {
class FieldTable;
class Camera;
}

class GameViewAnchor : public engine::Component {
public:
    bool ConformX = true;
    bool ConformY = true;
    engine::ComponentHandle<engine::Camera> followCamera; // none: the main camera
    GameViewAnchorPos anchorPostion = GameViewAnchorPos::Center;
    SimDevice Sim = SimDevice::None;
    std::array<engine::Rect, 2> NSA_iPhoneX = kNSA_iPhoneX;
    std::array<engine::Rect, 2> NSA_iPhoneXsMax = kNSA_iPhoneXsMax;

    engine::Rect _lastSafeArea{0, 0, 0, 0};
    GameViewAnchorPos _lastAnchorPos = GameViewAnchorPos::Center;
    int _lastScreenWidth = 0;
    int _lastScreenHeight = 0;
    engine::Vector3 _lastLossyScale;
    // The fields object templates set (see FoundationTypes).
    static const engine::FieldTable& Fields();

    void Refresh();
    // The system's safe area with the tall-screen margin (and the editor's simulated phone).
    engine::Rect GetSafeArea() const;

protected:
    void Update() override { Refresh(); }

private:
    void ApplySafeArea(engine::Rect area);
};
