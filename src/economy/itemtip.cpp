/*
 * Fills the tip for one catalogue item; the bar calls setIcon right after Show when a login-locked
 * cell is tapped.
 */
#include "economy/itemtip.h"

#include "economy/ScrollItemUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/LinkFields.h"
#include "engine/ui/Text.h"
#include "shell/GameUtil.h"
#include "tables/ScrollItemsConfigWrap.h"

const engine::FieldTable& itemtip::Fields() {
    static const engine::FieldTable t =
        engine::FieldTable::Of<itemtip>().Add("iconImg", &itemtip::iconImg).Add("getPath", &itemtip::getPath);
    return t;
}

void itemtip::setIcon(const std::string& key) {
    if (const ScrollItemsConfig* row = ScrollItemsConfigWrap::Tem(key)) {
        GameUtil::setDynamicSprite(iconImg.Get(), row->iconPath, row->IconName, true, false);
        // A row of kind 4 gets the daily-login words; another kind gets an empty text, so the
        // template's own wording does not stay on screen.
        if (engine::GameObject* go = getPath.Get())
            if (auto* text = go->GetComponent<engine::Text>())
                text->text = row->getType == int(eItemState::eItemNeedLogin) ? kLoginPath : "";
    }
    BindCloseButton("close", {});
}
