// The grow-up gift popup that a grow-up gift box opens: the popup filled from the gift's grow-up row.
#include <string>

#include "economy/PopupGetNew.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "shell/GameUtil.h"
#include "tables/GrowUpGiftConfig.h"
#include "world/World.h"

using engine::GameObject;

void World::OpenGetNewPopUp(const std::string& giftName, std::function<void()> take) {
    GameUtil::DelayCall(0.2f, [giftName, take = std::move(take)] {
        World* room = World::instance();
        if (room == nullptr) return;
        GameObject* made = room->CreatePopup(Popups::PopupGetNew);
        auto* popup = made ? made->GetComponent<PopupGetNew>() : nullptr;
        if (popup == nullptr) {
            // A tapped box must never hold the room's touches, nor lose what it holds.
            engine::LogWarning("World: no grow-up gift popup; the gift is given at once");
            if (made) GameObject::Destroy(made);
            if (take) take();
            room->popupActive = false;
            return;
        }
        popup->ClickGetAction = take;
        const GrowUpGiftConfig* row = GrowUpGiftConfig::Tem(giftName);
        if (row == nullptr) {
            engine::LogError("GrowUpGiftConfigElement is error key = " + giftName);
            return;
        }
        popup->refreshIcon(row->iconAtalas, row->iconName, row->scale);
        popup->refreshDescribe(row->describe);
    });
}
