#pragma once
// The player the room roads start from: the first pet has grown and stands in the room (no first egg),
// and the game was installed two days before `now`; `extraPrefs` adds stored preferences of the road's
// own. Written into the road's persistent folder before its first stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "shell/SavedData.h"

namespace paneltest {

inline void SeedGrownPetPlayer(const std::filesystem::path& persistent, const engine::DateTime& now,
                               const std::map<std::string, int>& extraPrefs = {}) {
    std::filesystem::create_directories(persistent);
    auto prefs = engine::Prefs::OpenFile(persistent / engine::Prefs::kFileName);
    ASSERT_TRUE(prefs);
    prefs->SetInt("IsPetGrowUp_pet001", 1);
    prefs->SetString("_install_time_", now.AddDays(-2).ToText(engine::DateFormat::DateTimeSeconds));
    for (const auto& [key, value] : extraPrefs) prefs->SetInt(key, value);
    prefs->Save();
    // The grown first pet itself, so the room opens as it does for this player (no first egg).
    engine::Folders::SetPersistent(persistent);
    SavedData::ResetForTests();
    for (const auto& [key, value] : {std::pair{"pet001", "3"}, {"pet001Number", "0"}, {"pet001x", "0.00"}, {"pet001y", "-1.46"}, {"pet001z", "-4.00"}, {"AnimalId", "1"}})
        SavedData::SetString(key, value);
    SavedData::Save();
    SavedData::ResetForTests();
    engine::Folders::ResetToDefaults();
}

} // namespace paneltest
