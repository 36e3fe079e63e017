#pragma once
// The tip that explains where a daily-login item comes from: the item's icon and, for such an item, the
// words "got by logging in daily". Its close button is the child "close" whatever the key.
#include <string>

#include "engine/json/FieldReflection.h"
#include "shell/PopupWindowBase.h"

class itemtip : public PopupWindowBase {
public:
    static constexpr const char* kWindowType = "itemtip";
    static constexpr const char* kLoginPath = "获取途径：<color=#FFFFFF>每日登录</color>";

    engine::ObjectHandle iconImg;
    engine::ObjectHandle getPath;

    static const engine::FieldTable& Fields();

    // A key without a catalogue row leaves the icon and the text as the template has them.
    void setIcon(const std::string& key);
};
