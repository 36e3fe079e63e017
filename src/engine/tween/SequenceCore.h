#pragma once
#include "engine/tween/TweenCore.h"

#include <memory>
#include <vector>

namespace engine::detail {

// A timeline of tweens, intervals and callbacks. Items keep their insertion order among equal start
// times; a sweep visits them in that order going forward and in reverse going backward, so the last
// writer of a value forward is the first to restore it backward.
class SequenceCore final : public TweenCore {
public:
    struct Item {
        double start = 0.0;
        std::shared_ptr<TweenCore> tween; // none: a callback
        TweenCallback callback;
    };

    std::vector<Item> items;
    double lastAppendStart = 0.0; // where Join places the next tween
    double timeline = 0.0; // the playhead inside one pass, after the sequence ease
    bool fresh = true; // the next forward sweep also raises callbacks exactly at its start

    SequenceCore() { ease = Ease::Linear; }
    bool isSequence() const override { return true; }

    // Places an item; stretches the sequence when it ends beyond it.
    // `front`: before other items at the same time (prepending).
    void Insert(double start, std::shared_ptr<TweenCore> tween, TweenCallback callback, bool front = false);
    // Moves every item later by `by` and stretches the sequence (prepending).
    void ShiftAll(double by);

    void Render(int loop, double u, bool forward, bool callbacks) override;

protected:
    void Capture() override {
        fresh = true;
        timeline = 0.0;
    }
    void WrapLoop(bool forward) override;

private:
    void Sweep(double from, double to, bool forward, bool callbacks);
};

} // namespace engine::detail
