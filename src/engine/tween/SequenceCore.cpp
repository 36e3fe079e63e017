/*
 * Plays tweens and callbacks placed on a timeline as if they were one tween. Render turns the
 * progress of a pass into a playhead time and Sweep brings the items between the old and new
 * playhead up to date, while WrapLoop resets them between passes. The playhead and the fresh flag
 * carry over from call to call, and items must stay sorted by start, since Insert searches by it
 * and Sweep visits in that order.
 */
#include "engine/tween/SequenceCore.h"

#include <algorithm>

namespace engine::detail {

void SequenceCore::Insert(double start, std::shared_ptr<TweenCore> tween, TweenCallback callback, bool front) {
    start = std::max(0.0, start);
    // A callback has no length, so it stretches the sequence only when it lies beyond the current
    // end.
    double end = start + (tween ? tween->fullDuration() : 0.0);
    auto at = front ? std::lower_bound(items.begin(), items.end(), start, [](const Item& i, double s) { return i.start < s; })
                    : std::upper_bound(items.begin(), items.end(), start, [](double s, const Item& i) { return s < i.start; });
    items.insert(at, Item{start, std::move(tween), std::move(callback)});
    duration = std::max(duration, end);
}

void SequenceCore::ShiftAll(double by) {
    // The same shift for each item keeps the list sorted.
    for (Item& i : items) i.start += by;
    lastAppendStart += by;
    duration += by;
}

void SequenceCore::Render(int loop, double u, bool forward, bool callbacks) {
    // Odd Yoyo passes run mirrored: progress 0.25 going forward becomes 0.75 going backward.
    if (loopType == LoopType::Yoyo && (loop & 1)) {
        u = 1.0 - u;
        forward = !forward;
    }
    double tl;
    if (ease == Ease::Linear && !customEase) {
        tl = u * duration;
    } else {
        // An ease that overshoots would carry the playhead off the timeline, so it is clamped. The
        // linear branch avoids the detour through float.
        tl = std::clamp(double(Eased(float(u))), 0.0, 1.0) * duration;
    }
    if (u >= 1.0) tl = duration; // land exactly on the end, whatever the ease's rounding
    if (u <= 0.0) tl = 0.0;
    // The playhead's own movement decides the direction, because an ease may move it back while
    // time goes on; the argument counts only when it stands still.
    const bool dir = tl > timeline ? true : (tl < timeline ? false : forward);
    const double from = timeline;
    timeline = tl;
    Sweep(from, tl, dir, callbacks);
    // A silent return to the start (rewind, restart) makes the next pass raise its first callbacks again.
    if (!callbacks && tl <= 0.0) fresh = true;
}

void SequenceCore::WrapLoop(bool forward) {
    // A Yoyo pass starts where the last one ended, so there is nothing to reset.
    if (loopType == LoopType::Yoyo) return;
    // Restarting passes jump: reset every item silently, back to the start or on to the end.
    if (forward) {
        const double from = timeline;
        timeline = 0.0;
        Sweep(from, 0.0, false, false);
        fresh = true;
    } else {
        const double from = timeline;
        timeline = duration;
        Sweep(from, duration, true, false);
    }
}

void SequenceCore::Sweep(double from, double to, bool forward, bool callbacks) {
    constexpr double eps = kTimeEpsilon;
    if (forward) {
        const bool inclusive = fresh;
        fresh = false;
        for (std::size_t i = 0; i < items.size(); ++i) {
            Item& it = items[i];
            if (!it.tween) {
                // The interval is (from, to], so a callback at 1.0 is raised by the step from 0.5
                // to 1.0 and not again by the next. A fresh sweep includes its start as well.
                bool passed = (inclusive ? it.start >= from - eps : it.start > from + eps) && it.start <= to + eps;
                if (callbacks && passed && it.callback && !Fire(it.callback)) return;
                continue;
            }
            TweenCore& child = *it.tween;
            if (it.start > to + eps) continue;
            // A finished child behind the step is skipped, but an unfinished one is still moved,
            // so a long step does not leave it half way.
            if (child.complete && it.start + child.fullDuration() <= from + eps) continue;
            child.MoveTo(to - it.start, true, callbacks);
            if (RootKilled()) return;
        }
    } else {
        for (std::size_t i = items.size(); i-- > 0;) {
            Item& it = items[i];
            if (!it.tween) {
                // Going backward the interval is [to, from), so the callback at the old playhead
                // is left out.
                bool passed = it.start >= to - eps && it.start < from - eps;
                if (callbacks && passed && it.callback && !Fire(it.callback)) return;
                continue;
            }
            TweenCore& child = *it.tween;
            if (it.start > from + eps || !child.valuesCaptured) continue;
            if (it.start + child.fullDuration() < to - eps) continue;
            child.MoveTo(to - it.start, false, callbacks);
            if (RootKilled()) return;
        }
    }
}

} // namespace engine::detail
