/*
 * Starts scene loads from the places the load pattern allows and reports the operation through
 * `ao`. The other two overloads wrap the first one, which tries the bundle managers and then the
 * build's scene list. The callback is attached only after an operation exists, so a failed start
 * never calls it.
 */
#include "content/SceneResourcesManager.h"

#include "content/AssetBundleManager.h"
#include "content/AssetBundleSubGameManager.h"
#include "engine/core/Log.h"

namespace {
// The lambda keeps its own copies, because it runs after the references passed in may have ended.
void WhenDone(const engine::AsyncOperationPtr& op, const std::string& sceneName, const std::function<void(const std::string&)>& callback) {
    if (callback) op->OnCompleted([callback, sceneName](auto&&...) { callback(sceneName); });
}
} // namespace

bool SceneResourcesManager::LoadSceneAsync(engine::AsyncOperationPtr& ao, const std::string& sceneName,
                                           std::function<void(const std::string&)> callback, engine::LoadSceneMode mode) {
    // Cleared first, so every path that returns false leaves the caller with no operation.
    ao = nullptr;
    const auto pattern = LoadPattern->SceneLoadPatternEnum();
    if (pattern == LoadPatternEnum::AssetBundle || pattern == LoadPatternEnum::All) {
        engine::AsyncOperationPtr op;
        // The prefix counts anywhere in the name: "Test_MainApp_Hall" goes to the main manager
        // too.
        if (sceneName.find(MAIN_APP_SCENE_PREFIX) != std::string::npos) {
            if (AssetBundleManager* main = AssetBundleManager::Instance()) op = main->LoadSceneAsync(sceneName, mode);
        } else if (AssetBundleSubGameManager* sub = AssetBundleSubGameManager::Instance()) {
            op = sub->LoadSceneAsync(sceneName, mode);
        }
        // Without an operation, All goes on to the build list below, while AssetBundle alone falls
        // through to the final false.
        if (op) {
            ao = op;
            WhenDone(op, sceneName, callback);
            return true;
        }
    }
    if (pattern == LoadPatternEnum::Original || pattern == LoadPatternEnum::All) {
        if (engine::SceneManager::IsBuildScene(sceneName)) {
            auto op = engine::SceneManager::LoadSceneAsync(sceneName, mode);
            if (!op) return false;
            ao = op;
            WhenDone(op, sceneName, callback);
            return true;
        }
        engine::LogError("Editor Mode.Loading Scene Fail:" + sceneName + ".Please Add the scene in building setting");
        return false;
    }
    return false;
}

bool SceneResourcesManager::LoadSceneAsync(const std::string& sceneName, std::function<void(const std::string&)> callback, engine::LoadSceneMode mode) {
    engine::AsyncOperationPtr ao;
    return LoadSceneAsync(ao, sceneName, std::move(callback), mode);
}

engine::AsyncOperationPtr SceneResourcesManager::LoadSceneAsync(const std::string& sceneName, engine::LoadSceneMode mode) {
    engine::AsyncOperationPtr ao;
    // The result can be ignored, since `ao` stays null on failure.
    LoadSceneAsync(ao, sceneName, nullptr, mode);
    return ao;
}
