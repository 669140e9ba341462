#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

// Integer arithmetic on numbers that came from a server: a result beyond the type's range stays at the
// range's end instead of wrapping, the same rule the wire grammar applies when it reads an amount.
class SaturatingMath {
public:
    SaturatingMath() = delete;

    template <std::signed_integral T>
    static constexpr T Add(T a, T b)
    {
        T sum{};
        if (__builtin_add_overflow(a, b, &sum)) {
            return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
        }
        return sum;
    }

    template <std::signed_integral T>
    static constexpr T Subtract(T a, T b)
    {
        T difference{};
        if (__builtin_sub_overflow(a, b, &difference)) {
            return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
        }
        return difference;
    }

    template <std::signed_integral T>
    static constexpr T Multiply(T a, T b)
    {
        T product{};
        if (__builtin_mul_overflow(a, b, &product)) {
            return (a < 0) != (b < 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
        }
        return product;
    }

    // A real number rounded to the nearest 64-bit integer, clamped to the range (NaN reads 0).
    static std::int64_t RoundToInt64(double value)
    {
        if (std::isnan(value)) {
            return 0;
        }
        // 2^63 is exactly representable; every double below it converts without overflow.
        constexpr double limit = 9223372036854775808.0;
        const double rounded = std::round(value);
        if (rounded >= limit) {
            return std::numeric_limits<std::int64_t>::max();
        }
        if (rounded < -limit) {
            return std::numeric_limits<std::int64_t>::min();
        }
        return static_cast<std::int64_t>(rounded);
    }
};
