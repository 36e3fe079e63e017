#pragma once
#include <cstdint>
#include <functional>

namespace engine {

// What a tween animates, as the tween library sees it: a key to kill by (a packed object handle, for
// example) and a test whether it still exists. A tween whose target is gone ends silently: no more
// writes, no completion, only its on-kill. A default target (key 0, no test) is "none".
struct TweenTarget {
    std::uint64_t key = 0;
    std::function<bool()> alive;

    bool isNone() const { return key == 0 && !alive; }
    bool gone() const { return alive && !alive(); }
};

} // namespace engine
