#pragma once
// A standalone popup that templates carry: it scales in from nothing with smooth damping and hides at
// once, driven by its state each frame. Damping never lands exactly on 1, so a scale within 0.001 of it
// counts as arrived and is snapped to 1. The close button beside it hides the popup it names.
#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

enum class PopupState {
    Inactive = 0,
    BeginShow = 1,
    BeginHide = 2,
    Active = 3,
    CoolDown = 4 // never entered
};

class PopupBase : public engine::Component {
public:
    static const engine::FieldTable& Fields();
    static constexpr float kArrived = 0.001f;

    PopupState defaultState = PopupState::BeginHide;
    PopupState state = PopupState::Inactive;
    float smoothTime = 0.1f;
    float scale = 0;
    float velocity = 0;

    virtual void Init() {}
    virtual void Hide();
    virtual void Show();

protected:
    void Start() override;
    void Update() override;

private:
    void DampTowardsOne();
};

// A button's click in the template calls Close.
class UIButtonClosePopupOnClick : public engine::Component {
public:
    static const engine::FieldTable& Fields();
    engine::ComponentHandle<PopupBase> popup;
    void Close();

protected:
    // Wires the click of its own object to Close.
    void Start() override;
};
