/*
 * Keeps values of any type under string keys, in one global table and two tables per scene name.
 * The engine's load and unload notices make and drop the scene tables. The scene and user methods
 * ask for the active scene's name on each call, so the same key can give another value after a
 * scene change.
 */
#include "shell/DataManager.h"

#include "engine/scene/Scene.h"

DataManager* DataManager::GetInstance() {
    engine::Engine* running = engine::Engine::TryCurrent();
    // A store belongs to the engine whose scene notices it hears; a new engine (a new run, a new test)
    // starts a new store.
    if (!s_Instance || s_Instance->m_engine != running) s_Instance.reset(new DataManager(running));
    return s_Instance.get();
}

DataManager::DataManager(engine::Engine* engine) : m_engine(engine) {
    if (m_engine != nullptr) {
        m_engine->sceneLoaded.Add(this, [this](engine::Scene& scene, engine::LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
        m_engine->sceneUnloaded.Add(this, [this](const std::string& name) { OnSceneUnloaded(name); });
        // Clearing the pointer at shutdown keeps the destructor from unsubscribing from an engine
        // that is going away.
        m_engine->shuttingDown.Add(this, [this] { m_engine = nullptr; });
    }
    // The store may be made after the current scene has loaded; that load notice is past, so its
    // tables are made here.
    const std::string active = ActiveSceneName();
    m_SceneDataDictionary[active];
    m_UserDataDictionary[active];
}

DataManager::~DataManager() {
    if (m_engine == nullptr) return;
    // The subscriptions capture this object and must not outlive it.
    m_engine->sceneLoaded.Remove(this);
    m_engine->sceneUnloaded.Remove(this);
    m_engine->shuttingDown.Remove(this);
}

std::string DataManager::ActiveSceneName() {
    engine::Engine* running = engine::Engine::TryCurrent();
    engine::Scene* scene = running != nullptr ? running->activeScene() : nullptr;
    return scene != nullptr ? scene->name() : std::string();
}

void DataManager::OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode) {
    // Recorded before the early return, because the unload of an additive scene needs it.
    m_loadModes[scene.name()] = mode;
    if (mode != engine::LoadSceneMode::Single) return;
    // Indexing makes a missing table but leaves an existing one filled: values are cleared by an
    // unload, not by a load.
    m_SceneDataDictionary[scene.name()];
    m_UserDataDictionary[scene.name()];
}

void DataManager::OnSceneUnloaded(const std::string& name) {
    auto mode = m_loadModes.find(name);
    // A scene without a recorded mode, such as the one active when the store was made, counts as
    // not additive and loses its tables. The answer is taken before the erase, which invalidates
    // the iterator.
    const bool additive = mode != m_loadModes.end() && mode->second == engine::LoadSceneMode::Additive;
    if (mode != m_loadModes.end()) m_loadModes.erase(mode);
    // An overlay's unloading must not take the page's tables of the same name with it.
    if (additive) return;
    m_SceneDataDictionary.erase(name);
    m_UserDataDictionary.erase(name);
}

DataManager::Table* DataManager::SceneTable() const {
    // Uses find and not indexing, so asking never makes a table. The cast lets the const readers
    // and the removing methods share this lookup.
    auto it = m_SceneDataDictionary.find(ActiveSceneName());
    return it == m_SceneDataDictionary.end() ? nullptr : const_cast<Table*>(&it->second);
}

DataManager::Table* DataManager::UserTable() const {
    auto it = m_UserDataDictionary.find(ActiveSceneName());
    return it == m_UserDataDictionary.end() ? nullptr : const_cast<Table*>(&it->second);
}

bool DataManager::HasTablesFor(const std::string& sceneName) const {
    return m_SceneDataDictionary.count(sceneName) > 0 || m_UserDataDictionary.count(sceneName) > 0;
}

namespace {
std::any Lookup(const DataManager::Table* table, const std::string& key) {
    if (table == nullptr) return {};
    auto it = table->find(key);
    // The value is copied out; replacing the returned any leaves the stored one unchanged.
    return it == table->end() ? std::any() : it->second;
}
} // namespace

void DataManager::SaveGlobleData(const std::string& key, std::any value) { m_GlobleData[key] = std::move(value); }
std::any DataManager::GetGlobleData(const std::string& key) const { return Lookup(&m_GlobleData, key); }
void DataManager::RemoveGlobleData(const std::string& key) { m_GlobleData.erase(key); }
void DataManager::ClearGlobleData() { m_GlobleData.clear(); }
bool DataManager::ContainsGlobleData(const std::string& key) const { return m_GlobleData.count(key) > 0; }

// Indexing makes the table when it is missing, for example while an additive scene is the active
// one.
void DataManager::SaveSceneData(const std::string& key, std::any value) { m_SceneDataDictionary[ActiveSceneName()][key] = std::move(value); }
std::any DataManager::GetSceneData(const std::string& key) const { return Lookup(SceneTable(), key); }
void DataManager::RemoveSceneData(const std::string& key) {
    if (Table* t = SceneTable()) t->erase(key);
}
void DataManager::ClearSceneData() {
    // Empties the table but keeps it, so HasTablesFor still answers true.
    if (Table* t = SceneTable()) t->clear();
}
bool DataManager::ContainsSceneData(const std::string& key) const {
    const Table* t = SceneTable();
    return t != nullptr && t->count(key) > 0;
}

void DataManager::SaveUserData(const std::string& key, std::any value) { m_UserDataDictionary[ActiveSceneName()][key] = std::move(value); }
std::any DataManager::GetUserData(const std::string& key) const { return Lookup(UserTable(), key); }
void DataManager::RemoveUserData(const std::string& key) {
    if (Table* t = UserTable()) t->erase(key);
}
bool DataManager::ContainsUserData(const std::string& key) const {
    const Table* t = UserTable();
    return t != nullptr && t->count(key) > 0;
}
