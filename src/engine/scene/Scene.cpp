/*
 * Root objects stay owned by the scene: callers get a fresh list of borrowed pointers, and object
 * creation is passed to GameObject with this scene as its target.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {

Scene::Scene(std::string name, Engine& engine, bool kept) : m_engine(&engine), m_name(std::move(name)), m_kept(kept) {}

// Defined here, where GameObject is a complete type, because destroying the owned roots needs its
// full definition.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::rootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(m_roots.size());
    for (auto& r : m_roots) out.push_back(r.get());
    return out;
}

GameObject* Scene::CreateObject(std::string name, bool active) {
    return GameObject::CreateInScene(*this, std::move(name), active);
}

} // namespace engine
