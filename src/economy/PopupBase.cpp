/*
 * Drives a popup by a small state machine stepped in Update: BeginShow grows the scale until it is
 * exactly 1 and turns Active, BeginHide switches the object off and turns Inactive. Show and Hide
 * set the state, and later frames finish the work. The close button's component reaches its popup
 * through a handle and calls Hide.
 */
#include "economy/PopupBase.h"

#include <cmath>
#include <limits>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "shell/GameUtil.h"

const engine::FieldTable& PopupBase::Fields() {
    using T = PopupBase;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("defaultState", &T::defaultState)
                                            .Add("state", &T::state)
                                            .Add("smoothTime", &T::smoothTime)
                                            .Add("scale", &T::scale)
                                            .Add("velocity", &T::velocity);
    return t;
}

void PopupBase::Start() {
    state = defaultState;
    if (state == PopupState::BeginShow) Show();
    else if (state == PopupState::BeginHide) Hide();
}

// SmoothDamp keeps its speed in velocity from one call to the next, so that member must last
// between frames. Infinity means no speed limit.
void PopupBase::DampTowardsOne() {
    scale = engine::Mathf::SmoothDamp(scale, 1.0f, velocity, smoothTime, std::numeric_limits<float>::infinity(),
                                      engine::Time::deltaTime());
    // A scale of 0.9993 is 0.0007 away and becomes exactly 1; without this the equality test in
    // Update might not be met and the popup would stay in BeginShow.
    if (std::fabs(scale - 1.0f) <= kArrived) scale = 1.0f;
    transform()->SetLocalScale({scale, scale, scale});
}

// Takes the first damping step before switching the object on, so it does not appear at the scale
// it had before.
void PopupBase::Show() {
    scale = 0;
    state = PopupState::BeginShow;
    DampTowardsOne();
    gameObject()->SetActive(true);
}

void PopupBase::Hide() { state = PopupState::BeginHide; }

void PopupBase::Update() {
    if (state == PopupState::BeginHide) {
        state = PopupState::Inactive;
        gameObject()->SetActive(false);
    } else if (state == PopupState::BeginShow) {
        DampTowardsOne();
        if (scale == 1.0f) state = PopupState::Active;
    }
}

const engine::FieldTable& UIButtonClosePopupOnClick::Fields() {
    static const engine::FieldTable t =
        engine::FieldTable::Of<UIButtonClosePopupOnClick>().Add("popup", &UIButtonClosePopupOnClick::popup);
    return t;
}

void UIButtonClosePopupOnClick::Start() {
    // The click handler holds a handle, not a raw pointer, so a click after this component is gone
    // does nothing.
    engine::ComponentHandle<UIButtonClosePopupOnClick> self(this);
    GameUtil::AddClickEvent(gameObject(), [self](engine::GameObject*, engine::PointerEventData*) {
        if (UIButtonClosePopupOnClick* button = self.Get()) button->Close();
    });
}

void UIButtonClosePopupOnClick::Close() {
    if (PopupBase* p = popup.Get()) p->Hide();
}
