/*
 * Turns named touch messages into callbacks that receive the component itself, so the handlers
 * that track position update the Pixel fields first and listeners read them from there.
 */
#include "foundation/WguiEventDelegate.h"

#include "engine/input/Input.h"

void WguiEventDelegate::DeclareMessages(engine::MessageTable<WguiEventDelegate>& t) {
    t.On("OnPress", &WguiEventDelegate::OnPress);
    t.On("OnDrag", &WguiEventDelegate::OnDrag);
    t.On("OnClick", &WguiEventDelegate::OnClick);
    t.On("OnDoubleClick", &WguiEventDelegate::OnDoubleClick);
    t.On("RemoveEventFocus", &WguiEventDelegate::RemoveEventFocus);
}

WguiEventDelegate::Pointer WguiEventDelegate::FirstPointer() const {
    if (engine::Input::touchCount() > 0) {
        const engine::Touch touch = engine::Input::GetTouch(0);
        return {touch.position, touch.deltaPosition};
    }
    const engine::Vector3 mouse = engine::Input::mousePosition();
    const engine::Vector2 at{mouse.x, mouse.y};
    return {at, at - PixelLastTouchPos};
}

void WguiEventDelegate::Moved() {
    // FirstPointer must run before PixelLastTouchPos changes, since mouse movement is measured
    // from it. Begun at (100, 200), last at (130, 210) and now at (150, 205), the mouse gives an
    // offset of (20, -5) and a total of (50, 5).
    const Pointer pointer = FirstPointer();
    PixelOffsetPos = pointer.frameMovement;
    PixelLastTouchPos = pointer.position;
    PixelTotalOffsetPos = PixelLastTouchPos - PixelTouchBeginPos;
}

void WguiEventDelegate::OnPress(bool isPressed) {
    if (isPressed) {
        PixelTouchBeginPos = PixelLastTouchPos = FirstPointer().position;
        OnTouchBegin.Raise(this);
    } else {
        Moved();
        OnTouchEnd.Raise(this);
    }
}

void WguiEventDelegate::OnDrag(engine::Vector2) {
    Moved();
    OnMoving.Raise(this);
}

void WguiEventDelegate::OnClick() { OnSingleClick.Raise(this); }

void WguiEventDelegate::OnDoubleClick() { OnDoubleTouch.Raise(this); }
