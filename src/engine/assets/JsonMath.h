#pragma once

#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace eng {

// A number of a file as T: a value T cannot hold (a sort order of 1e93, a size of 1e300 as a float) throws
// nlohmann::json::out_of_range rather than being converted, which would be undefined; a value that is not a
// number throws the usual type_error.
template <class T>
T JsonNumber(const nlohmann::json& j)
{
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    if (!j.is_number()) {
        return j.get<T>();
    }
    bool fits = true;
    if (j.is_number_unsigned()) {
        if constexpr (std::is_integral_v<T>) {
            fits = j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        }
    } else if (j.is_number_integer()) {
        const std::int64_t v = j.get<std::int64_t>();
        if constexpr (std::is_integral_v<T>) {
            fits = std::is_signed_v<T> ? (v >= static_cast<std::int64_t>(std::numeric_limits<T>::lowest()) &&
                                             v <= static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                                       : (v >= 0 && static_cast<std::uint64_t>(v) <= std::numeric_limits<T>::max());
        }
    } else {
        const double v = j.get<double>();
        if constexpr (std::is_integral_v<T>) {
            // The bounds as doubles: lowest is exact, max + 1 is a power of two and exact too.
            fits = std::isfinite(v) && v >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
                v < static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
        } else {
            fits = !std::isfinite(v) || (v >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
                                         v <= static_cast<double>(std::numeric_limits<T>::max()));
        }
    }
    if (!fits) {
        throw nlohmann::json::out_of_range::create(406, "number out of range", &j);
    }
    return j.get<T>();
}

// JSON forms of the math types in scene files: Vec2 [x, y], Vec3 [x, y, z], Quat as Euler degrees
// [x, y, z], Rect [x, y, width, height], Color [r, g, b] or [r, g, b, a] in 0..1 or "#RRGGBB" / "#RRGGBBAA".
// A malformed value throws nlohmann::json::exception like any other wrong type.
void from_json(const nlohmann::json& j, Vec2& v);
void from_json(const nlohmann::json& j, Vec3& v);
void from_json(const nlohmann::json& j, Quat& q);
void from_json(const nlohmann::json& j, Rect& r);
void from_json(const nlohmann::json& j, Color& c);
void to_json(nlohmann::json& j, const Vec2& v);
void to_json(nlohmann::json& j, const Vec3& v);
void to_json(nlohmann::json& j, const Color& c);

} // namespace eng
