#pragma once
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace engine {

// The scene loads as game code calls them, on the running engine (see Engine for the rules:
// requests apply in the scene-change stage; single loads keep only kept objects; unknown names log
// and fail). Operations are shared between the engine and the caller. Safe inside hooks and tasks.
struct SceneManager {
    static void RegisterScene(std::string name, SceneBuilder builder) { Engine::Current().RegisterScene(std::move(name), std::move(builder)); }
    static bool IsBuildScene(const std::string& name) { return Engine::Current().IsSceneRegistered(name); }

    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single) {
        Engine::Current().LoadScene(name, mode);
    }
    static AsyncOperationPtr LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single) {
        return Engine::Current().LoadScene(name, mode);
    }
    static AsyncOperationPtr UnloadSceneAsync(const std::string& name) { return Engine::Current().UnloadScene(name); }
    static AsyncOperationPtr UnloadSceneAsync(SceneHandle scene) { return Engine::Current().UnloadScene(scene); }

    static Scene* activeScene() { return Engine::Current().activeScene(); }
    static bool SetActiveScene(Scene* scene) { return Engine::Current().SetActiveScene(scene); }
    static Scene* GetSceneByName(std::string_view name) { return Engine::Current().GetSceneByName(name); }
    static std::vector<Scene*> loadedScenes() { return Engine::Current().loadedScenes(); }
    static int sceneCount() { return int(Engine::Current().loadedScenes().size()); }

    static MulticastCallback<Scene&, LoadSceneMode>& sceneLoaded() { return Engine::Current().sceneLoaded; }
    static MulticastCallback<const std::string&>& sceneUnloaded() { return Engine::Current().sceneUnloaded; }
};

} // namespace engine
