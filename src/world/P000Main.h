#pragma once
// The room page. So far only the page itself: it answers its number, and the page base gives it the HUD,
// the room's music and the loading wait; the room comes into it later.
#include "shell/PBase.h"

class P000Main : public PBase {
public:
    PageNumber GetPageNum() const override { return PageNumber::P000; }
};
