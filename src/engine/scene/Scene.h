#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/ObjectHandle.h"

namespace engine {

class GameObject;
class Engine;

// A loaded scene: a name and the root objects it owns. Created and unloaded by the engine's scene
// loads; refer to it by SceneHandle beyond the current call. Main thread only.
class Scene {
public:
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    SceneId id() const { return m_id; }
    SceneHandle handle() const { return SceneHandle(m_id); }
    // The scene that holds objects kept across loads.
    bool isKeptScene() const { return m_kept; }

    std::size_t rootCount() const { return m_roots.size(); }
    GameObject* GetRoot(std::size_t index) const { return index < m_roots.size() ? m_roots[index].get() : nullptr; }
    std::vector<GameObject*> rootGameObjects() const;

    // A new active root object in this scene (scene builders use this). The scene owns it.
    GameObject* CreateObject(std::string name, bool active = true);

private:
    friend class Engine;
    friend class GameObject;
    Scene(std::string name, Engine& engine, bool kept);

    Engine* m_engine;
    std::string m_name;
    SceneId m_id;
    bool m_kept = false;
    std::vector<std::unique_ptr<GameObject>> m_roots;
};

} // namespace engine
