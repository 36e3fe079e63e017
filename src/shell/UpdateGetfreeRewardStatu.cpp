/*
 * Turns the bridge's ad events into tracking events and keeps one static readiness flag for
 * rewarded videos. Update raises the flag by polling the bridge; the start of an interstitial or a
 * video, and the close of a video, lower it, so the next Update asks again. Start adds the
 * handlers through SubscribeOnce, and the stored s_unsubscribe function both marks that as done
 * and undoes it. Handlers and flag are static, so they outlive the component that set them up.
 */
#include "shell/UpdateGetfreeRewardStatu.h"

#include <utility>

#include "app_frame/ZAZidadi.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "shell/BQUtils.h"
#include "shell/BrindlecapHelper.h"

namespace {

// The numbers are sent as the first tracking parameter, so renumbering one changes what the
// reports say.
enum Action : std::int64_t {
    Started = 1,
    Completed = 2,
    Failed = 3,
    Clicked = 4
};

// The parameters go out in a fixed order: action, source, reason, network state. The source is a
// TrackParam because banner clicks pass an empty string where the other events pass a number.
void Report(const char* event, Action action, TrackParam source, const std::string& reason) {
    BrindlecapHelper::Track(event, {std::int64_t(action), std::move(source), reason, BQUtils::GetBQAdsNetState()});
}

std::int64_t GetFreeSource() { return BQUtils::GetBQGetFreeAdsSource(); }
std::int64_t InterstitialSource() { return BQUtils::GetBQInterstitialAdsSource(); }
// A source of 0 counts as none: the interstitial start, stop and fail handlers then report
// nothing, while a click is reported regardless.
bool HasInterstitialSource() { return InterstitialSource() != 0; }

} // namespace

bool UpdateGetfreeRewardStatu::IsGetFreeRewardVideoReady(bool, const std::string&) {
    return engine::Application::isEditor() || s_isGetfreeRewardReady;
}

void UpdateGetfreeRewardStatu::Start() { SubscribeOnce(); }

void UpdateGetfreeRewardStatu::Update() {
    // A raised flag isn't checked against the bridge again; it stays up until something lowers it,
    // such as an ad starting.
    if (!s_isGetfreeRewardReady) s_isGetfreeRewardReady = ZAZidadi::Instance().IsGetFreeRewardVideoReady(false, "");
}

void UpdateGetfreeRewardStatu::ResetForTests() {
    // exchange empties s_unsubscribe before the old function runs, so SubscribeOnce finds it empty
    // and can add the handlers again.
    if (s_unsubscribe) std::exchange(s_unsubscribe, nullptr)();
    s_isGetfreeRewardReady = false;
}

void UpdateGetfreeRewardStatu::SubscribeOnce() {
    // A non-empty function means the handlers are already on the bridge; a second set would report
    // each ad event twice.
    if (s_unsubscribe) return;
    ZAZidadi& bridge = ZAZidadi::Instance();
    // Kinds other than 1, 2 and 3 are dropped without a report.
    const auto adsClick = bridge.onAdsClick.Subscribe([](int kind) {
        if (kind == 3) Report("rewardedVideo", Clicked, GetFreeSource(), "");
        else if (kind == 2) Report("interstitial", Clicked, InterstitialSource(), "");
        else if (kind == 1) Report("banner", Clicked, std::string(), "");
    });
    const auto interstitialStart = bridge.onInterstitialStart.Subscribe([] {
        // The flag drops even when there is no source, since the check below covers just the
        // report.
        s_isGetfreeRewardReady = false;
        if (HasInterstitialSource()) Report("interstitial", Started, InterstitialSource(), "");
    });
    const auto interstitialStop = bridge.onInterstitialStop.Subscribe([] {
        if (HasInterstitialSource()) Report("interstitial", Completed, InterstitialSource(), "");
    });
    // Network style 3 settles the reason first; the bridge's readiness is asked only for other
    // styles.
    const auto interstitialFail = bridge.onInterstitialFail.Subscribe([] {
        if (!HasInterstitialSource()) return;
        // The label reads the other way round from the readiness answer; the reports are kept as the
        // tracking side already counts them.
        const char* reason = BQUtils::GetCurrentNetworkStyle() == 3 ? "NetworkNotReachable"
            : ZAZidadi::Instance().IsInterstitialReady()            ? "NotReady"
                                                                    : "Cooldown";
        Report("interstitial", Failed, InterstitialSource(), reason);
    });
    const auto videoStart = bridge.OnGetFreeRewardVideoStart.Subscribe([](const std::string&, int) {
        s_isGetfreeRewardReady = false;
        engine::LogInfo("ads:OnGetFreeRewardVideoStart 1");
        Report("rewardedVideo", Started, GetFreeSource(), "");
    });
    const auto videoClose = bridge.OnGetFreeRewardVideoClose.Subscribe([](const std::string& key, int) {
        s_isGetfreeRewardReady = false;
        engine::LogInfo("ads:OnGetFreeRewardVideoClose");
        // A close with the key still locked counts as cancelled. The unlock must therefore be in
        // place before the bridge raises this event, or a watched video would also be reported as
        // failed.
        if (!ZAZidadi::Instance().IsGetFreeUnlocked(key)) Report("rewardedVideo", Failed, GetFreeSource(), "UserCancel");
    });
    const auto videoCallback = bridge.OnGetFreeRewardVideoCallback.Subscribe([](const std::string&, int) {
        engine::LogInfo("ads:OnGetFreeRewardVideoCallback 2");
        Report("rewardedVideo", Completed, GetFreeSource(), "");
    });
    // Holds the bridge by reference and the seven handles by value, so it works after this call
    // has returned but needs the bridge to be alive still. A handler added above has to be removed
    // here too, or a reset followed by a new start would leave it subscribed twice.
    s_unsubscribe = [&bridge, adsClick, interstitialStart, interstitialStop, interstitialFail, videoStart, videoClose,
                     videoCallback] {
        bridge.onAdsClick.Unsubscribe(adsClick);
        bridge.onInterstitialStart.Unsubscribe(interstitialStart);
        bridge.onInterstitialStop.Unsubscribe(interstitialStop);
        bridge.onInterstitialFail.Unsubscribe(interstitialFail);
        bridge.OnGetFreeRewardVideoStart.Unsubscribe(videoStart);
        bridge.OnGetFreeRewardVideoClose.Unsubscribe(videoClose);
        bridge.OnGetFreeRewardVideoCallback.Unsubscribe(videoCallback);
    };
}
