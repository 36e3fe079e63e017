/*
 * Reads and writes small flags and counters under fixed string keys in two stores: SavedData for
 * the first five flags, the shared preferences for the rest. SaveFlag and PrefFlag turn a stored
 * number into a bool. The key text is the one link between a getter and its setter, so both must
 * spell it alike, and changing it leaves the value already stored behind.
 */
#include "shell/YQDataMangager.h"

#include "engine/prefs/Prefs.h"
#include "shell/SavedData.h"
#include "tables/JumpGiftConfig.h"

namespace {

engine::Prefs& P() { return engine::Prefs::Shared(); }
// An absent key reads as 0, so these flags start off.
bool SaveFlag(const char* key) { return SavedData::GetInt(key, 0) == 1; }
// The default is compared just like a stored value: with 1 an unwritten key reads as true, with 0
// as false.
bool PrefFlag(const char* key, int defaultValue) { return P().GetInt(key, defaultValue) == 1; }

} // namespace

bool YQDataMangager::IsTutorialShowMilkBottle() { return SaveFlag("Tutorial_show_milk_bottle"); }
void YQDataMangager::SetTutorialShowMilkBottle(int i) { SavedData::SetInt("Tutorial_show_milk_bottle", i); }
bool YQDataMangager::IsTovraTutorialMode() { return SaveFlag("tovratutorialMode"); }
void YQDataMangager::SetTovraTutorialMode(int i) { SavedData::SetInt("tovratutorialMode", i); }
bool YQDataMangager::IsGetMatchingMachine() { return SaveFlag("MatchingMachine"); }
void YQDataMangager::SetMatchingMachine(int i) { SavedData::SetInt("MatchingMachine", i); }
bool YQDataMangager::IsGetPetDress() { return SaveFlag("IsGetPetDress"); }
void YQDataMangager::SetPetDress(int i) { SavedData::SetInt("IsGetPetDress", i); }
bool YQDataMangager::IsGetTovraDress() { return SaveFlag("IsGetTovraDress"); }
void YQDataMangager::SetTovraDress(int i) { SavedData::SetInt("IsGetTovraDress", i); }

int YQDataMangager::GetItemCount() { return P().GetInt("Get_Item_Count", 0); }
void YQDataMangager::AddItemCount() {
    const int count = GetItemCount();
    // The count stops at the table's size: with thirteen rows, 12 becomes 13 and 13 stays. The
    // cast keeps the comparison between signed numbers.
    if (count < static_cast<int>(JumpGiftConfig::Dic().size())) P().SetInt("Get_Item_Count", count + 1);
}
bool YQDataMangager::IsGetNewItem() { return PrefFlag("Is_Get_New_Item", 0); }
void YQDataMangager::SetGetNewItem(int i) { P().SetInt("Is_Get_New_Item", i); }
// True until SetNewEggTip writes 0; the tips below with a default of 1 work the same way.
bool YQDataMangager::IsNewEggTip() { return PrefFlag("Is_New_Egg_Tip", 1); }
void YQDataMangager::SetNewEggTip() { P().SetInt("Is_New_Egg_Tip", 0); }
bool YQDataMangager::IsNewBornTip() { return PrefFlag("Is_New_Born_Tip", 1); }
void YQDataMangager::SetNewBornTip() { P().SetInt("Is_New_Born_Tip", 0); }
// Runs opposite to the tips around it: false at first, true once its setter has written 1.
bool YQDataMangager::IsNewBornTipCompleteBQ() { return PrefFlag("Is_New_Born_Tip_BQ", 0); }
void YQDataMangager::SetNewBornTipCompleteBQ() { P().SetInt("Is_New_Born_Tip_BQ", 1); }
bool YQDataMangager::IsNewBornParticlesTip() { return PrefFlag("Is_New_Born_Particles_Tip", 1); }
void YQDataMangager::SetNewBornParticlesTip() { P().SetInt("Is_New_Born_Particles_Tip", 0); }
bool YQDataMangager::IsNewFoodTip() { return PrefFlag("Is_New_Food_Tip", 1); }
void YQDataMangager::SetNewFoodTip() { P().SetInt("Is_New_Food_Tip", 0); }
bool YQDataMangager::IsGrowTip() { return PrefFlag("Is_Grow_Tip", 1); }
void YQDataMangager::SetGrowTip() { P().SetInt("Is_Grow_Tip", 0); }
int YQDataMangager::GetSignDays() { return P().GetInt("Get_Sign_Days", 0); }
// Adds one on each call, with no cap and no look at the date, so the caller decides when a day
// counts.
void YQDataMangager::AddSignDays() { P().SetInt("Get_Sign_Days", GetSignDays() + 1); }
