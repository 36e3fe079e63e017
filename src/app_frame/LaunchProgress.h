#pragma once
// The launch screen's progress bar: the slider "ProgressBar" under the first scene's root "Canvas".
// The start road moves it forward as its steps pass; without the bar nothing happens. Main thread.
class LaunchProgress {
public:
    static constexpr const char* kBarPath = "Canvas/ProgressBar";

    // Moves the bar to `value` (0..1); the bar never goes back.
    static void MoveTo(float value);
    // The bar's value now, or -1 without a bar.
    static float Current();
};
