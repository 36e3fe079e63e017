#include "app_frame/LaunchScene.h"

#include <memory>

#include "app_frame/FirstSceneOpener.h"
#include "app_frame/RZApplication.h"
#include "app_frame/RunaGameLauncher.h"
#include "content/Loader.h"
#include "engine/graphics/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace {

using engine::Color;
using engine::Vector2;

// A soft vertical wash, warm at the top: the launch art comes with the launch screen.
std::shared_ptr<engine::Sprite> BackgroundSprite() {
    const int h = 64;
    auto texture = engine::Texture2D::Create(2, h);
    const Color top(1.0f, 0.88f, 0.72f, 1), bottom(0.99f, 0.72f, 0.78f, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 2; ++x) texture->SetPixel(x, y, Color::Lerp(bottom, top, float(y) / float(h - 1)));
    texture->SetWrapMode(engine::TextureWrapMode::Clamp); // no bleeding of one edge into the other
    texture->Apply();
    return engine::Sprite::Create(texture, engine::Rect(0, 0, 2, float(h)), {0.5f, 0.5f}, 100.0f);
}

engine::RectTransform* Rect(const char* name, engine::GameObject* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 size) {
    auto* rect = engine::GameObject::Create(name, parent)->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetSizeDelta(size);
    return rect;
}

engine::RectTransform* Stretched(const char* name, engine::GameObject* parent) {
    return Rect(name, parent, {0, 0}, {1, 1}, {0, 0});
}

engine::Image* AddImage(engine::RectTransform* rect, Color color) {
    auto* image = rect->gameObject()->AddComponent<engine::Image>();
    image->color = color;
    image->raycastTarget = false;
    return image;
}

void BuildCanvas(engine::Scene& scene) {
    engine::GameObject* canvasObject = scene.CreateObject("Canvas");
    canvasObject->AddComponent<engine::RectTransform>();
    canvasObject->AddComponent<engine::Canvas>();
    auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;

    AddImage(Stretched("Background", canvasObject), Color::white())->sprite = BackgroundSprite();

    // The bar only shows progress: the player cannot drag it.
    engine::RectTransform* bar = Rect("ProgressBar", canvasObject, {0.5f, 0.15f}, {0.5f, 0.15f}, {720, 28});
    auto* slider = bar->gameObject()->AddComponent<engine::Slider>();
    slider->interactable = false;
    AddImage(Stretched("Background", bar->gameObject()), Color(1, 1, 1, 0.6f));
    engine::RectTransform* fillArea = Stretched("Fill Area", bar->gameObject());
    engine::RectTransform* fill = Stretched("Fill", fillArea->gameObject());
    AddImage(fill, Color(0.98f, 0.55f, 0.35f, 1));
    slider->fillRect = engine::ComponentHandle<engine::RectTransform>(fill);
    slider->SetValueWithoutNotify(0);
}

} // namespace

void LaunchScene::Register() { engine::SceneManager::RegisterScene(kSceneName, &LaunchScene::Build); }

void LaunchScene::Build(engine::Scene& scene) {
    engine::GameObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition({0, 0, -10});
    cameraObject->AddComponent<engine::Camera>()->backgroundColor = Color(0.99f, 0.8f, 0.75f, 1);

    // The canvas comes before the application object: the game's application class drives the
    // launch screen's bar from its creation hook, so the bar must already be there.
    BuildCanvas(scene);

    engine::GameObject* application = scene.CreateObject("_QVLibraryRuna_");
    application->AddComponent<RZApplication>();
    application->AddComponent<FirstSceneOpener>();

    scene.CreateObject("RunaGameLauncher")->AddComponent<RunaGameLauncher>();

    // The first scene's objects are made: from now on the image cache reads image bytes through the
    // resource manager, so every dynamic image of the game can load.
    Loader::InitLoader();
}
