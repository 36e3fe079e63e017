/*
 * Asks once, in Awake, whether page P003 can be played, and keeps the answer in IsUnlock. The
 * answer picks the visible text and decides what the yes button does, so text and button agree for
 * as long as the popup lives.
 */
#include "minigames/GoHatdiyTip.h"

#include "engine/scene/GameObject.h"
#include "engine/templates/LinkFields.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "shell/LoadingScene.h"

const engine::FieldTable& GoHatdiyTip::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<GoHatdiyTip>()
                                            .Inherit<PopupWindowBase>()
                                            .Add("goText", &GoHatdiyTip::goText)
                                            .Add("unlockText", &GoHatdiyTip::unlockText);
    return t;
}

void GoHatdiyTip::Awake() {
    IsUnlock = GameDataManager::CanPlayGame(GameUtil::GetPageName(PageNumber::P003));
    if (engine::GameObject* go = goText.Get()) go->SetActive(IsUnlock);
    if (engine::GameObject* go = unlockText.Get()) go->SetActive(!IsUnlock);
    engine::ComponentHandle<GoHatdiyTip> self(this);
    BindButton("button_no", [self] {
        if (GoHatdiyTip* tip = self.Get()) tip->Hide(kHideDelay);
    });
    BindButton("button_yes", [self] {
        GoHatdiyTip* tip = self.Get();
        if (tip == nullptr) return;
        if (!tip->IsUnlock) {
            tip->Hide(kHideDelay);
            return;
        }
        // The callback is optional and runs before the scene change is asked for, while the
        // current page still stands.
        if (tip->callback) tip->callback();
        LoadingScene::GotoScene(GameUtil::GetPageName(PageNumber::P003), "loading", 1);
    });
}
