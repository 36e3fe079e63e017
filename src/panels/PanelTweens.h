#pragma once
// Tweens the daily bonus's pieces share: a graphic's colour, a UI rectangle's anchored position and size,
// and the endless breathing of a gift picture. Each tween is keyed to its graphic or transform, so
// KillTarget(TweenKeyOf(...)) stops it, and ends silently once its object is gone.
#include "engine/core/Math.h"
#include "engine/task/Task.h"
#include "engine/tween/Tween.h"

namespace engine {
class Graphic;
class RectTransform;
class Transform;
} // namespace engine

namespace panels {

engine::Tween FadeColour(engine::Graphic& graphic, engine::Color to, double seconds);
// The graphic's own colour with another alpha.
engine::Tween FadeAlpha(engine::Graphic& graphic, float alpha, double seconds);
engine::Tween TweenAnchoredPosition(engine::RectTransform& rect, engine::Vector2 to, double seconds);
engine::Tween TweenSizeDelta(engine::RectTransform& rect, engine::Vector2 to, double seconds);
// Awaits the tween's end (or its kill): `co_await panels::WaitFor(tween)` in a step-wise task.
engine::Task WaitFor(const engine::Tween& tween);
// To `to` and back in 1 s, in-out-sine, without end.
engine::Tween PulseScale(engine::Transform& transform, float to);

} // namespace panels
