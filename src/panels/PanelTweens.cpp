/*
 * Builds the panels' shared tweens from getter and setter pairs. The colour, position and size
 * pairs look their object up through a handle at each step, so once the object is gone a read
 * gives a default value and a write does nothing. The tween is handed back, to be chained further
 * or awaited with WaitFor.
 */
#include "panels/PanelTweens.h"

#include "engine/scene/ObjectHandle.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace panels {

engine::Tween FadeColour(engine::Graphic& graphic, engine::Color to, double seconds) {
    engine::ComponentHandle<engine::Graphic> h(&graphic);
    return engine::Tweens()
        .To([h] { return h.Get() ? h->color : engine::Color{}; },
            [h](engine::Color c) {
                if (engine::Graphic* g = h.Get()) g->color = c;
            },
            to, seconds)
        .SetTarget(engine::TweenTargetOf(graphic));
}

engine::Tween FadeAlpha(engine::Graphic& graphic, float alpha, double seconds) {
    // Red, green and blue are taken at the moment of the call: a graphic at (1, 0.5, 0, 1) faded
    // to alpha 0 heads for (1, 0.5, 0, 0). A colour set later is pulled back towards these values
    // while the tween runs.
    engine::Color to = graphic.color;
    to.a = alpha;
    return FadeColour(graphic, to, seconds);
}

engine::Tween TweenAnchoredPosition(engine::RectTransform& rect, engine::Vector2 to, double seconds) {
    engine::ComponentHandle<engine::RectTransform> h(&rect);
    return engine::Tweens()
        .To([h] { return h.Get() ? h->anchoredPosition() : engine::Vector2{}; },
            [h](engine::Vector2 v) {
                if (engine::RectTransform* r = h.Get()) r->SetAnchoredPosition(v);
            },
            to, seconds)
        .SetTarget(engine::TweenTargetOf(rect));
}

engine::Tween TweenSizeDelta(engine::RectTransform& rect, engine::Vector2 to, double seconds) {
    engine::ComponentHandle<engine::RectTransform> h(&rect);
    return engine::Tweens()
        .To([h] { return h.Get() ? h->sizeDelta() : engine::Vector2{}; },
            [h](engine::Vector2 v) {
                if (engine::RectTransform* r = h.Get()) r->SetSizeDelta(v);
            },
            to, seconds)
        .SetTarget(engine::TweenTargetOf(rect));
}

engine::Task WaitFor(const engine::Tween& tween) {
    // The parameter is a reference, and the caller's tween object may be gone when the task
    // resumes, so the coroutine keeps a copy of its own.
    const engine::Tween t = tween;
    auto running = [t] { return t.isActive(); };
    co_await engine::WaitWhile(running);
}

// With -1 loops the tween does not finish by itself: a task that awaits it through WaitFor goes on
// only after a kill.
engine::Tween PulseScale(engine::Transform& transform, float to) {
    return engine::TweenLocalScale(engine::Tweens(), transform, to, 1.0)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

} // namespace panels
