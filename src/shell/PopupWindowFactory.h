#pragma once
// Makes popup windows from their templates under "PopupUI": hidden, at scale 0, not yet shown. A window
// type is known by its bare name; a window made without a path takes the template registered for its
// type. A type without a row, a missing template or a template without the window component logs and
// answers none (callers test for none). Main thread only.
#include <map>
#include <string>

#include "engine/scene/GameObject.h"
#include "shell/PopupWindowBase.h"

class PopupWindowFactory {
public:
    static PopupWindowFactory& Instance();

    // T names its type with `static constexpr const char* kWindowType`.
    template <class T>
    static T* Create(const std::string& path = {}) {
        engine::GameObject* go = Instance().Make(T::kWindowType, path);
        if (go == nullptr) return nullptr;
        T* window = go->GetComponent<T>();
        if (window == nullptr) Instance().Reject(go, T::kWindowType);
        return window;
    }

    // The registered template of a type; "" for none.
    std::string PathOf(const std::string& typeName) const;
    const std::map<std::string, std::string>& prefabMap() const { return _prefabMap; }

private:
    PopupWindowFactory();
    void Register();
    engine::GameObject* Make(const std::string& typeName, const std::string& path);
    void Reject(engine::GameObject* go, const std::string& typeName);

    std::map<std::string, std::string> _prefabMap;
};
