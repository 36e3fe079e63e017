/*
 * Checks the persistent flags: the key and value each writer stores, whether it also flushes, what
 * unset keys read as, and when the basketball game may be unlocked. Two stores are involved. The
 * preferences are inspected through prefs(), with prefSaves counting their flushes; SavedData is
 * written out with Save and read again after Relaunch. The last test also depends on page names
 * held in static state, so it checks the unfilled case before filling them, then runs the rule on
 * the shipped pet table and on small tables built in memory.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ShellFixture.h"
#include "engine/platform/Files.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "shell/PBase.h"
#include "shell/YQDataMangager.h"
#include "tables/JumpGiftConfig.h"
#include "tables/PetConfigWrap.h"
#include "tables/RecordTable.h"

namespace {

class FlagsTest : public shelltest::ShellFixture {};

// Runs as one table on one store, so each case needs a key that no other case writes; the counters
// would otherwise start from a changed value.
TEST_F(FlagsTest, EveryWriterStoresItsKeyAndFlushesAsItShould) {
    struct Case {
        const char* what;
        std::function<void()> op;
        const char* key;
        std::string stored; // the value read back as text ("" for a text value)
        // Whether the call must flush the preferences itself. A false entry is a requirement too:
        // the case fails if a flush happens.
        bool flush;
    };
    // The Add cases show the starting value as well: the two ShowStar indexes read 1 when unset,
    // so one call stores 2, while the other counters go from 0 to 1.
    const Case cases[] = {
        {"SetHeatNumber", [] { GameDataManager::SetHeatNumber(20000); }, "GameHeartNumber", "20000", true},
        {"SetOwnPet flush", [] { GameDataManager::SetOwnPet("pet003", true); }, "IsOwnPet_pet003", "1", true},
        {"SetOwnPet no flush", [] { GameDataManager::SetOwnPet("pet004", false); }, "IsOwnPet_pet004", "1", false},
        {"SetPetGrowUp", [] { GameDataManager::SetPetGrowUp("pet005"); }, "IsPetGrowUp_pet005", "1", true},
        {"SetIsBornFromEgg", [] { GameDataManager::SetIsBornFromEgg("pet006"); }, "IsBornFromEgg_pet006", "1", true},
        {"AddPetGrowCount", [] { GameDataManager::AddPetGrowCount(); }, "_PetGrowCount_", "1", true},
        {"UnlockGame", [] { GameDataManager::UnlockGame("p002_jump"); }, "IsOwnGame_p002_jump", "1", true},
        {"SetGetNewGame", [] { GameDataManager::SetGetNewGame("p003_hatdiy", false); }, "new_game_p003_hatdiy", "0", true},
        {"setRunPageName", [] { GameDataManager::setRunPageName("p001_dress"); }, "curRunGameName", "p001_dress", false},
        {"SetP004GetNewTrophy", [] { GameDataManager::SetP004GetNewTrophy(true); }, "P004GetNewTrophy", "1", true},
        {"SetP004TrophyIndex", [] { GameDataManager::SetP004TrophyIndex(4); }, "P004TrophyIndex", "4", true},
        {"AddShowStarPetItemIndex", [] { GameDataManager::AddShowStarPetItemIndex(); }, "ShowStarPetItemIndex", "2", true},
        {"AddShowStarHumanItemIndex", [] { GameDataManager::AddShowStarHumanItemIndex(); }, "ShowStarHumanItemIndex", "2", true},
        {"SetGetNewItemFromDressGameEnd", [] { GameDataManager::SetGetNewItemFromDressGameEnd(true); }, "GetNewItemFromDressGameEnd", "1", true},
        {"SetNewItemPath", [] { GameDataManager::SetNewItemPath("UI/Items/hat_3"); }, "GetNewItemPath", "UI/Items/hat_3", true},
        {"SetNewItemName", [] { GameDataManager::SetNewItemName("hat_3"); }, "GetNewItemName", "hat_3", true},
        {"AddItemCount", [] { YQDataMangager::AddItemCount(); }, "Get_Item_Count", "1", false},
        {"SetGetNewItem", [] { YQDataMangager::SetGetNewItem(1); }, "Is_Get_New_Item", "1", false},
        {"SetNewEggTip", [] { YQDataMangager::SetNewEggTip(); }, "Is_New_Egg_Tip", "0", false},
        {"SetNewBornTip", [] { YQDataMangager::SetNewBornTip(); }, "Is_New_Born_Tip", "0", false},
        {"SetNewBornTipCompleteBQ", [] { YQDataMangager::SetNewBornTipCompleteBQ(); }, "Is_New_Born_Tip_BQ", "1", false},
        {"SetNewBornParticlesTip", [] { YQDataMangager::SetNewBornParticlesTip(); }, "Is_New_Born_Particles_Tip", "0", false},
        {"SetNewFoodTip", [] { YQDataMangager::SetNewFoodTip(); }, "Is_New_Food_Tip", "0", false},
        {"SetGrowTip", [] { YQDataMangager::SetGrowTip(); }, "Is_Grow_Tip", "0", false},
        {"AddSignDays", [] { YQDataMangager::AddSignDays(); }, "Get_Sign_Days", "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // prefSaves keeps running through the whole table, so only its growth during this one call
        // counts.
        const int savesBefore = prefSaves;
        c.op();
        const std::string asText = prefs().GetString(c.key, "");
        // Text is tried first. SetNewItemName gives "hat_3" directly, while SetHeatNumber yields
        // no text and is read as the integer 20000. A key that was never written comes out as
        // "-99", which matches no expected value.
        const std::string stored = asText.empty() ? std::to_string(prefs().GetInt(c.key, -99)) : asText;
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(prefSaves > savesBefore, c.flush);
    }
}

TEST_F(FlagsTest, AFreshInstallReadsFullHeartsAndEveryTipOnce) {
    EXPECT_EQ(GameDataManager::GetHeartNumber(), 9999);
    EXPECT_EQ(GameDataManager::getRunPageName(), "");
    // This index counts from 1, not 0.
    EXPECT_EQ(GameDataManager::GetShowStarPetItemIndex(), 1);
    // The tip flags are reversed: an unset key means the tip is still due, and its setter stores
    // 0. The two flags expected false below read an unset key as not yet reached.
    EXPECT_TRUE(YQDataMangager::IsNewEggTip());
    EXPECT_TRUE(YQDataMangager::IsNewBornTip());
    EXPECT_TRUE(YQDataMangager::IsNewBornParticlesTip());
    EXPECT_TRUE(YQDataMangager::IsNewFoodTip());
    EXPECT_TRUE(YQDataMangager::IsGrowTip());
    EXPECT_FALSE(YQDataMangager::IsNewBornTipCompleteBQ());
    EXPECT_FALSE(YQDataMangager::IsGetNewItem());
    // 9999 is only the value for an unset key, not a ceiling: a larger number comes back
    // unchanged.
    GameDataManager::SetHeatNumber(20000);
    EXPECT_EQ(GameDataManager::GetHeartNumber(), 20000);
    YQDataMangager::SetNewFoodTip();
    EXPECT_FALSE(YQDataMangager::IsNewFoodTip());
}

TEST_F(FlagsTest, OnlyAStoredOneSetsAFlag) {
    prefs().SetInt("IsOwnPet_pet002", 2);
    prefs().SetInt("IsOwnGame_p004_basketball", 2);
    // An unset egg tip reads true, so this shows that a stored 2 is compared with 1 rather than
    // taken as non-zero or replaced by the default.
    prefs().SetInt("Is_New_Egg_Tip", 2);
    EXPECT_FALSE(GameDataManager::IsOwnPet("pet002"));
    EXPECT_FALSE(GameDataManager::CanPlayGame("p004_basketball"));
    EXPECT_FALSE(YQDataMangager::IsNewEggTip());
    // The same rule holds for a flag kept in SavedData instead of the preferences.
    SavedData::SetInt("MatchingMachine", 2);
    EXPECT_FALSE(YQDataMangager::IsGetMatchingMachine());
}

TEST_F(FlagsTest, UnlockingAGameOnceSetsBothFlagsAndAgainChangesNothing) {
    GameDataManager::UnlockGame("");
    EXPECT_FALSE(prefs().HasKey("IsOwnGame_"));
    EXPECT_EQ(prefSaves, 0);
    GameDataManager::UnlockGame("p002_jump");
    EXPECT_TRUE(GameDataManager::CanPlayGame("p002_jump"));
    EXPECT_TRUE(GameDataManager::IsNewGame("p002_jump"));
    // Clears the new mark by hand, so that a second unlock that set it again would show.
    GameDataManager::SetGetNewGame("p002_jump", false);
    // Taken after the clearing call, which flushes too, so that only the repeated unlock is
    // measured.
    const int saves = prefSaves;
    GameDataManager::UnlockGame("p002_jump");
    EXPECT_FALSE(GameDataManager::IsNewGame("p002_jump")); // the second unlock did not mark it new again
    EXPECT_EQ(prefSaves, saves);
}

TEST_F(FlagsTest, WonItemsStopAtTheJumperGiftTable) {
    // The cap comes from the table's size, so this pins the 13 that the result below relies on. If
    // rows are added or removed, both numbers must change.
    ASSERT_EQ(JumpGiftConfig::Dic().size(), 13u);
    // Twenty calls against 13 rows: the last seven must leave the count alone.
    for (int i = 0; i < 20; ++i) YQDataMangager::AddItemCount();
    EXPECT_EQ(YQDataMangager::GetItemCount(), 13);
}

TEST_F(FlagsTest, SaveStoreFlagsFollowTheSaveFile) {
    YQDataMangager::SetTovraTutorialMode(1);
    YQDataMangager::SetMatchingMachine(1);
    YQDataMangager::SetPetDress(1);
    YQDataMangager::SetTovraDress(1);
    YQDataMangager::SetTutorialShowMilkBottle(1);
    // Goes to the preferences, unlike the five setters above, and so serves as the contrast once
    // the save file is cleared.
    YQDataMangager::SetNewEggTip();
    // Written out before Relaunch, so the checks after it read what the file holds, not what was
    // left in memory.
    SavedData::Save();
    Relaunch();
    EXPECT_TRUE(YQDataMangager::IsTovraTutorialMode());
    EXPECT_TRUE(YQDataMangager::IsGetMatchingMachine());
    EXPECT_TRUE(YQDataMangager::IsGetPetDress());
    EXPECT_TRUE(YQDataMangager::IsGetTovraDress());
    EXPECT_TRUE(YQDataMangager::IsTutorialShowMilkBottle());
    // A reset save file takes the room's flags with it; the preference tips stay cleared.
    SavedData::Clear();
    Relaunch();
    EXPECT_FALSE(YQDataMangager::IsTovraTutorialMode());
    EXPECT_FALSE(YQDataMangager::IsGetMatchingMachine());
    EXPECT_FALSE(YQDataMangager::IsGetPetDress());
    EXPECT_FALSE(YQDataMangager::IsGetTovraDress());
    EXPECT_FALSE(YQDataMangager::IsTutorialShowMilkBottle());
    // An unset tip would read true, so false here proves that its preference outlived the clearing
    // of the save file.
    EXPECT_FALSE(YQDataMangager::IsNewEggTip());
}

// Rows for the basketball rule: key, type, game, npc_type.
const PetConfig::Group& MakeRows(std::initializer_list<std::tuple<const char*, int, const char*, const char*>> rows) {
    // Owns the maps for the rest of the run, because callers hold a reference into them. The
    // unique_ptr keeps each map at a fixed address when the vector grows, so rows from an earlier
    // call stay valid after a later one.
    static std::vector<std::unique_ptr<PetConfig::GroupMap>> keep;
    keep.push_back(std::make_unique<PetConfig::GroupMap>());
    {
        // The inner block ends the builder's life before Find looks the group up.
        RecordTableBuilder<PetConfig> builder(*keep.back());
        // The fixed group name cannot clash, as every call fills a map of its own.
        builder.BeginGroup("test");
        for (auto& [key, type, game, npc] : rows) {
            PetConfig& row = builder.AddRow();
            row.key = key;
            row.type = type;
            row.game = game;
            row.npc_type = npc;
        }
    }
    return *keep.back()->Find("test");
}

TEST_F(FlagsTest, BasketballUnlocksWithExactlyTwoQualifyingPets) {
    // Has to come before FillPageNames: with no page name to match, no row belongs to basketball
    // and the answer is false.
    EXPECT_FALSE(GameDataManager::CanUnlockP004()); // no page has filled the page names yet
    EXPECT_EQ(GameUtil::GetPageName(PageNumber::P004), "");
    EXPECT_TRUE(PBase::gamename.empty());
    PBase::FillPageNames();
    EXPECT_EQ(GameUtil::GetPageName(PageNumber::P005_2), "p005_draw");
    EXPECT_EQ(PBase::GetPageName(PageNumber::P004), "p004_basketball");

    // The shipped table: pet011 and pet016 belong to basketball.
    const bool bothFree = [] {
        int n = 0;
        // The whole condition adds 1 or 0 for each row.
        for (const PetConfig& row : PetConfigWrap::Dic()) n += row.game == "p004_basketball" && row.type == 1 && row.npc_type != "false";
        return n == 2;
    }();
    if (!bothFree) {
        EXPECT_FALSE(GameDataManager::CanUnlockP004());
        // Growing one pet is not enough; the answer turns true only with the second.
        GameDataManager::SetPetGrowUp("pet011");
        EXPECT_FALSE(GameDataManager::CanUnlockP004());
        GameDataManager::SetPetGrowUp("pet016");
    }
    EXPECT_TRUE(GameDataManager::CanUnlockP004());

    // Three qualifying rows are refused, so the rule is exactly two, not at least two.
    const auto& three = MakeRows({{"a", 1, "p004_basketball", ""}, {"b", 1, "p004_basketball", ""}, {"c", 1, "p004_basketball", ""}});
    EXPECT_FALSE(GameDataManager::CanUnlockP004(three));
    // Only "a" counts at first: "b" is ruled out by npc_type "false", "c" has type 0 and is not
    // grown, and "d" belongs to another game. One is too few.
    const auto& npcAndLocked = MakeRows({{"a", 1, "p004_basketball", ""},
                                         {"b", 1, "p004_basketball", "false"},
                                         {"c", 0, "p004_basketball", ""},
                                         {"d", 1, "p002_jump", ""}});
    EXPECT_FALSE(GameDataManager::CanUnlockP004(npcAndLocked));
    // Being grown makes up for type 0, so "a" and "c" now give the required two.
    GameDataManager::SetPetGrowUp("c");
    EXPECT_TRUE(GameDataManager::CanUnlockP004(npcAndLocked));
}

} // namespace
