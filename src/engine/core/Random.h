#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A seeded pseudo-random generator (xoshiro256**, seeded through splitmix64). The same seed gives the
// same sequence on every machine: every mapping below is our own, none comes from <random>'s
// implementation-defined distributions. Not thread-safe; one per user or the shared one on the main thread.
class Random {
public:
    explicit Random(std::uint64_t seed = 0) { Seed(seed); }
    void Seed(std::uint64_t seed);

    std::uint64_t NextU64();
    // Uniform in [min, maxExclusive); answers min when the range is empty.
    int Range(int min, int maxExclusive);
    // Uniform in [min, max], both ends included.
    float Range(float min, float max);
    // Uniform in [0, 1], both ends included.
    float Value();
    Vector2 InsideUnitCircle();
    Vector3 InsideUnitSphere();

    // A uniformly chosen element; the list must not be empty. The reference borrows the list.
    template <class T>
    const T& Element(const std::vector<T>& list) {
        return list[std::size_t(Range(0, int(list.size())))];
    }
    // Fisher-Yates, in place.
    template <class T>
    void Shuffle(std::vector<T>& list) {
        for (std::size_t i = list.size(); i > 1; --i) {
            std::size_t j = std::size_t(Range(0, int(i)));
            std::swap(list[i - 1], list[j]);
        }
    }

    // The game-wide generator (main thread only). Seeded from the clock at first use; tests fix it.
    static Random& Shared();
    static void SeedShared(std::uint64_t seed) { Shared().Seed(seed); }

private:
    std::uint64_t m_s[4] = {};
};

} // namespace engine
