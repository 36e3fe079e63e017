#pragma once
// The game chooser window that the HUD's game button opens. So far only its list of mini games, whose
// "new" marks the HUD shows; the window's panels come later.
#include <array>

#include "shell/PageNumber.h"
#include "shell/PopupWindowBase.h"

class ChooseGame : public PopupWindowBase {
public:
    static constexpr const char* kWindowType = "ChooseGame";

    static constexpr std::array<PageNumber, 4> games{PageNumber::P002, PageNumber::P003, PageNumber::P004, PageNumber::P005};
};
