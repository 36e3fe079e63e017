// The press-feedback click of the common panels' buttons.
#include <memory>

#include "engine/scene/GameObject.h"
#include "engine/ui/PointerEventData.h"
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
    listener->OnUp.Add([onClick = std::move(onClick)](engine::GameObject* target, engine::PointerEventData* release) {
        if (target == nullptr) return;
        engine::ObjectHandle handle = target;
        // The click comes when the button is back at full size, 0.2 s after the finger lifts. The
        // event system may have let the release's data go by then, so the click gets its own copy
        // of it (none when the release came without data).
        std::shared_ptr<engine::PointerEventData> data =
            release ? std::make_shared<engine::PointerEventData>(*release) : nullptr;
        engine::TweenLocalScale(engine::Tweens(), *target->transform(), 1.0f, 0.1)
            .SetDelay(0.1)
            .SetEase(engine::Ease::OutBack)
            .SetId("common_button_rotate")
            .OnComplete([onClick, handle, data] {
                if (onClick) onClick(handle.Get(), data.get());
            });
    });
}

} // namespace VessmarkMain::Extensions
