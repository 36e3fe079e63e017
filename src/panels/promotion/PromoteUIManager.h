#pragma once
// What the promotion puts on screen, coordinated: the house interstitial's opener (one at a time, from
// the promotion manager's queue, surviving scene changes) and, on the "GOOGLE_PLAY" channel, the rule that
// only one promotion element shows at once: while an interstitial is up the big more-games buttons step
// aside, and come back when nothing is left on screen. The bridge's own interstitial callbacks (started,
// stopped, failed) are fed from here so the game's sound follows the screens. Main thread.
#include <string>
#include <vector>

#include "engine/scene/ObjectHandle.h"

class MoreGameBigButton;

class PromoteUIManager {
public:
    static constexpr const char* kChannel = "GOOGLE_PLAY";

    static engine::ObjectHandle instertitialObject;
    static bool isMoreGameShow;
    static bool isInterstitialShow;
    static bool isRewardShow;
    static std::vector<engine::ComponentHandle<MoreGameBigButton>> moregameScripts;
    static std::vector<engine::ComponentHandle<MoreGameBigButton>> closedScripts;
    static int showCount;

    // The next house interstitial; false (nothing shown) while one is up or none is ready.
    static bool ShowInterstitial();
    // The template of a kind and orientation: "InterstitialPanel" + "Vid"/"Pic" + "_" + "L"/"P".
    static std::string TemplateName(bool isVideo, bool isLandscape);
    // The bridge's callback entry, fed as if the host had sent "0#$#crosspromote#$#<action>".
    static void SendSyntheticCallback(int action);

    static void InitCallback();
    static void CheckAdStatus();
    static void CheckMoreGameStatus();
    static bool isMoreGameCanShow();

    // The state a new process starts with (tests).
    static void ResetForTests();
};
