#pragma once
// The notice that there is no network or that no video is ready; its content is its template's text and
// the close button "close".
#include "shell/PopupWindowBase.h"

class NetworkTip : public PopupWindowBase {
public:
    static constexpr const char* kWindowType = "NetworkTip";
    enum class NotworkState {
        NoNet = 0,
        AdsNotReady = 1
    };

    // Makes and shows the notice; none (logged) when its template is missing.
    static NetworkTip* Show(NotworkState state);
    using PopupWindowBase::Show;

protected:
    void Awake() override;
};
