#pragma once
// Values that live as long as a scene: one global table for the run and, per scene name, a table of
// scene data and one of user data. A scene's tables are made when it loads in single mode and dropped
// when it unloads, so nothing stored for a page outlives it; additive overlays (the loading scene) get
// none and drop none. Nothing here is written to disk. Main thread only.
#include <any>
#include <map>
#include <memory>
#include <string>

#include "engine/scene/Engine.h"

class DataManager {
public:
    using Table = std::map<std::string, std::any>;

    // The store, made on first use; subscribed to the running engine's scene notices.
    static DataManager* GetInstance();
    static DataManager* instance() { return GetInstance(); }
    ~DataManager();

    void SaveGlobleData(const std::string& key, std::any value);
    // None (an empty any) when absent.
    std::any GetGlobleData(const std::string& key) const;
    void RemoveGlobleData(const std::string& key);
    void ClearGlobleData();
    bool ContainsGlobleData(const std::string& key) const;

    // The active scene's scene data. Save makes the table when missing; the others answer none, false or
    // nothing when it is missing.
    void SaveSceneData(const std::string& key, std::any value);
    std::any GetSceneData(const std::string& key) const;
    void RemoveSceneData(const std::string& key);
    void ClearSceneData();
    bool ContainsSceneData(const std::string& key) const;

    // The active scene's user data, the same way.
    void SaveUserData(const std::string& key, std::any value);
    std::any GetUserData(const std::string& key) const;
    void RemoveUserData(const std::string& key);
    bool ContainsUserData(const std::string& key) const;

    // Scenes that have tables (tests).
    bool HasTablesFor(const std::string& sceneName) const;

private:
    explicit DataManager(engine::Engine* engine);
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    void OnSceneUnloaded(const std::string& name);
    static std::string ActiveSceneName();
    Table* SceneTable() const;
    Table* UserTable() const;

    static inline std::unique_ptr<DataManager> s_Instance;
    engine::Engine* m_engine = nullptr;
    Table m_GlobleData;
    std::map<std::string, Table> m_SceneDataDictionary;
    std::map<std::string, Table> m_UserDataDictionary;
    // How each loaded scene came in: the unload notice carries only the name.
    std::map<std::string, engine::LoadSceneMode> m_loadModes;
};
