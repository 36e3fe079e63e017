#include "shell/LoadingFade.h"

#include "engine/scene/GameObject.h"
#include "engine/templates/Resources.h"

void LoadingFade::FadeIn(ED_Void callback) {
    gameObject()->SetActive(true);
    if (callback) callback();
}

void LoadingFade::FadeOut(ED_Void callback) {
    gameObject()->SetActive(false);
    if (callback) callback();
}

// The engine has no garbage collector to run; dropping the unused assets is the whole clean-up.
void LoadingBlankScene::Awake() { engine::Resources::UnloadUnusedAssets(); }
