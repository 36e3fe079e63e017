#pragma once
// The small popup of the dress-up page's hat-design cell: go on to the hat design when it is open, or
// say that it is still locked. Main thread only.
#include <functional>

#include "engine/json/FieldReflection.h"
#include "engine/scene/ObjectHandle.h"
#include "shell/PopupWindowBase.h"

class GoHatdiyTip : public PopupWindowBase {
public:
    static constexpr const char* kWindowType = "GoHatdiyTip";
    static constexpr float kHideDelay = 0.125f;

    engine::ObjectHandle goText;
    engine::ObjectHandle unlockText;
    bool IsUnlock = false;
    std::function<void()> callback;

    static const engine::FieldTable& Fields();

    void setGotoCallBack(std::function<void()> action) { callback = std::move(action); }

protected:
    void Awake() override;
};
