#pragma once
// The channel questions of the phone's layer: which features the distribution channel allows and
// which language it wants. Each call asks the host afresh. Main thread.
#include <optional>
#include <string>

#include "engine/platform/SystemLanguage.h"

class RZChannelUtils {
public:
    static constexpr int ACTION_RETURN_STR_IS_ALLOW_INFO = 1101;
    static constexpr int ACTION_RETURN_STR_IS_ALLOW_LIKEUS = 1102;
    static constexpr int ACTION_RETURN_STR_IS_ALLOW_CONTACTUS = 1103;
    static constexpr int ACTION_RETURN_STR_IS_ALLOW_RATEUS = 1104;
    static constexpr int ACTION_RETURN_STR_IS_ALLOW_READ_BTN = 1106;
    static constexpr int ACTION_RETURN_STR_IS_ALLOW_MOREGAME = 1107;
    static constexpr int ACTION_RETURN_STR_IS_ALLOW_FORPARENT = 1108;
    static constexpr int ACTION_RETURN_STR_IS_ALL_ITEM_CAN_GETFREE_UNLOCK = 1301;
    static constexpr int ACTION_RETURN_STR_IS_ENABLE_GETFREE_UNLOCK_GAME = 1302;
    static constexpr int ACTION_RETURN_STR_IS_FORCE_GETFREE_ITEM = 1303;
    static constexpr int ACTION_RETURN_STR_GET_SYSTEM_LANGUAGE = 1402;
    static constexpr int ACTION_RETURN_STR_IS_NOTCHSCREEN = 1501;
    static constexpr int ACTION_RETURN_STR_GET_NOTCH_WIDTH = 1502;

    static std::optional<std::string> CallAction_RetStr(int actiontype, const std::optional<std::string>& param);
    // Asks with the empty text whatever `param` holds; true only for the answer "Y".
    static bool CallAction_RetBool(int actiontype, const std::string& param = {});

    static bool IsAllowInfo() { return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_INFO); }
    static bool IsAllowLikeUs() { return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_LIKEUS); }
    static bool IsAllowContactUs() { return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_CONTACTUS); }
    static bool IsAllowRateUs() { return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_RATEUS); }
    static bool IsAllowReadBtn() { return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_READ_BTN); }
    static bool IsAllowForParent() { return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_FORPARENT); }
    static bool IsAllItemCanGetFreeUnlock() { return CallAction_RetBool(ACTION_RETURN_STR_IS_ALL_ITEM_CAN_GETFREE_UNLOCK); }
    static bool IsEnableGetFreeUnlockGame() { return CallAction_RetBool(ACTION_RETURN_STR_IS_ENABLE_GETFREE_UNLOCK_GAME); }
    static bool IsForceGetFreeItem() { return CallAction_RetBool(ACTION_RETURN_STR_IS_FORCE_GETFREE_ITEM); }
    static bool IsNotchScreen() { return CallAction_RetBool(ACTION_RETURN_STR_IS_NOTCHSCREEN); }
    // The answer as a whole decimal number; 0 otherwise.
    static int GetNotchWidth();
    // Chinese or English: the host's exact "chinese"/"english", else the device language.
    static engine::SystemLanguage GetLanguageByChannel();
    // The cross-promotion's more-games list is fetched and not empty (not asked of the host).
    static bool IsAllowMoreGame();
};

class RZAdUtils {
public:
    static constexpr int ACTION_VOID_SHOW_CHARTBOOST = 2000;
    static constexpr int ACTION_VOID_SET_AD_SWITCH = 2100;
    static inline bool IOSInGameEnabled = false;

    enum class ChartboostLevel {
        LEVEL_START_UP = 0,
        LEVEL_CLICK_PLAY_BUTTON = 1,
        LEVEL_RESUME = 2,
        LEVEL_PICTURE = 3,
        LEVEL_LOADING_IN_GAME = 4,
        LEVEL_LOADING_OUT_GAME = 5,
    };

    static void CallAction_Void(int actiontype, const std::optional<std::string>& param);
    static void ShowChartboost(ChartboostLevel location);
    static void SetAdSwitch(const std::string& switchTag);
};
