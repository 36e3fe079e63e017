#pragma once
// The game's progress flags and small counters in the stored preferences: hearts, owned, grown and
// egg-born pets, unlocked and new mini games, the page that runs, basketball trophies and the item won
// at the end of the dress-up game. Every operation reads or writes one preference at once (no cache);
// most setters also checkpoint the store (Prefs::Save). A flag is set only when it holds exactly 1.
// Main thread.
#include <string>

#include "tables/PetConfig.h"

class GameDataManager {
public:
    static inline int MAX_HEART = 9999;

    static int GetHeartNumber();
    // Stored unchanged: the HUD clamps before it calls this.
    static void SetHeatNumber(int number);

    static bool IsOwnPet(const std::string& petKey);
    static void SetOwnPet(const std::string& petKey, bool flush);
    static bool IsPetGrowUp(const std::string& petKey);
    static void SetPetGrowUp(const std::string& petKey);
    static bool IsBornFromEgg(const std::string& petKey);
    static void SetIsBornFromEgg(const std::string& petKey);
    static int GetPetGrowCount();
    static void AddPetGrowCount();
    static bool IsFirstPetGrow();

    static bool CanPlayGame(const std::string& gameName);
    // Nothing for an empty name or a game already unlocked; else unlocks it and marks it new.
    static void UnlockGame(const std::string& gameName);
    static bool IsNewGame(const std::string& gameName);
    static void SetGetNewGame(const std::string& gameName, bool isNew);

    static std::string getRunPageName();
    static void setRunPageName(const std::string& name);

    // Whether the basketball game can be unlocked: exactly two rows of the current pet table that are
    // not NPCs, are free or grown up, and belong to the basketball page.
    static bool CanUnlockP004();
    // The same count over any rows (the pet table of the current group in the game).
    static bool CanUnlockP004(const PetConfig::Group& rows);

    static bool P004GetNewTrophy();
    static void SetP004GetNewTrophy(bool getNew);
    static int GetP004TrophyIndex();
    static void SetP004TrophyIndex(int index);
    static int GetShowStarPetItemIndex();
    static void AddShowStarPetItemIndex();
    static int GetShowStarHumanItemIndex();
    static void AddShowStarHumanItemIndex();
    static bool IsGetNewItemFromDressGameEnd();
    static void SetGetNewItemFromDressGameEnd(bool isGet);
    static std::string GetNewItemPath();
    static void SetNewItemPath(const std::string& path);
    static std::string GetNewItemName();
    static void SetNewItemName(const std::string& name);
};
