#include "app_frame/LaunchScene.h"

#include <string>

#include "content/Loader.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/templates/ObjectTemplate.h"

void LaunchScene::Register() { engine::SceneManager::RegisterScene(kSceneName, &LaunchScene::Build); }

void LaunchScene::Build(engine::Scene& scene) {
    if (engine::SceneBuilder build = engine::ObjectTemplate::ResourceSceneResolver()(kSceneName)) build(scene);
    else engine::LogError(std::string("LaunchScene: no built-in scene Scenes/") + kSceneName + ".scene");

    // The first scene's objects are made: from now on the image cache reads image bytes through the
    // resource manager, so every dynamic image of the game can load.
    Loader::InitLoader();
}
