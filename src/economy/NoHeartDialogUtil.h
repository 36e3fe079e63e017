#pragma once
// The free-hearts dialog that a purchase opens when the wallet holds fewer hearts than the price: the
// claim-coin panel, dressed with the hearts picture, on a canvas of its own ("NoHeartDialogCanvas" under
// "PopupUI") 20 orders above the newest popup window. A granted video adds the offered hearts through
// the HUD; the panel stays open for more. One dialog at a time: a call while one is open does nothing.
// Each open is logged "NoHeartDialogUtil.Show(<starCnt>, <true|false>)". Main thread.
#include "engine/scene/ObjectHandle.h"

namespace engine {
class Canvas;
}
class ClaimCoinScript;

class NoHeartDialogUtil {
public:
    static constexpr const char* kShowLog = "NoHeartDialogUtil.Show";
    static constexpr const char* kCanvasName = "NoHeartDialogCanvas";
    static constexpr const char* kHeartPicture = "UI/common/reward_hearts";
    // Above the newest popup window.
    static constexpr int kOrderAbovePopups = 20;

    // noHeart: a price above the wallet ("heartPopup" tracking); else the room's free hearts ("giftBox").
    static void Show(int starCnt, bool noHeart);

    // The open dialog, none once it has closed.
    static ClaimCoinScript* script();
    static engine::Canvas* canvas();

private:
    static inline engine::ComponentHandle<ClaimCoinScript> _script;
    static inline engine::ComponentHandle<engine::Canvas> _canvas;
};
