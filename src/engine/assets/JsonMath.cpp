/*
 * Converts math values from and to JSON arrays; nlohmann finds these functions by
 * argument-dependent lookup. Each reader checks the array length before reading elements, and the
 * target is assigned after the numbers are converted, so an exception leaves it unchanged.
 */
#include "engine/assets/JsonMath.h"

#include <string>

namespace eng {

namespace {

float At(const nlohmann::json& j, std::size_t i)
{
    return JsonNumber<float>(j.at(i));
}

void ExpectArray(const nlohmann::json& j, std::size_t minSize, std::size_t maxSize)
{
    if (!j.is_array() || j.size() < minSize || j.size() > maxSize) {
        throw nlohmann::json::type_error::create(302, "expected an array of " + std::to_string(minSize) + " numbers", &j);
    }
}

} // namespace

void from_json(const nlohmann::json& j, Vec2& v)
{
    ExpectArray(j, 2, 2);
    v = {At(j, 0), At(j, 1)};
}

void from_json(const nlohmann::json& j, Vec3& v)
{
    ExpectArray(j, 3, 3);
    v = {At(j, 0), At(j, 1), At(j, 2)};
}

void from_json(const nlohmann::json& j, Quat& q)
{
    // The array holds three Euler angles, so a quaternion written as four components is refused.
    ExpectArray(j, 3, 3);
    q = Quat::Euler(At(j, 0), At(j, 1), At(j, 2));
}

void from_json(const nlohmann::json& j, Rect& r)
{
    ExpectArray(j, 4, 4);
    r = {At(j, 0), At(j, 1), At(j, 2), At(j, 3)};
}

void from_json(const nlohmann::json& j, Color& c)
{
    if (j.is_string()) {
        if (auto parsed = Color::FromHex(j.get<std::string>())) {
            c = *parsed;
            return;
        }
        throw nlohmann::json::type_error::create(302, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"", &j);
    }
    ExpectArray(j, 3, 4);
    // Three numbers mean an opaque colour: [1, 0, 0] gets alpha 1. Numbers outside 0..1 are not
    // clamped here.
    c = {At(j, 0), At(j, 1), At(j, 2), j.size() == 4 ? At(j, 3) : 1.0f};
}

void to_json(nlohmann::json& j, const Vec2& v)
{
    j = nlohmann::json::array({v.x, v.y});
}

void to_json(nlohmann::json& j, const Vec3& v)
{
    j = nlohmann::json::array({v.x, v.y, v.z});
}

void to_json(nlohmann::json& j, const Color& c)
{
    j = nlohmann::json::array({c.r, c.g, c.b, c.a});
}

} // namespace eng
