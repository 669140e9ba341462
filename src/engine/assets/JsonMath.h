#pragma once

#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

namespace eng {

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
