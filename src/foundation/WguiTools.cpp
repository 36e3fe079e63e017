/*
 * Sets up the UI root and builds image widgets in code. SetUI adds what the root lacks, leaves a
 * camera or scaler it already has as configured, and stores canvas and camera in the static
 * handles that UICamera and GetUIRootSrc read. AddButton and AddSprite work only on the objects
 * they are given, so they do not depend on SetUI having run.
 */
#include "foundation/WguiTools.h"

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/RunaHelper.h"

void WguiTools::SetUI(engine::GameObject* root) {
    if (root == nullptr) {
        engine::LogWarning("警告！ UI Root没找到！！！ 将会自动创建");
        root = RunaHelper::InstantiatePrefab(GameConfigPath::UIROOT);
        if (root == nullptr) return; // the resources logged the missing template
    }
    // These canvas settings are applied on every call, even to a canvas the root already had.
    engine::Canvas* canvas = root->GetOrAddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->pixelPerfect = false;
    uiRoot = canvas;

    engine::Camera* camera = root->GetComponentInChildren<engine::Camera>(true);
    if (camera == nullptr) {
        engine::GameObject* holder = engine::GameObject::Create("UI Camra", root);
        holder->transform()->SetLocalRotation(engine::Quaternion::identity());
        holder->transform()->SetLocalScale({1, 1, 1});
        holder->transform()->SetLocalPosition({0, 0, -100});
        camera = holder->AddComponent<engine::Camera>();
        const int uiLayer = engine::LayerMask::NameToLayer("UI");
        // The mask holds one bit per layer: index 5 gives 1 << 5 = 32. A negative index cannot be
        // shifted by (undefined behaviour), so the mask then becomes 0 and selects no layer.
        camera->cullingMask = uiLayer >= 0 ? (1u << uiLayer) : 0u;
        camera->depth = float(GameConfigPath::UICAMERADEPTH);
        camera->clearFlags = engine::CameraClearFlags::Depth;
        camera->orthographic = true;
        camera->orthographicSize = 5;
        camera->nearClipPlane = 0.1f;
        camera->farClipPlane = 500;
    }
    uiCamera = camera;

    if (root->GetComponent<engine::CanvasScaler>() == nullptr) {
        auto* scaler = root->AddComponent<engine::CanvasScaler>();
        scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->scaleFactor = 1;
        scaler->referencePixelsPerUnit = 100;
        scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
        scaler->matchWidthOrHeight = 0.5f;
    }
    engine::GameObject::DontDestroyOnLoad(root);
}

engine::GameObject* WguiTools::AddButton(engine::GameObject* parent, const std::shared_ptr<engine::Sprite>& sprite,
                                         std::function<void()> click) {
    if (parent == nullptr) return nullptr;
    // Built inactive, so its hooks run once, with the picture in place.
    engine::GameObject* go = engine::GameObject::Create(sprite ? sprite->name() : std::string("GameObject"), parent, false);
    go->AddComponent<engine::RectTransform>();
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = sprite;
    // The native size comes from the sprite, so without one the rectangle is left alone.
    if (sprite) image->SetNativeSize();
    auto* button = go->AddComponent<engine::Button>();
    go->SetActive(true);
    // An empty function is not registered, because calling one would throw std::bad_function_call.
    if (click) button->onClick.AddListener(std::move(click));
    return go;
}

engine::Image* WguiTools::AddSprite(engine::GameObject* go, const std::shared_ptr<engine::Sprite>& sprite, int) {
    if (go == nullptr) return nullptr;
    auto* image = go->AddComponent<engine::Image>();
    // Without a sprite the image is still added and returned, and the object keeps its name.
    if (sprite) {
        go->SetName(sprite->name());
        image->sprite = sprite;
        image->SetNativeSize();
    }
    return image;
}
