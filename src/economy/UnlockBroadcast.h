#pragma once
// The one signal that content was unlocked: a popup that grants items raises it once it has stored them,
// and whoever shows lock states (the HUD's gift buttons, the gift popups, the room) listens and refreshes.
// Listeners bound to a component are dropped once it is destroyed. Main thread only.
#include "engine/scene/MulticastCallback.h"

class UnlockBroadcast {
public:
    static inline engine::MulticastCallback<> OnUnlocksChanged;

    static void NotifyUnlocksChanged() { OnUnlocksChanged.Raise(); }
};
