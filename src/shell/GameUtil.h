#pragma once
// The general helpers that the rest of the game calls. Here so far: the page-number lookup.
#include <string>

#include "shell/PageNumber.h"

class GameUtil {
public:
    // The scene name of a page (PBase::GetPageName); "" before the first page was created.
    static std::string GetPageName(PageNumber pageNumber);
};
