/*
 * Picks one of two popup templates by state, creates the notice from it and shows it, with the
 * close button bound on waking.
 */
#include "shell/NetworkTip.h"

#include "shell/PopupWindowFactory.h"

void NetworkTip::Awake() {
    showCloseBtnNeedDelay = false;
    BindCloseButton("close", {});
}

NetworkTip* NetworkTip::Show(NotworkState state) {
    auto* tip = PopupWindowFactory::Create<NetworkTip>(state == NotworkState::NoNet ? "Prefab/UI/NoNet"
                                                                                    : "Prefab/UI/AdsNotReady");
    if (tip) tip->Show();
    return tip;
}
