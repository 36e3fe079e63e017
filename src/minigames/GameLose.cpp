#include "minigames/GameLose.h"

#include "economy/CommonUI.h"
#include "engine/scene/GameObject.h"

const engine::FieldTable& GameLose::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<GameLose>().Inherit<PopupWindowBase>();
    return t;
}

void GameLose::OnBeginShow() {
    PopupWindowBase::OnBeginShow();
    BindCloseButton("close", {});
    if (CommonUI* hud = CommonUI::Instance()) {
        hud->SetHomeSorting("pop", kHomeOrder);
        m_homeRaised = true;
    }
}

void GameLose::RestoreHome() {
    if (!m_homeRaised) return;
    m_homeRaised = false;
    if (CommonUI* hud = CommonUI::Instance()) hud->RestoreHomeSorting();
}

void GameLose::OnHideComplete() {
    PopupWindowBase::OnHideComplete();
    RestoreHome();
}

void GameLose::OnDestroy() {
    // A scene switch can take the popup away while it is open; the HUD of the next page is its own.
    RestoreHome();
    PopupWindowBase::OnDestroy();
}
