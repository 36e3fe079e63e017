/*
 * Moves a playhead along a timeline of repeated passes, rendering and raising callbacks on the
 * way. MoveTo clamps the target, has the start values read once, then walks from pass to pass so
 * that a boundary is rendered exactly before the next pass begins. Callbacks and setters may kill
 * the whole tree, so the walk asks the root after them and stops at once. Errors are marked on the
 * root, for the manager to end it.
 */
#include "engine/tween/TweenCore.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace engine::detail {

void SafeCall(const TweenCallback& cb) {
    if (!cb) return;
    try {
        cb();
    } catch (const std::exception& e) {
        LogException(e.what(), "tween callback");
    } catch (...) {
        LogException("unknown exception", "tween callback");
    }
}

void TweenCore::Fail(const char* what, const char* message) {
    TweenCore& root = Root();
    // The root carries the mark, so several failing children of one sequence give one log line.
    if (root.failed) return;
    root.failed = true;
    root.targetLost = true; // the manager ends it as it ends a tween whose target is gone
    LogException(message, std::string("a tween ") + what + (root.id.empty() ? "" : " (id '" + root.id + "')"));
}

int TweenCore::completedLoops() const {
    if (duration <= 0.0) return complete ? std::max(1, loops) : 0;
    // The small addend absorbs rounding: 0.3 / 0.1 comes out just under 3 and would otherwise
    // count as 2 passes.
    int n = int(std::floor(position / duration + 1e-9));
    return loops >= 0 ? std::min(n, loops) : n;
}

void TweenCore::MoveTo(double target, bool forward, bool callbacks) {
    const double full = fullDuration();
    const double d = duration;
    // Written as a negation so that NaN also becomes 0.
    if (!(target > 0.0)) target = 0.0;
    if (target > full) target = full;
    if (d > 0.0) {
        // Frame sums drift by a few ulps; land them on the pass boundary they meant.
        double k = std::round(target / d);
        if (std::fabs(target - k * d) < kTimeEpsilon) target = std::min(k * d, full);
    }
    // Read before on-start, so what that callback changes does not alter the start values.
    CaptureValues();
    if (callbacks && !startFired) {
        startFired = true;
        if (!Fire(onStart)) return;
    }

    if (d <= 0.0) {
        // Zero length: every pass happens at once.
        if (forward) {
            // Without this, further forward moves of a completed zero-length tween would raise its
            // callbacks again.
            if (complete) return;
            const int n = std::max(1, loops);
            Render(n - 1, 1.0, true, callbacks);
            if (RootKilled()) return;
            complete = true;
            playing = false;
            if (callbacks) {
                if (!Fire(onUpdate)) return;
                for (int i = 0; i < n; ++i)
                    if (!Fire(onStepComplete)) return;
                Fire(onComplete);
            }
        } else {
            complete = false;
            Render(0, 0.0, false, callbacks);
            if (RootKilled()) return;
            if (callbacks) Fire(onUpdate);
        }
        return;
    }

    const bool ahead = target > position || (target == position && forward);
    if (ahead) {
        for (;;) {
            int loop = int(std::floor(position / d + 1e-9));
            if (loops >= 0) loop = std::min(loop, loops - 1);
            const double loopEnd = double(loop + 1) * d;
            const bool last = loops >= 0 && loop >= loops - 1;
            // A target exactly on a boundary also crosses it, except in the last pass. With d = 1,
            // 3 loops, position 0.9 and target 2.1, passes 0 and 1 are rendered at 1.0 with a
            // step-complete each, then pass 2 at 0.1.
            if (target < loopEnd || last) {
                position = target;
                Render(loop, std::clamp((target - double(loop) * d) / d, 0.0, 1.0), true, callbacks);
                break;
            }
            position = loopEnd;
            Render(loop, 1.0, true, callbacks);
            if (RootKilled()) return;
            if (callbacks && !Fire(onStepComplete)) return;
            WrapLoop(true);
            if (RootKilled()) return;
        }
        if (RootKilled()) return;
        if (callbacks && !Fire(onUpdate)) return;
        if (!complete && loops >= 0 && position >= full) {
            complete = true;
            playing = false;
            // The last pass leaves the loop without crossing, so its step-complete is raised here,
            // after on-update.
            if (callbacks && Fire(onStepComplete)) Fire(onComplete);
        }
    } else {
        complete = false;
        for (;;) {
            // Going back, a boundary belongs to the pass before it: with d = 1, position 2 gives
            // pass 1, where the forward walk gives pass 2.
            int loop = position <= 0.0 ? 0 : int(std::ceil(position / d - 1e-9)) - 1;
            loop = std::max(0, loop);
            if (loops >= 0) loop = std::min(loop, loops - 1);
            const double loopStart = double(loop) * d;
            if (target > loopStart || loop == 0) {
                position = target;
                Render(loop, std::clamp((target - loopStart) / d, 0.0, 1.0), false, callbacks);
                break;
            }
            position = loopStart;
            Render(loop, 0.0, false, callbacks);
            if (RootKilled()) return;
            WrapLoop(false);
            if (RootKilled()) return;
        }
        if (RootKilled()) return;
        if (callbacks) Fire(onUpdate);
    }
}

} // namespace engine::detail
