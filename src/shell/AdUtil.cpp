/*
 * Asks the bridge to hide the banner even when "GameUI" or its mask is absent; the bool argument
 * has no effect.
 */
#include "shell/AdUtil.h"

#include "app_frame/ZAZidadi.h"
#include "engine/scene/GameObject.h"
#include "foundation/RunaHelper.h"

void BannerUtil::HideBannarAd(bool) {
    if (engine::GameObject* ui = engine::GameObject::Find("GameUI")) {
        if (engine::GameObject* mask = RunaHelper::FindGameObjectByNameInAllChildren(ui, "BannerMask")) mask->SetActive(false);
    }
    ZAZidadi::Instance().HideBanner();
}
