#pragma once
// The feedback of a drop target (a toy, a bed, a dress station, the matching machine): the object swells
// by up to a tenth while a dragged character is over it, falls back when it leaves, and bounces once
// after a tap on it. Whoever owns the target switches canHover (a bed while a seat is taken, a toy while
// a pet gets in) and canScale (the machine). Main thread.
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/ui/UIEvent.h"
#include "room_objects/DarnTouch.h"

namespace engine {
class FieldTable;
}
class ScaleByZ;

class HoverFeedback : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    // Half the side of the square looked at around a dragged character.
    static constexpr float kProbeHalfSize = 0.25f;
    // The swell curve is run through in a quarter of a second.
    static constexpr float kCurveSpeed = 4.0f;
    static constexpr float kSmoothTime = 0.02f;
    static constexpr float kSwell = 0.1f;

    bool canHover = false;
    bool canScale = true;
    bool hovering = false;
    bool hoveringTouch = false;
    DarnTouchRef hoverTouch;
    float animationTime = 0;
    float smoothScale = 0;
    float scaleVelocity = 0;
    engine::ComponentHandle<ScaleByZ> scaleByZ;
    float startZScale = 1;
    engine::ObjectHandle scaleObejct;
    engine::UIEvent<> OnHoverStart;
    engine::UIEvent<> OnHoverEnd;
    bool eventTriggeredStart = false;
    bool eventTriggeredEnd = true;
    bool isPlayQAction = false;

    // A finger came down on the target: it holds the swell until it lifts, and a tap bounces.
    void HoldByTouch(const DarnTouchRef& touch) {
        hoverTouch = touch;
        hoveringTouch = true;
    }

protected:
    void Start() override;
    void Update() override;

private:
    void TapEnd();
    void DragOver();
    bool DraggedCharacterOverMe() const;
};
