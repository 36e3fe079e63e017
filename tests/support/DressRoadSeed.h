#pragma once
// The player the dress-up and hat roads start from, as an earlier play would have left the data folder: a
// grown pet (pet001) and a grown girl (tovra001) in the room, both dress stations won, the games open, the hat page owned (the basketball not) and 100 hearts. The in-process road writes
// the save pairs through the game's save store, the roads through the runner as the save file an outside
// tool would write; both write the preferences here. Header only.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/NumberText.h"
#include "engine/prefs/Prefs.h"

namespace testsupport {

struct DressRoadSeed {
    static constexpr int kHearts = 100;

    // The stored preferences' flags that are 1.
    static std::vector<std::string> Flags() {
        return {"IsPetGrowUp_pet001", "IsOwnPet_pet001", "IsPetGrowUp_tovra001", "IsOwnPet_tovra001", "IsOwnGame_p003_hatdiy"};
    }

    // The save pairs, in the order the in-process road stores them.
    static std::vector<std::pair<std::string, std::string>> SavedPairs() {
        // The room keeps a character's height as its depth over the floor's ratio.
        constexpr float kDepthRatio = 2.7475f;
        return {{"pet001", "3"},
                {"pet001Number", "0"},
                {"pet001x", "12.00"},
                {"pet001y", engine::NumberText::Fixed(-4.0f / kDepthRatio, 2)},
                {"pet001z", "-4.00"},
                {"AnimalId", "1"},
                {"animalId 0_first_time_appear", "1"},
                {"tovra001", "3"},
                {"tovra001Number", "0"},
                {"tovra001x", "2.00"},
                {"tovra001y", engine::NumberText::Fixed(-4.0f / kDepthRatio, 2)},
                {"tovra001z", "-4.00"},
                {"TovraId", "1"},
                {"tovraId 0_first_time_appear", "1"},
                {"IsGetPetDress", "1"},
                {"IsGetTovraDress", "1"},
                {"GamesUnlocked", "1"}};
    }

    static void WritePrefs(engine::Prefs& prefs) {
        for (const std::string& key : Flags()) prefs.SetInt(key, 1);
        prefs.SetInt("GameHeartNumber", kHearts);
        prefs.Save();
    }

    // The save file as plain JSON ({"pairs": [{"k": .., "v": ..}]}), for a folder no game has opened yet.
    static void WriteSaveFile(const std::filesystem::path& file) {
        nlohmann::json pairs = nlohmann::json::array();
        for (const auto& [key, value] : SavedPairs()) pairs.push_back({{"k", key}, {"v", value}});
        std::ofstream(file) << nlohmann::json{{"pairs", pairs}}.dump(1, '\t');
    }
};

} // namespace testsupport
