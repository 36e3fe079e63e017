/*
 * Produces a repeatable number stream: Seed spreads one 64-bit seed over four state words, NextU64
 * steps them, and the integer, float and vector draws are built on it. Some draws repeat until a
 * value fits, so they use a varying number of steps, and adding or reordering calls shifts what
 * later ones return.
 */
#include "engine/core/Random.h"

#include "engine/core/Clock.h"

namespace engine {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

void Random::Seed(std::uint64_t seed) {
    // SplitMix advances seed by reference, so the four words differ; an all-zero state would make
    // NextU64 return 0 forever.
    for (auto& s : m_s) s = SplitMix(seed);
}

std::uint64_t Random::NextU64() {
    const std::uint64_t result = Rotl(m_s[1] * 5, 7) * 9;
    const std::uint64_t t = m_s[1] << 17;
    m_s[2] ^= m_s[0];
    m_s[3] ^= m_s[1];
    m_s[1] ^= m_s[2];
    m_s[0] ^= m_s[3];
    m_s[2] ^= t;
    m_s[3] = Rotl(m_s[3], 45);
    return result;
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened before subtracting, since INT_MAX - INT_MIN does not fit an int.
    const std::uint64_t span = std::uint64_t(std::int64_t(maxExclusive) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do r = NextU64();
    while (r >= limit);
    return int(std::int64_t(min) + std::int64_t(r % span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly.
    return float(double(NextU64() >> 40) / double((1u << 24) - 1));
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

Vector2 Random::InsideUnitCircle() {
    // Points in the square's corners are redrawn, not scaled in, which keeps the disc evenly
    // filled; about 79% of tries pass.
    for (;;) {
        const float x = Range(-1.0f, 1.0f), y = Range(-1.0f, 1.0f);
        if (x * x + y * y <= 1.0f) return Vector2(x, y);
    }
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        const float x = Range(-1.0f, 1.0f), y = Range(-1.0f, 1.0f), z = Range(-1.0f, 1.0f);
        if (x * x + y * y + z * z <= 1.0f) return Vector3(x, y, z);
    }
}

Random& Random::Shared() {
    static Random shared(std::uint64_t(Clock::utcNow().ticks()));
    return shared;
}

} // namespace engine
