#pragma once
// The one-time tutorial tips and a few small room counters. Five flags follow the save file (they go with
// the room's state); the tips and counters live in the stored preferences and are left to the store's own
// writing (no checkpoint). A flag or tip is set only when it holds exactly 1. All static; main thread.
#include "engine/scene/Component.h"

class YQDataMangager : public engine::Component {
public:
    // In the save file.
    static bool IsTutorialShowMilkBottle();
    static void SetTutorialShowMilkBottle(int i);
    static bool IsTovraTutorialMode();
    static void SetTovraTutorialMode(int i);
    static bool IsGetMatchingMachine();
    static void SetMatchingMachine(int i);
    static bool IsGetPetDress();
    static void SetPetDress(int i);
    static bool IsGetTovraDress();
    static void SetTovraDress(int i);

    // In the stored preferences.
    static int GetItemCount();
    // Raises the won-item count while it is below the jumper-gift table's row count.
    static void AddItemCount();
    static bool IsGetNewItem();
    static void SetGetNewItem(int i);
    static bool IsNewEggTip();
    static void SetNewEggTip();
    static bool IsNewBornTip();
    static void SetNewBornTip();
    static bool IsNewBornTipCompleteBQ();
    static void SetNewBornTipCompleteBQ();
    static bool IsNewBornParticlesTip();
    static void SetNewBornParticlesTip();
    static bool IsNewFoodTip();
    static void SetNewFoodTip();
    static bool IsGrowTip();
    static void SetGrowTip();
    static int GetSignDays();
    static void AddSignDays();
};
