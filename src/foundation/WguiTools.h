#pragma once
// Building a UI root with its camera, and small widget makers. Main thread.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/ui/Canvas.h"

namespace engine {
class Camera;
class Image;
class Sprite;
}

struct GameConfigPath {
    static constexpr const char* UIROOT = "UI/UI Root";
    static inline int UICAMERADEPTH = 1;
};

class WguiTools {
public:
    static inline engine::ComponentHandle<engine::Camera> uiCamera;
    static inline engine::ComponentHandle<engine::Canvas> uiRoot;

    // Makes `root` (or, when none, a copy of the template "UI/UI Root", with a warning) the UI root: a
    // camera-space canvas without pixel snapping, its first camera (a UI-only camera "UI Camra" is made
    // when it has none) and a screen-size scaler when it lacks one; kept across scene loads.
    static void SetUI(engine::GameObject* root);
    // A new child of `parent` named after the sprite, showing it at its native size as a button that
    // calls `click` (when given). The parent owns it; none without a parent.
    static engine::GameObject* AddButton(engine::GameObject* parent, const std::shared_ptr<engine::Sprite>& sprite,
                                         std::function<void()> click);
    // A UI image on `go` showing the sprite at its native size; `go` takes the sprite's name. `depth`
    // is not used. Owned by `go`.
    static engine::Image* AddSprite(engine::GameObject* go, const std::shared_ptr<engine::Sprite>& sprite, int depth);

    static engine::Camera* UICamera() { return uiCamera.Get(); }
    template <class T>
    static T* GetUIRootSrc() {
        engine::Canvas* root = uiRoot.Get();
        return root ? root->gameObject()->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* FindInParents(engine::GameObject*) {
        return nullptr;
    }
    static void Broadcast(const std::string&, const std::string&) {}
};
