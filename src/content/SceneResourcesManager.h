#pragma once
// The one way game code loads scenes by name: from the packages (names with "MainApp_" from the main
// package, all others from the game's own), from the build's scene list, or both, packages first.
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include "content/LoadPattern.h"
#include "engine/scene/SceneManager.h"

class SceneResourcesManager {
public:
    static inline std::shared_ptr<ILoadPattern> LoadPattern = std::make_shared<DefaultLoadPattern>();
    static inline const std::string MAIN_APP_SCENE_PREFIX = "MainApp_";

    // True when a load started; `ao` gets its operation (none otherwise). `callback` gets the scene
    // name once the load has finished.
    static bool LoadSceneAsync(engine::AsyncOperationPtr& ao, const std::string& sceneName,
                               std::function<void(const std::string&)> callback, engine::LoadSceneMode mode);
    static bool LoadSceneAsync(const std::string& sceneName, std::function<void(const std::string&)> callback, engine::LoadSceneMode mode);
    static engine::AsyncOperationPtr LoadSceneAsync(const std::string& sceneName, engine::LoadSceneMode mode);
    static void GenerateSceneObject(const std::string&) {}
};
