/*
 * Attaches click and touch callbacks to an object's Custom::EventTriggerListener and switches that
 * listener on or off. Each subscription wraps the caller's callback in a lambda that tests it
 * before the call, so an empty one does no harm. Callbacks are added to those already there, so
 * wiring the same object twice makes both run. The class's log output goes through here too.
 */
#include "engine/core/Log.h"
#include "engine/ui/PointerEventData.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/GameUtil.h"

void GameUtil::AddClickEvent(GameObject* go, PointerCallback clickCallback, bool enable) {
    if (go == nullptr) return;
    auto* listener = Custom::EventTriggerListener::Get(go);
    listener->OnClick.Add([clickCallback = std::move(clickCallback)](GameObject* sender, engine::PointerEventData* data) {
        // The up that ends a drag also reports a click; a button must not fire from a drag.
        if (data != nullptr && data->dragging) {
            print("is dragging cancel click event!");
            return;
        }
        if (clickCallback) clickCallback(sender, data);
    });
    // Applies to the listener as a whole, touch callbacks included, so the last AddClickEvent on
    // an object decides for all of them.
    listener->SetEnabled(enable);
}

void GameUtil::AddTouchEvent(GameObject* go, PointerCallback TouchDown, PointerCallback DragBegin,
                             PointerCallback DragMove, PointerCallback DragEnd, PointerCallback TouchUp) {
    if (go == nullptr) return;
    auto* listener = Custom::EventTriggerListener::Get(go);
    // Moves the callback into the event's own lambda, because the parameters of AddTouchEvent are
    // gone when the pointer event arrives.
    auto wire = [](auto& event, PointerCallback cb) {
        event.Add([cb = std::move(cb)](GameObject* sender, engine::PointerEventData* data) {
            if (cb) cb(sender, data);
        });
    };
    wire(listener->OnDown, std::move(TouchDown));
    wire(listener->OnBeginDragging, std::move(DragBegin));
    wire(listener->OnDragging, std::move(DragMove));
    wire(listener->OnEndDragging, std::move(DragEnd));
    wire(listener->OnUp, std::move(TouchUp));
}

void GameUtil::ActiveEventListener(GameObject* go) {
    if (go == nullptr) return;
    // Looks for an existing listener and adds none, so an object that was never wired is left
    // alone.
    if (auto* listener = go->GetComponent<Custom::EventTriggerListener>()) listener->SetEnabled(true);
}

void GameUtil::DisableEventListener(GameObject* go) {
    if (go == nullptr) return;
    if (auto* listener = go->GetComponent<Custom::EventTriggerListener>()) listener->SetEnabled(false);
}

void GameUtil::print(const std::string& msg) {
    if (logEnable) engine::LogInfo(msg);
}
