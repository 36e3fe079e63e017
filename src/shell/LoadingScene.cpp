#include "shell/LoadingScene.h"

#include "app_frame/RZSound2D.h"
#include "app_frame/ZAZidadi.h"
#include "content/SceneResourcesManager.h"
#include "engine/core/Log.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/task/AsyncOperation.h"
#include "engine/templates/LinkFields.h"
#include "engine/templates/ObjectTemplate.h"
#include "shell/Common.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/Extensions.h"
#include "shell/GameUtil.h"
#include "shell/LoadingFade.h"
#include "shell/PopupWindowBase.h"

using engine::GameObject;

const engine::FieldTable& LoadingScene::Fields() {
    using T = LoadingScene;
    static const engine::FieldTable t =
        engine::FieldTable::Of<T>().Add("content", &T::content).Add("huaweiContent", &T::huaweiContent);
    return t;
}

void LoadingScene::Register() {
    engine::SceneManager::RegisterScene(kOverlayScene, [](engine::Scene& scene) {
        if (auto build = engine::ObjectTemplate::ResourceSceneResolver()(kOverlayScene)) {
            build(scene);
        } else {
            // An empty overlay has no LoadingScene to end the switch: end it here, or every later
            // switch would be dropped.
            engine::LogError(std::string("LoadingScene: no built-in scene ") + kOverlayScene);
            IsLoading = false;
        }
    });
}

void LoadingScene::GotoScene(const std::string& toSceneKey, const std::string&, float loadingWait) {
    if (IsLoading) return;
    GameUtil::qvPopupCount = 0;
    PopupWindowBase::ClearOnLoading();
    Custom::EventTriggerListener::SetCurrentSelectedGameObject(nullptr);
    sLoadingWait = loadingWait;
    sNextScene = toSceneKey;
    IsLoading = true;
    RZSound2D::StopAllEffect(true);
    // The engine answers a scene it cannot load with a failed operation, not with none.
    const engine::AsyncOperationPtr overlay = engine::SceneManager::LoadSceneAsync(kOverlayScene, engine::LoadSceneMode::Additive);
    if (!overlay || overlay->failed()) {
        // Without the overlay nothing would ever clear the flag and every later switch would be dropped.
        engine::LogError(std::string("LoadingScene: the overlay scene ") + kOverlayScene + " cannot be loaded");
        IsLoading = false;
    }
}

void LoadingScene::Awake() {
    mLoadingFadeFunction = engine::ComponentHandle<LoadingFadeBase>(gameObject()->GetComponent<LoadingFadeBase>());
    if (LoadingFadeBase* fade = mLoadingFadeFunction.Get()) fade->Init();
    else engine::LogError("需要在此处挂上 LoadingFade 接口来实现切场景动画!");
    if (GameObject* notice = Common::FindGameObjectByNameInAllChildren(gameObject(), "HealthNoticeHome"))
        notice->SetActive(false);
    const bool huawei = ZAZidadi::Instance().GetChannelName() == "HUAWEI_GAME";
    Ex::Extensions::HideGracefully(huawei ? content.Get() : huaweiContent.Get());
    Ex::Extensions::ShowGracefully(huawei ? huaweiContent.Get() : content.Get());
}

void LoadingScene::Start() {
    GameObject::DontDestroyOnLoad(gameObject());
    engine::ComponentHandle<LoadingScene> self(this);
    FadeIn([self] {
        if (LoadingScene* overlay = self.Get()) overlay->StartCoroutine(overlay->LoadNextScene());
    });
}

// No fade component: the overlay simply stands, as an instant fade would leave it.
void LoadingScene::FadeIn(std::function<void()> done) {
    if (LoadingFadeBase* fade = mLoadingFadeFunction.Get()) fade->FadeIn(std::move(done));
    else done();
}

void LoadingScene::FadeOut(std::function<void()> done) {
    if (LoadingFadeBase* fade = mLoadingFadeFunction.Get()) fade->FadeOut(std::move(done));
    else done();
}

engine::Task LoadingScene::LoadNextScene() {
    co_await engine::WaitForSeconds(sLoadingWait);
    engine::AsyncOperationPtr operation = SceneResourcesManager::LoadSceneAsync(sNextScene, engine::LoadSceneMode::Single);
    bool failed = operation == nullptr;
    if (operation) {
        co_await operation;
        failed = operation->failed();
    }
    if (failed) engine::LogError("LoadingScene: the scene " + sNextScene + " cannot be loaded; staying on this page");
    engine::ComponentHandle<LoadingScene> self(this);
    FadeOut([self] {
        if (LoadingScene* overlay = self.Get()) overlay->Finish();
    });
}

void LoadingScene::Finish() {
    IsLoading = false;
    // Removed at the end of this frame rather than at once: the call comes from inside the overlay's own
    // running task.
    GameObject::Destroy(gameObject());
}
