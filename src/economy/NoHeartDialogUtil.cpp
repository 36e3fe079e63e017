#include "economy/NoHeartDialogUtil.h"

#include <string>

#include "engine/core/Log.h"

void NoHeartDialogUtil::Show(int starCnt, bool noHeart) {
    engine::LogInfo(std::string(kShowLog) + "(" + std::to_string(starCnt) + ", " + (noHeart ? "true" : "false") + ")");
}
