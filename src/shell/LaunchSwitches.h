#pragma once
// The launch overlay's switches, each run once when its object is made: the language variant of the
// launch art and the launch tip of the channels that show it (GameLauchEx), the logo variant of the
// channel "HUAWEI" (SwitchHuaweiLogo), and every descendant whose name marks a language
// (SwitchObjectByLanguage: "@en", "@zh", "_en", "_zh", tested in that order, the last match wins).
// Missing children are skipped. Main thread only.
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

class GameLauchEx : public engine::Component {
public:
    // The channels whose builds show the launch tip.
    static bool ShowsLaunchTip(const std::string& channel);

protected:
    void Awake() override;
};

class SwitchHuaweiLogo : public engine::Component {
protected:
    void Awake() override;
};

class SwitchObjectByLanguage : public engine::Component {
public:
    // The settings' language is one of the Chinese ones.
    static bool isChinese();
    void setAllChildren(engine::Transform* tf);
    // The descendant name + "@zh"/"@en" by the language, else name + "_zh"/"_en"; none when neither.
    engine::GameObject* GetTargetLanguageObject(const std::string& name) const;

protected:
    void Awake() override;
};
