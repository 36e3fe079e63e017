#pragma once
// The launch screen's progress bar: the shown panel's slider under the first scene's root "Canvas",
// "Panel_EN/ProgressBar_EN" or "Panel_CN/ProgressBar_CN" (the launch screen's script hides the other
// panel). The launcher moves it forward as its steps pass; without a bar nothing happens. Main thread.
class LaunchProgress {
public:
    static constexpr const char* kBarPathEn = "Canvas/Panel_EN/ProgressBar_EN";
    static constexpr const char* kBarPathCn = "Canvas/Panel_CN/ProgressBar_CN";

    // Moves the bar to `value` (0..1); the bar never goes back.
    static void MoveTo(float value);
    // The bar's value now, or -1 without a bar.
    static float Current();
};
