/*
 * Builds a daily bonus panel from a template and hands it back filled in. The claim check comes
 * first, so nothing is loaded or created when no gift is due. Otherwise the template for the
 * orientation is instantiated, the panel component is found on it, and the caller's camera,
 * pictures, hooks and amounts are put into it before it is returned. Each earlier way out gives
 * null.
 */
#include "panels/DailyBonusManager.h"

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Resources.h"
#include "engine/ui/RectTransform.h"

namespace Quova::MODULE::DailyBonus {

DailyBonusMainScript* DailyBonusManager::Show(std::vector<std::shared_ptr<engine::Texture2D>> itemIcons,
                                              std::vector<std::shared_ptr<engine::Texture2D>> boxGiftIcons,
                                              CoinList coins, const std::string& layerName,
                                              std::function<void(engine::RectTransform*)> charCallback,
                                              std::function<void(int, int)> onSaveGiftClaimed, bool isLandscape,
                                              std::function<void()> onDailyPanelClose, engine::Camera* camera) {
    if (!C::IsShouldClaimed(coins)) {
        engine::LogInfo("daily gift NOT ready for claim !");
        return nullptr;
    }
    if (camera == nullptr) camera = engine::Camera::Main();
    const char* name = isLandscape ? kLandscape : kPortrait;
    auto prefab = engine::Resources::Load<engine::ObjectTemplate>(name);
    if (!prefab) {
        engine::LogError(std::string("DailyBonusManager: no daily bonus template ") + name);
        return nullptr;
    }
    engine::GameObject* go = prefab->Instantiate(nullptr);
    if (go == nullptr) return nullptr;
    auto* panel = go->GetComponent<DailyBonusMainScript>();
    // An instance without the panel component would stay in the scene with nobody holding it, so
    // it is destroyed before null goes back.
    if (panel == nullptr) {
        engine::LogError(std::string("DailyBonusManager: the template ") + name + " has no daily bonus panel");
        engine::GameObject::Destroy(go);
        return nullptr;
    }
    panel->isLandscape = isLandscape;
    panel->SetCamera(camera);
    panel->itemIcons = std::move(itemIcons);
    panel->boxGiftIcons = std::move(boxGiftIcons);
    panel->OnDailyPanelClose = std::move(onDailyPanelClose);
    panel->OnSaveGiftClaimed = std::move(onSaveGiftClaimed);
    panel->SetLayerName(layerName);
    // Moved only now because the claim check at the top has to read the amounts first; the
    // parameter must not be used after this.
    panel->coinNums = std::move(coins);
    if (charCallback) charCallback(panel->charRoot.Get());
    return panel;
}

} // namespace Quova::MODULE::DailyBonus
