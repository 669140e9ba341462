#include "engine/assets/JsonMath.h"

#include <string>

namespace eng {

namespace {

float At(const nlohmann::json& j, std::size_t i)
{
    return j.at(i).get<float>();
}

void ExpectArray(const nlohmann::json& j, std::size_t minSize, std::size_t maxSize)
{
    if (!j.is_array() || j.size() < minSize || j.size() > maxSize) {
        throw nlohmann::json::type_error::create(302, "expected an array of " + std::to_string(minSize) + " numbers", &j);
    }
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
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
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float channels[4] = {1, 1, 1, 1};
            bool ok = true;
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
                ok = ok && hi >= 0 && lo >= 0;
                channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                c = {channels[0], channels[1], channels[2], channels[3]};
                return;
            }
        }
        throw nlohmann::json::type_error::create(302, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"", &j);
    }
    ExpectArray(j, 3, 4);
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
