#pragma once
// The places where an interstitial or a banner could appear. This game shows neither: the entry points
// do nothing but hide the banner's mask and tell the bridge to hide the banner. Main thread only.

enum class BannerAdsPosition {
    Top = 0,
    Bottom = 1
};

class BannerUtil {
public:
    static inline BannerAdsPosition mLastAdsPos = BannerAdsPosition::Bottom;

    static void ShowBannarAd(BannerAdsPosition) {}
    static void ShowLastBannarAd() { ShowBannarAd(mLastAdsPos); }
    // Deactivates "BannerMask" under "GameUI" when there is one, then asks the bridge to hide the banner.
    static void HideBannarAd(bool isImmediatelyHide);
};

class AdUtil {
public:
    static void ShowChartBoostOnResume() {}
    static void ShowChartBoostLoadingOutGame(bool) {}
    static void ShowChartBoostOnStartUp() {}
    static void ShowChartBoostOnClickPlayButton() {}
    static void ShowChartBoostTakePhoto() {}
    static void ShowChartBoostLoadingInGame() {}
};
