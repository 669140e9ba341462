/*
 * Turns a slider value into whole chips or coins. The chip raise first works out its bounds, then
 * snaps the slider's share of the range and adds the lower bound; the coin bet takes a plain share
 * of its range. Both finish in ToInt32.
 */
#include "tables/inbetween/InBetweenBetRange.h"

#include "core/SaturatingMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::int32_t ToInt32(double value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    // Casting a double outside the int32 range is undefined, so the value is clamped before the
    // cast.
    const double clamped = std::clamp(value, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                      static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    return static_cast<std::int32_t>(std::trunc(clamped));
}

} // namespace

InBetweenBetRange::Bounds InBetweenBetRange::ChipBounds(std::int64_t pot, std::int64_t minimum, std::int64_t chips)
{
    pot = CountedPot(pot);
    Bounds bounds;
    bounds.lo = std::min(pot, minimum);
    // With a pot of 100, chips of 150 give hi = 75 and chips of 200 give hi = 100. The saturating
    // product keeps a huge pot from overflowing.
    bounds.hi = chips < SaturatingMath::Multiply<std::int64_t>(2, pot) ? chips / 2 : pot;
    return bounds;
}

std::int32_t InBetweenBetRange::ChipsRaise(float value, std::int64_t pot, std::int64_t minimum, std::int64_t chips)
{
    const Bounds bounds = ChipBounds(pot, minimum, chips);
    const std::int64_t lo = bounds.lo;
    const std::int64_t range = bounds.hi - lo;
    if (range < 0) {
        return ToInt32(static_cast<double>(std::max<std::int64_t>(0, std::min(lo, chips))));
    }
    const float v = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    float b = v * static_cast<float>(range);
    // For lo 50 and hi 150 the step is 10: a value of 0.47 gives 47, the remainder 7 rounds it up
    // to 50, and the raise is 100.
    const std::int64_t step = range / 10;
    if (b > 0 && step > 0) {
        const float remainder = std::fmod(b, static_cast<float>(step));
        b = remainder < static_cast<float>(step / 2) ? b - remainder : b - remainder + static_cast<float>(step);
    } else if (b > 0) {
        b = std::trunc(b);
    }
    const double raised = static_cast<double>(b) + static_cast<double>(lo);
    if (raised < 0 || (raised > 0 && raised < static_cast<double>(lo))) {
        return ToInt32(static_cast<double>(lo));
    }
    return ToInt32(raised);
}

std::int64_t InBetweenBetRange::CoinsRange(std::int64_t coins, std::int64_t coinsLimit)
{
    return std::max<std::int64_t>(0, std::min(coins, coinsLimit));
}

std::int32_t InBetweenBetRange::CoinsBet(float value, std::int64_t coins, std::int64_t coinsLimit)
{
    const float v = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    return ToInt32(static_cast<double>(v * static_cast<float>(CoinsRange(coins, coinsLimit))));
}
