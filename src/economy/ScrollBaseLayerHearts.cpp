// Buying a heart-priced item from the bar: the item is owned the moment the hearts are taken, and the
// page takes no input until the hearts have flown and the bar has opened the cell.
#include "economy/CommonUI.h"
#include "economy/NoHeartDialogUtil.h"
#include "economy/ScrollBaseLayer.h"
#include "economy/YQGameManager.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "shell/BQUtils.h"
#include "shell/GameDataManager.h"
#include "shell/PBase.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace {

constexpr int kNoHeartOffer = 30;

// The heart use is reported only from the pages that sell items.
void TrackUse(int price) {
    const std::string page = GameDataManager::getRunPageName();
    using Type = BQUtils::UseHeartType;
    if (page == "p001_dress") {
        const std::string npc = engine::Prefs::Shared().GetString("ChoosedNpcName", "Atovra_a");
        BQUtils::TrackUseHeart(npc.rfind("pet", 0) == 0 ? Type::PetDress : Type::TovraDress, price);
    } else if (page == "p003_hatdiy") {
        BQUtils::TrackUseHeart(Type::HatGame, price);
    } else if (page == "p005_choosepic" || page == "p005_draw") {
        BQUtils::TrackUseHeart(Type::PaintGame, price);
    }
}

} // namespace

void ScrollBaseLayer::BuyWithHearts(ScrollItemUtil* icon, engine::GameObject* sender) {
    const std::string key = icon->getItemKey();
    const ScrollItemsConfig* row = ScrollItemsConfigWrap::Tem(key);
    const int price = itembar::ParsePrice(row ? row->getTypeValue : std::string(), key);
    if (GameDataManager::GetHeartNumber() < price) {
        NoHeartDialogUtil::Show(kNoHeartOffer, true);
        return;
    }
    CommonUI* hud = CommonUI::Instance();
    if (hud == nullptr) hud = CommonUI::Create();
    if (hud == nullptr) {
        // Without the HUD nothing could hand the input back: leave the item locked and the wallet as it is.
        engine::LogError("ScrollBaseLayer: no HUD to pay \"" + key + "\" with; the item stays locked");
        return;
    }
    PBase::SetSceneTouchEnable(false);
    TrackUse(price);
    engine::ComponentHandle<ScrollBaseLayer> self(this);
    hud->SubHeart(price, sender ? std::optional(sender->transform()->position()) : std::nullopt, true,
                  [self] {
                      if (ScrollBaseLayer* bar = self.Get()) bar->refreshItems(false);
                      PBase::SetSceneTouchEnable(true);
                  });
    YQGameManager::setItemGetted(key);
}
