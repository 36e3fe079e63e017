// The small questions pages and popups ask (channel, network, tap and voice throttles, time stamps, the
// notch inset) and the bookkeeping of open popups, which pauses the room and hides its more-games
// button while any is open.
#include <array>
#include <cmath>
#include <string_view>

#include "app_frame/PromoteManager.h"
#include "app_frame/RZChannelUtils.h"
#include "app_frame/RZSound2D.h"
#include "app_frame/ZAZidadi.h"
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "foundation/RunaHelper.h"
#include "foundation/SafeAreaWgui.h"
#include "shell/BrindlecapHelper.h"
#include "shell/Common.h"
#include "shell/GameUtil.h"
#include "shell/NetworkTip.h"
#include "shell/PBase.h"
#include "shell/PopupWindowBase.h"
#include "world/World.h"

using engine::GameObject;

namespace {

// IsChinaAndroid compares the whole channel name with these, case included. The size is written
// out by hand: a count larger than the list would leave empty entries, and an empty channel name
// would then match.
constexpr std::array<std::string_view, 15> kChinaAndroidChannels = {
    "AUDIT", "MEIZU", "HUAWEI", "HUAWEI_GAME", "HIAPP", "M4399", "XIAOMI", "ALI",
    "WANDOUJIA", "OPPO", "VIVO", "TOUTIAO", "XYX233", "CHUANYIN", "TAPTAP"};

// Looked up by name on each call, so no pointer is kept from one scene to the next. Both callers
// stop when it finds nothing.
GameObject* PopupUI() { return GameObject::Find("PopupUI"); }

} // namespace

ZAZidadi& GameUtil::GetZAZidadi() { return ZAZidadi::Instance(); }

bool GameUtil::IsChinaAndroid() {
    const std::string channel = GetZAZidadi().GetChannelName();
    for (std::string_view name : kChinaAndroidChannels)
        if (channel == name) return true;
    return false;
}

bool GameUtil::IsChinese() {
    const auto language = RZChannelUtils::GetLanguageByChannel();
    return language == engine::SystemLanguage::Chinese || language == engine::SystemLanguage::ChineseSimplified ||
        language == engine::SystemLanguage::ChineseTraditional;
}

bool GameUtil::isShowMoreGame() {
    if (GetZAZidadi().GetChannelName() == "AUDIT" || PBase::s_curRunGameNumber != PageNumber::P000) return false;
    return RZChannelUtils::IsAllowMoreGame();
}

bool GameUtil::NetworkAdsCheck(const std::string& getFreeKey) {
    if (Common::IsGetFreeRewardVideoReady(false, getFreeKey)) return true;
    NetworkTip::Show(GetZAZidadi().IsNetworkAvailable() ? NetworkTip::NotworkState::AdsNotReady
                                                        : NetworkTip::NotworkState::NoNet);
    return false;
}

bool GameUtil::CanClick(const std::string& key, float t) {
    // Real time, so a paused or slowed game clock does not stretch the wait.
    const float now = engine::Time::realtimeSinceStartup();
    auto it = s_canClickLastTimeMap.find(key);
    // The comparison is strict. With t = 0.5 and a tap accepted at 10.0, a tap at 10.5 is refused
    // and one at 10.6 is accepted and becomes the new reference. A key seen for the first time
    // passes whatever t is.
    if (it == s_canClickLastTimeMap.end() || now - it->second > t) {
        s_canClickLastTimeMap[key] = now;
        return true;
    }
    return false; // the remembered time stays, so refused taps do not push the next one further away
}

bool GameUtil::playVoice(const std::string& soundKey, float /*delay*/, float minInterval) {
    // A remembered key of two characters or fewer counts as no voice, so the sound system is not
    // asked about it.
    const bool free = s_playingVoice.size() <= 2 || !RZSound2D::IsPlaySoundEffect(s_playingVoice);
    // The throttle is asked (and records an accepted time) even while the last line still plays.
    const bool allowed = minInterval < 0.01f ? free : (ZAZidadi::CanClick("play_voice", minInterval) && free);
    if (!allowed) return false;
    // Remembered only for accepted lines, because the next call asks whether this key is still
    // playing.
    s_playingVoice = soundKey;
    Common::PlaySoundEffect(soundKey);
    return true;
}

std::int64_t GameUtil::GetTimeStampL() {
    // Local time against a local 1970 epoch: ahead of or behind Unix time by the time-zone offset.
    const std::int64_t ticks = engine::Clock::now().ticks() - engine::DateTime::kUnixEpochTicks;
    // A tick is 100 nanoseconds.
    constexpr std::int64_t perSecond = 10'000'000;
    std::int64_t seconds = ticks / perSecond;
    std::int64_t rest = ticks % perSecond;
    // Division truncates toward zero, so a time before the epoch leaves a negative rest. Borrowing
    // one second makes it positive: -15,000,000 ticks give -1 and -5,000,000, which become -2 and
    // 5,000,000. The rounding below relies on a rest that is not negative.
    if (rest < 0) {
        rest += perSecond;
        --seconds;
    }
    // Doubling the rest compares it with half a second without fractions. 7.5 s goes up to 8
    // because 7 is odd, while 8.5 s stays at 8.
    if (rest * 2 > perSecond || (rest * 2 == perSecond && (seconds % 2) != 0)) ++seconds;
    return seconds;
}

std::string GameUtil::GetTimeStamp() { return std::to_string(GetTimeStampL()); }

