#pragma once
// The game's click debounces remember the time of each button's last click on the engine's clock; the
// next test's engine starts that clock again from zero, so a remembered click would refuse its first tap
// on the same button (a category, a pen) for as long as the last test ran. Fixtures forget them.
#include "foundation/QVRunaHelper.h"
#include "shell/GameUtil.h"

namespace testsupport {

inline void ForgetClickDebounces() {
    GameUtil::s_canClickLastTimeMap.clear();
    QVRunaHelper::ResetClicks();
}

} // namespace testsupport
