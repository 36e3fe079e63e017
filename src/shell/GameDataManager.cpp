/*
 * Answers questions about game progress by reading single keys of the shared preferences, and
 * records progress by writing them. Keys for a pet or a game join a fixed prefix with its name, so
 * a getter and its setter must spell the prefix alike. Two operations combine several values:
 * UnlockGame writes an ownership flag and a new flag, and CanUnlockP004 checks table rows against
 * the grown-up flags.
 */
#include "shell/GameDataManager.h"

#include "engine/prefs/Prefs.h"
#include "shell/GameUtil.h"
#include "tables/PetConfigWrap.h"

namespace {

engine::Prefs& P() { return engine::Prefs::Shared(); }
// A key that was never written reads as 0 and so as false.
bool Flag(const std::string& key) { return P().GetInt(key, 0) == 1; }
// The value is set before the save, so the checkpoint includes it. With flush false it waits for a
// later save.
void Store(const std::string& key, int value, bool flush) {
    P().SetInt(key, value);
    if (flush) P().Save();
}
void StoreText(const std::string& key, const std::string& value, bool flush) {
    P().SetString(key, value);
    if (flush) P().Save();
}

} // namespace

// Until a number is stored the player has MAX_HEART hearts; reading does not write that default
// back.
int GameDataManager::GetHeartNumber() { return P().GetInt("GameHeartNumber", MAX_HEART); }
void GameDataManager::SetHeatNumber(int number) { Store("GameHeartNumber", number, true); }

bool GameDataManager::IsOwnPet(const std::string& petKey) { return Flag("IsOwnPet_" + petKey); }
// The caller decides on the save, so several pets can be granted with one checkpoint at the last.
void GameDataManager::SetOwnPet(const std::string& petKey, bool flush) { Store("IsOwnPet_" + petKey, 1, flush); }
bool GameDataManager::IsPetGrowUp(const std::string& petKey) { return Flag("IsPetGrowUp_" + petKey); }
void GameDataManager::SetPetGrowUp(const std::string& petKey) { Store("IsPetGrowUp_" + petKey, 1, true); }
bool GameDataManager::IsBornFromEgg(const std::string& petKey) { return Flag("IsBornFromEgg_" + petKey); }
void GameDataManager::SetIsBornFromEgg(const std::string& petKey) { Store("IsBornFromEgg_" + petKey, 1, true); }
int GameDataManager::GetPetGrowCount() { return P().GetInt("_PetGrowCount_", 0); }
// Adds one on every call, and SetPetGrowUp does not call it, so the caller must count each pet
// once.
void GameDataManager::AddPetGrowCount() { Store("_PetGrowCount_", GetPetGrowCount() + 1, true); }
bool GameDataManager::IsFirstPetGrow() { return IsPetGrowUp("pet001"); }

bool GameDataManager::CanPlayGame(const std::string& gameName) { return Flag("IsOwnGame_" + gameName); }
void GameDataManager::UnlockGame(const std::string& gameName) {
    // Without the second check, unlocking an owned game again would bring back a new mark that had
    // been cleared.
    if (gameName.empty() || CanPlayGame(gameName)) return;
    Store("IsOwnGame_" + gameName, 1, true);
    SetGetNewGame(gameName, true);
}
bool GameDataManager::IsNewGame(const std::string& gameName) { return Flag("new_game_" + gameName); }
void GameDataManager::SetGetNewGame(const std::string& gameName, bool isNew) { Store("new_game_" + gameName, isNew ? 1 : 0, true); }

std::string GameDataManager::getRunPageName() { return P().GetString("curRunGameName", ""); }
void GameDataManager::setRunPageName(const std::string& name) { StoreText("curRunGameName", name, false); }

bool GameDataManager::CanUnlockP004() { return CanUnlockP004(PetConfigWrap::Dic()); }

bool GameDataManager::CanUnlockP004(const PetConfig::Group& rows) {
    const std::string name = GameUtil::GetPageName(PageNumber::P004);
    // Before the first page fills the page map the name is empty, and rows without a game must not count.
    if (name.empty()) return false;
    int count = 0;
    for (const PetConfig& row : rows) {
        if (row.npc_type == "false") continue;
        // Rows of type 1 count at once, others only when grown up. With one row of type 1 and one
        // of type 2 for this page, the count is 1 until the second pet grows up, then 2.
        if (row.type != 1 && !IsPetGrowUp(row.key)) continue;
        if (row.game == name) ++count;
    }
    // A third matching row makes this false again.
    return count == 2;
}

bool GameDataManager::P004GetNewTrophy() { return Flag("P004GetNewTrophy"); }
void GameDataManager::SetP004GetNewTrophy(bool getNew) { Store("P004GetNewTrophy", getNew ? 1 : 0, true); }
int GameDataManager::GetP004TrophyIndex() { return P().GetInt("P004TrophyIndex", 0); }
void GameDataManager::SetP004TrophyIndex(int index) { Store("P004TrophyIndex", index, true); }
int GameDataManager::GetShowStarPetItemIndex() { return P().GetInt("ShowStarPetItemIndex", 1); }
// The index starts at 1, so the first call stores 2. No upper limit is applied here; readers must
// handle an index past their items.
void GameDataManager::AddShowStarPetItemIndex() { Store("ShowStarPetItemIndex", GetShowStarPetItemIndex() + 1, true); }
int GameDataManager::GetShowStarHumanItemIndex() { return P().GetInt("ShowStarHumanItemIndex", 1); }
void GameDataManager::AddShowStarHumanItemIndex() { Store("ShowStarHumanItemIndex", GetShowStarHumanItemIndex() + 1, true); }
bool GameDataManager::IsGetNewItemFromDressGameEnd() { return Flag("GetNewItemFromDressGameEnd"); }
void GameDataManager::SetGetNewItemFromDressGameEnd(bool isGet) { Store("GetNewItemFromDressGameEnd", isGet ? 1 : 0, true); }
std::string GameDataManager::GetNewItemPath() { return P().GetString("GetNewItemPath", ""); }
// Path, name and the flag above are separate keys: setting one leaves the others unchanged.
void GameDataManager::SetNewItemPath(const std::string& path) { StoreText("GetNewItemPath", path, true); }
std::string GameDataManager::GetNewItemName() { return P().GetString("GetNewItemName", ""); }
void GameDataManager::SetNewItemName(const std::string& name) { StoreText("GetNewItemName", name, true); }
