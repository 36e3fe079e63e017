#pragma once
// Relays touch messages sent to its object by name ("OnPress", "OnDrag", "OnClick", "OnDoubleClick",
// "RemoveEventFocus") into callbacks, keeping where the first finger began, where it is and how far it
// went. Positions come from the first active touch, never from the message's argument; with no touch
// active the mouse pointer stands in for it (the desktop). Main thread.
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/MessageRegistry.h"
#include "engine/scene/MulticastCallback.h"

class WguiEventDelegate : public engine::Component {
public:
    using EventParams = std::function<void(WguiEventDelegate*)>;

    engine::MulticastCallback<WguiEventDelegate*> OnTouchBegin;
    engine::MulticastCallback<WguiEventDelegate*> OnTouchEnd;
    engine::MulticastCallback<WguiEventDelegate*> OnMoving;
    engine::MulticastCallback<WguiEventDelegate*> OnDoubleTouch;
    engine::MulticastCallback<WguiEventDelegate*> OnSingleClick;

    // Screen pixels.
    engine::Vector2 PixelTouchBeginPos;
    engine::Vector2 PixelLastTouchPos;
    engine::Vector2 PixelOffsetPos;
    engine::Vector2 PixelTotalOffsetPos;

    void OnPress(bool isPressed);
    void OnDrag(engine::Vector2 delta);
    void OnClick();
    void OnDoubleClick();
    void RemoveEventFocus() {}

    static void DeclareMessages(engine::MessageTable<WguiEventDelegate>& t);

private:
    struct Pointer {
        engine::Vector2 position;
        engine::Vector2 frameMovement;
    };
    Pointer FirstPointer() const;
    void Moved();
};