// The tolerance is half a fixed time step, so it follows the physics rate: a step of 0.02 s
// accepts differences up to 0.01.
bool GameUtil::floatEquals(float a, float b) { return std::fabs(a - b) <= engine::Time::fixedDeltaTime() * 0.5f; }

bool GameUtil::CompareAbs(float num, float reference) {
    // Asks whether num lies beyond reference on reference's own side of zero: for -3, -4 passes
    // and -2 does not. A reference within floatEquals' tolerance of zero passes for every num.
    return (reference > 0 && num > reference) || (reference < 0 && num < reference) || floatEquals(reference, 0);
}

// Screen height over refHeight: 1080 pixels against 720 gives 1.5. refHeight must not be zero.
float GameUtil::GetScreenWidthScaleUnit(float refHeight) { return float(engine::Device::screenHeight()) / refHeight; }

float GameUtil::GetNotchScreenOffset() {
    const bool notch = SafeAreaWgui::IsIphoneXSeries();
    if (notch) {
        const float w = float(engine::Device::screenWidth()), h = float(engine::Device::screenHeight());
        const float longSide = std::max(w, h), shortSide = std::min(w, h);
        const float r = longSide / shortSide;
        print("IsNotchScreen:True realRatio:" + std::to_string(r));
        // Half of the length beyond the allowed ratio, one half for each end. A 2400 x 1000 screen
        // has r = 2.4, so with a maximum of 2 the inset is (1 - 2 / 2.4) * 2400 * 0.5 = 200, and
        // 2000 pixels stay between the insets.
        if (r > maxSafeAreaRatio) return (1 - maxSafeAreaRatio / r) * longSide * 0.5f;
    }
    print(std::string("IsNotchScreen:") + (notch ? "True" : "False"));
    return 0;
}

void GameUtil::OnQVPopupOpen() {
    ++qvPopupCount;
    hideMiniGameMoreGame();
    DisableWorldEventOnPopupOpen();
}

void GameUtil::OnQVPopupClose(bool forceClear) {
    // A forced clear drops the whole count at once. The other branch stops at zero, so a surplus
    // close cannot make the count negative and upset the next open.
    if (forceClear) qvPopupCount = 0;
    else if (qvPopupCount > 0) --qvPopupCount;
    // Two separate counts must both be empty: the panels counted here and the windows counted by
    // PopupWindowBase. Testing only one would wake the room under a popup of the other kind.
    if (qvPopupCount == 0 && PopupWindowBase::GetOpenedWindCount() == 0) {
        showMiniGameMoreGame();
        ActiveWorldEventOnPopupClose();
    }
}

void GameUtil::DisableWorldEventOnPopupOpen() {
    if (World* world = World::instance()) world->popupActive = true;
}

void GameUtil::ActiveWorldEventOnPopupClose() {
    if (World* world = World::instance()) world->popupActive = false;
}

void GameUtil::showMiniGameMoreGame() {
    if (!isShowMoreGame()) return;
    GameObject* popupUI = PopupUI();
    if (popupUI == nullptr) return;
    // The name set after creation is what this search and hideMiniGameMoreGame go by, so the three
    // uses must stay the same.
    GameObject* button = RunaHelper::FindGameObjectByNameInAllChildren(popupUI, "YQMoreGameBtn");
    if (button == nullptr) {
        button = InstantiateDump("Prefab/DiyMoreGame", popupUI);
        if (button == nullptr) return;
        if (auto* rect = button->GetComponent<engine::RectTransform>()) rect->SetSizeDelta({0, 0});
        button->SetName("YQMoreGameBtn");
        if (GameObject* small = RunaHelper::FindGameObjectByNameInAllChildren(button, "SmallMoreGame"))
            GameObject::DestroyImmediate(small);
        if (GameObject* big = RunaHelper::FindGameObjectByNameInAllChildren(button, "BigMoreGame")) {
            // The punch is 6 * 4 = 24 degrees over 6 s, then a 0.5 s rest, without end. A missing
            // MoreGameBigButton is passed on as null, which the effect ignores.
            PlayShakeRotateEffect(RunaHelper::FindGameObjectByNameInAllChildren(big, "MoreGameBigButton"), 6, 4, 3, 0.5f);
            // Clicks are wired only while the button is being built, so showing an existing button
            // does not add a second callback. A language without a holder or icon is skipped by
            // AddClickEvent's null check.
            for (const char* language : {"en", "zh"}) {
                GameObject* holder = RunaHelper::FindGameObjectByNameInAllChildren(big, language);
                GameObject* icon = holder ? RunaHelper::FindGameObjectByNameInAllChildren(holder, "icon") : nullptr;
                AddClickEvent(icon, [](GameObject*, engine::PointerEventData*) {
                    BrindlecapHelper::Track("clickButton", {std::int64_t(2)});
                });
            }
        }
    }
    // Outside the creation block, so a button that already existed is shown too.
    button->SetActive(true);
}

void GameUtil::hideMiniGameMoreGame() {
    GameObject* popupUI = PopupUI();
    if (popupUI == nullptr) return;
    // Destroyed instead of deactivated, so the next showMiniGameMoreGame builds and wires a new
    // one.
    if (GameObject* button = RunaHelper::FindGameObjectByNameInAllChildren(popupUI, "YQMoreGameBtn"))
        GameObject::DestroyImmediate(button);
}
