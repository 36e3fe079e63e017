/*
 * Turns the caller's choices into a template name, instantiates that template under a canvas and
 * passes the inputs on to the panel it carries. Only the home action, app id, rate and follow
 * addresses and the orientation affect the name, so each combination in use needs its own
 * template.
 */
#include "panels/GameSettingManager.h"

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Canvas.h"
#include "panels/GameSettingPanelScript.h"

// With home, app id and follow but no rate address, on an upright screen, this gives
// "settingpanel_home1_store0_show1_rate0_follow1_p". It is put together by hand, so a change of
// pattern must be made in PREFAB_FORMAT too.
std::string GameSettingManager::PrefabName(bool hasHome, bool hasAppId, bool hasRate, bool hasFollow, bool landscape) {
    auto digit = [](bool on) { return on ? "1" : "0"; };
    return std::string("settingpanel_home") + digit(hasHome) + "_store0_show" + digit(hasAppId) + "_rate" +
        digit(hasRate) + "_follow" + digit(hasFollow) + "_" + (landscape ? "l" : "p");
}

GameSettingPanelScript* GameSettingManager::Show(const std::string& privacyUrl, const std::string& userTermsUrl,
                                                 const std::string& forparentsUrl, std::function<void()> onClickHome,
                                                 engine::Canvas* renderCanvas, const std::string& appId,
                                                 const std::string& rateUrl, const std::string& followUrl,
                                                 const std::string& contactUrl) {
    if (renderCanvas == nullptr) renderCanvas = engine::GameObject::FindObjectOfType<engine::Canvas>();
    // The home action is tested here, before it is moved into the panel below.
    const std::string name = PrefabName(bool(onClickHome), !appId.empty(), !rateUrl.empty(), !followUrl.empty(),
                                        engine::Device::IsLandscape());
    auto prefab = engine::Resources::Load<engine::ObjectTemplate>(name);
    if (!prefab) {
        engine::LogError("GameSettingManager: no settings panel template " + name);
        return nullptr;
    }
    engine::GameObject* go = prefab->Instantiate(renderCanvas ? renderCanvas->transform() : nullptr);
    if (go == nullptr) return nullptr;
    go->transform()->SetLocalScale({1, 1, 1});
    go->transform()->SetLocalPosition({0, 0, 0});
    auto* panel = go->GetComponent<GameSettingPanelScript>();
    if (panel == nullptr) {
        engine::LogError("GameSettingManager: the template " + name + " has no settings panel");
        engine::GameObject::Destroy(go);
        return nullptr;
    }
    // The panel takes the addresses in a different order from this method. All are strings, so the
    // compiler would not notice two of them swapped.
    panel->Show(renderCanvas, appId, followUrl, contactUrl, rateUrl, forparentsUrl, userTermsUrl, privacyUrl,
                std::move(onClickHome));
    return panel;
}
