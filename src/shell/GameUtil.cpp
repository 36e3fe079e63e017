/*
 * Forwards page-name lookups to PBase, so GameUtil holds no names itself.
 */
#include "shell/GameUtil.h"

#include "shell/PBase.h"

std::string GameUtil::GetPageName(PageNumber pageNumber) { return PBase::GetPageName(pageNumber); }
