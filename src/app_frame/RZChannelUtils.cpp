/*
 * Turns channel questions and advertising commands into numbered host calls with an optional text,
 * and reads the text answers back as flags, numbers or languages. A missing answer falls back to
 * false, 0 or the device language.
 */
#include "app_frame/RZChannelUtils.h"

#include "app_frame/PromoteManager.h"
#include "engine/core/NumberText.h"
#include "engine/host/HostLayer.h"
#include "engine/platform/Device.h"

std::optional<std::string> RZChannelUtils::CallAction_RetStr(int actiontype, const std::optional<std::string>& param) {
    return engine::Host().channel_android_call_action_return_string(actiontype, param);
}

bool RZChannelUtils::CallAction_RetBool(int actiontype, const std::string&) {
    auto answer = CallAction_RetStr(actiontype, std::string());
    return answer && *answer == "Y";
}

int RZChannelUtils::GetNotchWidth() {
    auto answer = CallAction_RetStr(ACTION_RETURN_STR_GET_NOTCH_WIDTH, std::string());
    // No answer and an answer that is not a number both give 0, so callers need no error case.
    if (!answer) return 0;
    return engine::NumberText::ParseInt(*answer).value_or(0);
}

engine::SystemLanguage RZChannelUtils::GetLanguageByChannel() {
    using engine::SystemLanguage;
    auto answer = CallAction_RetStr(ACTION_RETURN_STR_GET_SYSTEM_LANGUAGE, std::string());
    // The comparison is exact: "Chinese" with a capital would fall through to the device language.
    if (answer && *answer == "chinese") return SystemLanguage::Chinese;
    if (answer && *answer == "english") return SystemLanguage::English;
    switch (engine::Device::language()) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::ChineseTraditional: return SystemLanguage::Chinese;
    default: return SystemLanguage::English;
    }
}

bool RZChannelUtils::IsAllowMoreGame() {
    PromoteManager* promote = PromoteManager::Instance();
    // Without a live promotion manager the answer is no.
    return promote != nullptr && promote->isMoreGameEnabled();
}

void RZAdUtils::CallAction_Void(int actiontype, const std::optional<std::string>& param) {
    engine::Host().ad_android_call_action_void(actiontype, param);
}

void RZAdUtils::ShowChartboost(ChartboostLevel location) {
    // The level travels as its decimal number, LEVEL_PICTURE as "3", so the enum values are part
    // of the agreement with the host.
    CallAction_Void(ACTION_VOID_SHOW_CHARTBOOST, std::to_string(static_cast<int>(location)));
}

void RZAdUtils::SetAdSwitch(const std::string& switchTag) { CallAction_Void(ACTION_VOID_SET_AD_SWITCH, switchTag); }
