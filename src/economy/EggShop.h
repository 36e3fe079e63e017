#pragma once
// The egg shop window. So far only what the HUD asks of it: whether any egg could be bought now (the
// new-dot on the egg-shop button), which stays false until the shop's cells exist.
#include "shell/PopupWindowBase.h"

class EggShop : public PopupWindowBase {
public:
    static constexpr const char* kWindowType = "EggShop";

    static bool CanBuyEgg() { return false; }
};
