/*
 * Turns a window type's name into a template path, loads that template and hands back an inactive
 * object; Create in the header then looks for the window component and calls Reject if there is
 * none. Showing it is left to the caller.
 */
#include "shell/PopupWindowFactory.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "shell/GameUtil.h"

PopupWindowFactory& PopupWindowFactory::Instance() {
    static PopupWindowFactory instance;
    return instance;
}

PopupWindowFactory::PopupWindowFactory() { Register(); }

void PopupWindowFactory::Register() {
    // Each key must equal the kWindowType of its window class, as Create looks the path up by that
    // string.
    _prefabMap = {
        {"GameWin", "Prefab/UI/PopUpWin"},
        {"GameLose", "Prefab/UI/PopUpLose"},
        {"EggShop", "Prefab/UI/Illustrations"},
        {"ChooseGame", "Prefab/UI/game_window"},
        {"zerogift", "Prefab/UI/zerogift"},
        {"CheatSystem", "Prefab/CheatSystem"},
        {"itemtip", "Prefab/UI/itemtip"},
        {"GoHatdiyTip", "Prefab/UI/go_hatdiy"},
    };
}

std::string PopupWindowFactory::PathOf(const std::string& typeName) const {
    auto it = _prefabMap.find(typeName);
    return it == _prefabMap.end() ? std::string() : it->second;
}

engine::GameObject* PopupWindowFactory::Make(const std::string& typeName, const std::string& path) {
    // A path given by the caller wins over the registered one, so a type without a row can still
    // be made.
    const std::string templatePath = path.empty() ? PathOf(typeName) : path;
    if (templatePath.empty()) {
        engine::LogError("PopupWindowFactory: no template registered for " + typeName);
        return nullptr;
    }
    engine::GameObject* go = GameUtil::InstantiateDump(templatePath, engine::GameObject::Find("PopupUI"));
    if (go == nullptr) {
        engine::LogError("PopupWindowFactory: cannot load " + templatePath + " for " + typeName);
        return nullptr;
    }
    go->transform()->SetLocalPosition({0, 0, 0});
    go->transform()->SetLocalScale({0, 0, 0});
    // With stretched anchors, a size delta of zero makes the window fill its parent.
    if (auto* rect = go->GetComponent<engine::RectTransform>()) rect->SetSizeDelta({0, 0});
    go->SetActive(false);
    return go;
}

void PopupWindowFactory::Reject(engine::GameObject* go, const std::string& typeName) {
    engine::LogError("PopupWindowFactory: the template of " + typeName + " has no such window");
    engine::GameObject::DestroyImmediate(go);
}
