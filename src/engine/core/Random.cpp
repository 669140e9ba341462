/*
 * Draws integers and floats from the current App's 64-bit Mersenne Twister, or a process-wide
 * fallback, so draws made under one App share a sequence and their order decides the numbers.
 */
#include "engine/core/Random.h"

#include "engine/core/App.h"

namespace eng {

std::mt19937_64& Random::Generator()
{
    if (App* app = App::Current()) {
        return app->RandomGenerator();
    }
    static std::mt19937_64 fallback{std::random_device{}()};
    return fallback;
}

void Random::Seed(std::uint64_t seed)
{
    Generator().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    std::uniform_int_distribution<long long> dist(minInclusive, static_cast<long long>(maxExclusive) - 1);
    return static_cast<int>(dist(Generator()));
}

float Random::Range(float minInclusive, float maxInclusive)
{
    // Written as a negation so that a NaN bound, which fails every ordered comparison, also
    // returns minInclusive.
    if (!(maxInclusive > minInclusive)) {
        return minInclusive;
    }
    float v = minInclusive + (maxInclusive - minInclusive) * Value();
    // Float rounding can land just above maxInclusive, hence the clamp.
    return v > maxInclusive ? maxInclusive : v;
}

float Random::Value()
{
    // 53 random bits over 2^53 - 1, so both ends can come up.
    std::uint64_t bits = Generator()() >> 11;
    return static_cast<float>(static_cast<double>(bits) / 9007199254740991.0);
}

} // namespace eng
