#include "content/LocalGameStateInfo.h"

#include "content/ContentJson.h"
#include "engine/core/Log.h"
#include "engine/platform/Folders.h"

namespace {
std::unique_ptr<LocalGameStateInfo>& Slot() {
    static std::unique_ptr<LocalGameStateInfo> instance;
    return instance;
}
} // namespace

std::string LocalGameStateInfo::FilePath() { return (engine::Folders::Persistent() / "localgamestateinfo.json").generic_string(); }

LocalGameStateInfo& LocalGameStateInfo::Instance() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<LocalGameStateInfo>(FromFile(FilePath()));
    return *slot;
}

void LocalGameStateInfo::ResetInstance() { Slot().reset(); }

LocalGameStateInfo LocalGameStateInfo::FromFile(const std::string& path) {
    LocalGameStateInfo info;
    auto json = contentjson::ReadFile(path);
    if (!json) return info;
    if (!json->is_object()) {
        engine::LogError("localgamestateinfo.json is not a JSON object; starting with an empty game list");
        return info;
    }
    auto games = json->find("mLocalGameStateInfo");
    if (games != json->end() && !games->is_null() && !games->is_object()) {
        engine::LogError("localgamestateinfo.json: mLocalGameStateInfo is not an object; starting with an empty game list");
        return info;
    }
    info.m_document = std::move(*json);
    return info;
}

std::vector<std::string> LocalGameStateInfo::GetGameList() const {
    std::vector<std::string> names;
    auto games = m_document.find("mLocalGameStateInfo");
    if (games == m_document.end() || !games->is_object()) return names;
    for (const auto& [name, value] : games->items()) names.push_back(name);
    return names;
}

std::optional<GameStateInfo> LocalGameStateInfo::GetGameStateInfo(const std::string& game) const {
    auto games = m_document.find("mLocalGameStateInfo");
    if (games == m_document.end() || !games->is_object()) return std::nullopt;
    auto it = games->find(game);
    if (it == games->end() || !it->is_object()) return std::nullopt;
    try {
        GameStateInfo info;
        contentjson::Read(*it, "gameName", info.gameName);
        int state = 0;
        contentjson::Read(*it, "gameState", state);
        info.gameState = static_cast<GameState>(state);
        contentjson::Read(*it, "isNewGame", info.isNewGame);
        contentjson::Read(*it, "showName", info.showName);
        contentjson::Read(*it, "version", info.version);
        return info;
    } catch (const std::exception& e) {
        engine::LogError("localgamestateinfo.json, game " + game + ": " + e.what());
        return std::nullopt;
    }
}
