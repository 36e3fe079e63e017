#pragma once
// The popup that closes a dress-up visit: the earned hearts, paid by the claim button or four times
// over after a rewarded video, then back to the room. Main thread only.
#include "shell/PopupWindowBase.h"

class Stars : public PopupWindowBase {
public:
    static constexpr const char* kWindowType = "Stars";
    static constexpr const char* adsKey = "StarAds";

    // Whether the visit dressed a person (true) or a pet; set when the popup is made.
    static inline bool isHuman = false;
};
