#include "engine/scene/Scene.h"

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(m_roots.size());
    for (auto& r : m_roots) out.push_back(r.get());
    return out;
}

GameObject* Scene::CreateObject(std::string name, bool active) {
    return GameObject::CreateInScene(*this, std::move(name), active);
}

} // namespace engine
