#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace eng {

// Plain value types for positions, directions and rotations.
//
// Axes: X right, Y up, Z forward (away from the viewer), the left-handed frame the game was designed in.
// Euler angles are degrees and apply Z first, then X, then Y: Quat::Euler(x, y, z) == Y * X * Z.
// A quaternion rotates a vector by q * v * conjugate(q).

constexpr float Pi = 3.14159265358979323846f;
constexpr float Deg2Rad = Pi / 180.0f;
constexpr float Rad2Deg = 180.0f / Pi;

struct Vec2 {
    float x = 0, y = 0;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    Vec3& operator+=(Vec3 b) { return *this = *this + b; }
    Vec3& operator-=(Vec3 b) { return *this = *this - b; }
    friend bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec3 Normalized() const
    {
        float len = Length();
        return len > 0 ? *this / len : Vec3{};
    }
    static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }

    static Quat AngleAxis(float degrees, Vec3 axis)
    {
        Vec3 n = axis.Normalized();
        float half = degrees * Deg2Rad * 0.5f;
        float s = std::sin(half);
        return {n.x * s, n.y * s, n.z * s, std::cos(half)};
    }

    // Z, then X, then Y.
    static Quat Euler(float xDeg, float yDeg, float zDeg)
    {
        return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) * AngleAxis(zDeg, Vec3::Forward());
    }
    static Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

    // The Euler angles (degrees, each in [0, 360)) that Euler() turns back into this rotation.
    Vec3 EulerAngles() const
    {
        // Rotation matrix entries of q for the Y * X * Z order.
        float sinX = 2.0f * (w * x - y * z);
        sinX = std::clamp(sinX, -1.0f, 1.0f);
        float ax, ay, az;
        if (std::fabs(sinX) > 0.99999f) {
            ax = std::asin(sinX);
            ay = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
            az = 0.0f;
        } else {
            ax = std::asin(sinX);
            ay = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
            az = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
        }
        auto wrap = [](float rad) {
            float d = std::fmod(rad * Rad2Deg, 360.0f);
            return d < 0 ? d + 360.0f : d;
        };
        return {wrap(ax), wrap(ay), wrap(az)};
    }

    friend Quat operator*(Quat a, Quat b)
    {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }

    friend Vec3 operator*(Quat q, Vec3 v)
    {
        Vec3 u{q.x, q.y, q.z};
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * q.w + Vec3::Cross(u, t);
    }

    Quat Conjugate() const { return {-x, -y, -z, w}; }
    Quat Inverse() const
    {
        float n = x * x + y * y + z * z + w * w;
        return n > 0 ? Quat{-x / n, -y / n, -z / n, w / n} : Identity();
    }
    Quat Normalized() const
    {
        float n = std::sqrt(x * x + y * y + z * z + w * w);
        return n > 0 ? Quat{x / n, y / n, z / n, w / n} : Identity();
    }
    static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Measured on the difference rotation's half-angle sine and cosine: acos of a dot product cannot tell
    // apart angles below about 0.04 degrees in float, so two equal rotations could read as apart.
    static float Angle(Quat a, Quat b)
    {
        Quat d = a.Normalized().Conjugate() * b.Normalized();
        float sine = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        return 2.0f * std::atan2(sine, std::fabs(d.w)) * Rad2Deg;
    }
    static Quat Slerp(Quat a, Quat b, float t)
    {
        float d = Dot(a, b);
        if (d < 0) {
            b = {-b.x, -b.y, -b.z, -b.w};
            d = -d;
        }
        if (d > 0.9995f) {
            return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
                .Normalized();
        }
        float theta = std::acos(d);
        float s = std::sin(theta);
        float wa = std::sin((1 - t) * theta) / s;
        float wb = std::sin(t * theta) / s;
        return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color l, Color r2) { return l.r == r2.r && l.g == r2.g && l.b == r2.b && l.a == r2.a; }

    // "#RRGGBB" (opaque) or "#RRGGBBAA", digits in either case; nullopt for anything else.
    static std::optional<Color> FromHex(std::string_view text);
};

// An axis-aligned rectangle in screen pixels: x, y is the top-left corner, y grows downwards.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    friend bool operator==(Rect a, Rect b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

} // namespace eng
