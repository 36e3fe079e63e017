// The press-feedback click of the common panels' buttons.
#include "engine/scene/GameObject.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "foundation/QuovaEventTriggerListener.h"
#include "foundation/VessmarkMainExtensions.h"

namespace VessmarkMain::Extensions {

void OnUpClick(engine::GameObject* go, std::function<void(engine::GameObject*, engine::PointerEventData*)> onClick,
               bool doScale) {
    auto* listener = Quova::MODULE::EventTriggerListener::Get(go);
    if (listener == nullptr) return;
    listener->OnDown.Clear();
    listener->OnDown.Add([doScale](engine::GameObject* target, engine::PointerEventData*) {
        if (!doScale || target == nullptr) return;
        engine::TweenLocalScale(engine::Tweens(), *target->transform(), 0.8f, 0.1)
            .SetEase(engine::Ease::InBack)
            .SetId("common_button_rotate");
    });
    listener->OnUp.Clear();
    listener->OnUp.Add([onClick = std::move(onClick)](engine::GameObject* target, engine::PointerEventData*) {
        if (target == nullptr) return;
        engine::ObjectHandle handle = target;
        // The click comes when the button is back at full size, 0.2 s after the finger lifts. The
        // release's event data does not live that long, so the click gets none.
        engine::TweenLocalScale(engine::Tweens(), *target->transform(), 1.0f, 0.1)
            .SetDelay(0.1)
            .SetEase(engine::Ease::OutBack)
            .SetId("common_button_rotate")
            .OnComplete([onClick, handle] {
                if (onClick) onClick(handle.Get(), nullptr);
            });
    });
}

} // namespace VessmarkMain::Extensions
