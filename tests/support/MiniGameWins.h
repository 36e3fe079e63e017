#pragma once
// What the jumper and basketball games leave in the stored preferences after a run each: two pieces of
// furniture won (the newest announced) and a first trophy (announced), for roads that go on in the room
// before those games are played by the road itself. Header only.
#include "engine/prefs/Prefs.h"

namespace testsupport {

inline void WriteMiniGameWins(engine::Prefs& prefs) {
    prefs.SetInt("Get_Item_Count", 2);
    prefs.SetInt("Is_Get_New_Item", 1);
    prefs.SetInt("P004TrophyIndex", 1);
    prefs.SetInt("P004GetNewTrophy", 1);
    prefs.Save();
}

} // namespace testsupport
