/*
 * Carries a scene switch across two scenes. The static Load notes the names and loads the loading
 * scene on top; the component found there starts Switch from Start and reads those names back from
 * the static fields, since it does not exist yet when Load runs. IsLoading guards the whole span:
 * Load sets it, and it falls again at the end of Switch or when the loading scene fails to load.
 */
#include "panels/LoadingSceneScript.h"

#include "app_frame/ZAZidadi.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/templates/LinkFields.h"
#include "engine/templates/Resources.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"

namespace {
constexpr double kFadeSeconds = 0.2;
}

const engine::FieldTable& LoadingSceneScript::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<LoadingSceneScript>().Add("ProgressBar", &LoadingSceneScript::ProgressBar);
    return t;
}

void LoadingSceneScript::Load(const std::string& sceneName, const std::string& loadingSceneName, float loadingWait) {
    if (IsLoading) return;
    IsLoading = true;
    TargetSceneName = sceneName;
    LoadingSceneName = loadingSceneName;
    LoadingWait = loadingWait;
    engine::Scene* active = engine::SceneManager::activeScene();
    // An empty name means there was no active scene, and Switch then has nothing to unload.
    CurrentSceneName = active ? active->name() : "";
    auto op = engine::SceneManager::LoadSceneAsync(loadingSceneName, engine::LoadSceneMode::Additive);
    if (!op || op->failed()) {
        // Nothing would ever clear the flag, and every later switch would be dropped.
        engine::LogError("LoadingSceneScript: the loading scene " + loadingSceneName + " cannot be loaded");
        IsLoading = false;
    }
}

void LoadingSceneScript::Start() { StartCoroutine(Switch()); }

void LoadingSceneScript::OnDestroy() {
    // The token's starting value of 0 cannot tell whether a subscription was made, so the flag
    // decides. An object destroyed before Switch ran has none to give back.
    if (m_subscribed) ZAZidadi::Instance().OnGetFreeRewardVideoClose.Unsubscribe(m_videoToken);
    m_subscribed = false;
}

void LoadingSceneScript::DoGarbageCollection() {
    engine::Resources::UnloadUnusedAssets();
    DoXluaGarbageCollection();
}

void LoadingSceneScript::ProgressTo(float p) {
    engine::Slider* bar = ProgressBar.Get();
    if (bar == nullptr) return;
    engine::Tweens()
        .To([bar] { return bar->value(); }, [bar](float v) { bar->SetValue(v); }, p, 0.3)
        .SetTarget(engine::TweenTargetOf(*bar));
}

engine::Task LoadingSceneScript::Fade(float to) {
    auto* group = gameObject()->GetComponent<engine::CanvasGroup>();
    // Without a canvas group the fade ends at once, and the switch goes on unfaded.
    if (group == nullptr) co_return;
    engine::Tween fade = engine::Tweens()
                             .To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, to, kFadeSeconds)
                             .SetTarget(engine::TweenTargetOf(*group));
    // The lambda may hold the tween by reference because both live in this coroutine's frame until
    // the wait is over.
    co_await engine::WaitWhile([&fade] { return fade.isActive(); });
}

engine::Task LoadingSceneScript::Switch() {
    // The target is loaded in Single mode, which takes the other scenes away. This object must
    // outlive that, or the coroutine would end before the fade out and the clearing of IsLoading.
    engine::GameObject::DontDestroyOnLoad(gameObject());
    engine::ComponentHandle<LoadingSceneScript> self(this);
    m_videoToken = ZAZidadi::Instance().OnGetFreeRewardVideoClose.Subscribe([self](const std::string& key, int rewarded) {
        if (LoadingSceneScript* script = self.Get()) script->OnGetFreeRewardVideoClose(key, rewarded);
    });
    m_subscribed = true;
    // Starts from transparent so that the fade in has a way to go, whatever alpha the scene was
    // saved with.
    if (auto* group = gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha = 0;
    co_await Fade(1);

    // Comes after the fade in, so the old scene disappears behind the loading picture.
    if (!CurrentSceneName.empty()) engine::SceneManager::UnloadSceneAsync(CurrentSceneName);
    DoGarbageCollection();
    co_await engine::WaitForSeconds(LoadingWait);

    auto load = engine::SceneManager::LoadSceneAsync(TargetSceneName, engine::LoadSceneMode::Single);
    if (!load || load->failed()) engine::LogError("LoadingSceneScript: the scene " + TargetSceneName + " cannot be loaded");
    co_await load;
    co_await Fade(0);
    // The single load of the target has usually taken the loading scene with it already.
    if (engine::SceneManager::GetSceneByName(LoadingSceneName) != nullptr)
        co_await engine::SceneManager::UnloadSceneAsync(LoadingSceneName);
    // The flag is static and outlives this object: left set, it would make each later Load return
    // at its first line.
    IsLoading = false;
    engine::GameObject::Destroy(gameObject());
}
