#pragma once
// The free-hearts dialog that a purchase opens when the wallet holds fewer hearts than the price. Until
// the dialog itself is built, Show only logs what was asked, so callers (the page base, the item bar, the
// egg shop) can already make the call and a test can see it was made. Main thread.

class NoHeartDialogUtil {
public:
    static constexpr const char* kShowLog = "NoHeartDialogUtil.Show";

    // Logs "NoHeartDialogUtil.Show(<starCnt>, <true|false>)" and opens nothing.
    static void Show(int starCnt, bool noHeart);
};
