/*
 * Turns named child objects on or off as each component wakes, according to the channel or the
 * language. The components share no state, and they take the language from different places:
 * GameLauchEx derives it from the channel, while SwitchObjectByLanguage reads the settings asset.
 * The latter also lets callers look up the object for the current language by its base name.
 */
#include "shell/LaunchSwitches.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "app_frame/RZChannelUtils.h"
#include "app_frame/ZAZidadi.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "foundation/RunaHelper.h"
#include "foundation/SettingReader.h"
#include "shell/Common.h"

namespace {

void SetActiveIfThere(engine::GameObject* root, const char* name, bool active) {
    if (engine::GameObject* child = Common::FindGameObjectByNameInAllChildren(root, name)) child->SetActive(active);
}

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

} // namespace

// Compares the whole name, case included: "HUAWEI_GAME" shows the tip, "HUAWEI" does not.
bool GameLauchEx::ShowsLaunchTip(const std::string& channel) {
    static constexpr std::array<std::string_view, 11> kChannels = {"AUDIT", "MEIZU", "HUAWEI_GAME", "HIAPP", "M4399", "XIAOMI",
                                                                   "ALI", "WANDOUJIA", "OPPO", "VIVO", "TOUTIAO"};
    return std::find(kChannels.begin(), kChannels.end(), channel) != kChannels.end();
}

void GameLauchEx::Awake() {
    const bool chinese = RZChannelUtils::GetLanguageByChannel() == engine::SystemLanguage::Chinese;
    SetActiveIfThere(gameObject(), "en", !chinese);
    SetActiveIfThere(gameObject(), "zh", chinese);
    SetActiveIfThere(gameObject(), "launchtip", ShowsLaunchTip(ZAZidadi::Instance().GetChannelName()));
}

void SwitchHuaweiLogo::Awake() {
    const bool huawei = ZAZidadi::Instance().GetChannelName() == "HUAWEI";
    SetActiveIfThere(gameObject(), "logo", !huawei);
    SetActiveIfThere(gameObject(), "logo_huawei", huawei);
}

bool SwitchObjectByLanguage::isChinese() {
    const SettingAsset* settings = SettingReader::ScriptableObject();
    // Without settings the answer is false, so the English variants are shown.
    if (settings == nullptr) return false;
    const SystemLanguage language = settings->Language;
    return language == SystemLanguage::Chinese || language == SystemLanguage::ChineseSimplified ||
        language == SystemLanguage::ChineseTraditional;
}

void SwitchObjectByLanguage::Awake() { setAllChildren(transform()); }

// Walks the tree depth first and leaves tf itself untouched. Children without a mark, and those
// just switched off, are still descended into, so nested marks are set as well.
void SwitchObjectByLanguage::setAllChildren(engine::Transform* tf) {
    if (tf == nullptr) return;
    const bool chinese = isChinese();
    for (std::size_t i = 0; i < tf->childCount(); ++i) {
        engine::Transform* child = tf->GetChild(i);
        const std::string& name = child->gameObject()->name();
        // A mark counts anywhere in the name, not just at its end. The four tests are independent:
        // with Chinese set, "logo@en_zh" is switched off by the first and on again by the last.
        if (Contains(name, "@en")) child->gameObject()->SetActive(!chinese);
        if (Contains(name, "@zh")) child->gameObject()->SetActive(chinese);
        if (Contains(name, "_en")) child->gameObject()->SetActive(!chinese);
        if (Contains(name, "_zh")) child->gameObject()->SetActive(chinese);
        setAllChildren(child);
    }
}

engine::GameObject* SwitchObjectByLanguage::GetTargetLanguageObject(const std::string& name) const {
    const bool chinese = isChinese();
    // The "@" form is preferred, so the "_" form is searched for only when the first lookup finds
    // nothing.
    if (engine::GameObject* found = RunaHelper::FindGameObjectByNameInAllChildren(gameObject(), name + (chinese ? "@zh" : "@en")))
        return found;
    return RunaHelper::FindGameObjectByNameInAllChildren(gameObject(), name + (chinese ? "_zh" : "_en"));
}
