#pragma once
// The device's record of every known game and of the downloaded banners, "localgamestateinfo.json" in
// the persistent folder. Only the reading side is here so far: the list of known games, which the
// package launch needs to clear each game's cached files. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "engine/json/Json.h"

enum class GameState : int { NotInstall = 0, CanUpdate = 1, Latest = 2 };

struct GameStateInfo {
    std::string gameName;
    GameState gameState = GameState::NotInstall;
    bool isNewGame = false;
    std::string showName;
    std::int64_t version = 0;
};

class LocalGameStateInfo {
public:
    static std::string FilePath(); // persistent folder + "/localgamestateinfo.json"

    // The record, loaded on first use; a missing, empty or unreadable file gives an empty record.
    static LocalGameStateInfo& Instance();
    static LocalGameStateInfo& Load() { return Instance(); }
    // Forgets the loaded record so the next Instance() reads the file again (tests, a moved folder).
    static void ResetInstance();
    // A record read from a file, or an empty one.
    static LocalGameStateInfo FromFile(const std::string& path);

    // Game names in the file's order.
    std::vector<std::string> GetGameList() const;
    std::optional<GameStateInfo> GetGameStateInfo(const std::string& game) const;

private:
    engine::Json m_document = engine::Json::object(); // kept whole so members not modelled here survive
};
