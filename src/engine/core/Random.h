#pragma once

#include <cstdint>
#include <random>

namespace eng {

// The seedable random source (--seed) that all game code draws from; each App owns its generator, so
// tests with the same seed draw the same numbers.
class Random {
public:
    static void Seed(std::uint64_t seed);
    // min..maxExclusive-1; min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // min..max, both included; min when max < min.
    static float Range(float minInclusive, float maxInclusive);
    // 0..1, both included.
    static float Value();
    // The running App's generator (a process-wide one without an App).
    static std::mt19937_64& Generator();
};

} // namespace eng
