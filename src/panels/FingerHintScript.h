#pragma once
// The daily bonus's pointing finger: it blinks over the thing the player should tap, 1.666 s shown and
// 3 s hidden, for as long as it lives. It shows only while a target is set and, when a condition is
// given, only in cycles whose start finds the condition true (a video that is not ready keeps the finger
// off the one-more button for that whole cycle). Main thread only.
#include <functional>

#include "engine/core/Math.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/Task.h"

namespace engine {
class SkeletonGraphic;
class Transform;
} // namespace engine

class FingerHintScript : public engine::Component {
public:
    static constexpr double SHOWTIME = 1.666;
    static constexpr double HIDETIME = 3.0;

    // The finger; enabling and disabling it shows and hides the finger.
    engine::ComponentHandle<engine::SkeletonGraphic> graphic;
    // A target is set and the finger may show.
    bool isShowFinger = false;
    // Told at each blink whether the finger shows.
    std::function<void(bool)> onFingerHint;
    // Asked at each blink; none shows the finger whenever a target is set.
    std::function<bool()> checkShouldShow;

    static const engine::FieldTable& Fields();

    // Puts the finger at the target's world position plus offset and keeps the two hooks (either may be
    // none) for the next blinks.
    void SetFingerClickTarget(engine::Transform* target, engine::Vector3 offset, std::function<void(bool)> onHint,
                              std::function<bool()> checker);
    // Hides the finger at once and keeps it hidden until a new target is set.
    void HideFinger();
    // The blink loop; it never ends on its own.
    engine::Task ShowFingerHint(engine::Transform* target);

protected:
    void Start() override;

private:
    void ShowGraphic(bool on);
};
