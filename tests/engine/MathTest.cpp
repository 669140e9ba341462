/*
 * Checks the engine's rotation conventions and its colour parser through results alone. The
 * rotation tests turn known axes or compare whole quaternions, with tolerances that allow for
 * float rounding, while the colour test compares exact values.
 */
#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

void ExpectNear(eng::Vec3 a, eng::Vec3 b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

} // namespace

TEST(Math, EulerAppliesZThenXThenY)
{
    // 90 about Z takes +X to +Y; then 90 about X takes +Y to +Z; then 90 about Y takes +Z to +X.
    ExpectNear(eng::Quat::Euler(90, 90, 90) * eng::Vec3{1, 0, 0}, {1, 0, 0});
    // One axis at a time fixes the direction of each turn; the combined case above ends where it
    // started and would not show which turn went wrong.
    ExpectNear(eng::Quat::Euler(0, 0, 90) * eng::Vec3{1, 0, 0}, {0, 1, 0});
    ExpectNear(eng::Quat::Euler(90, 0, 0) * eng::Vec3{0, 1, 0}, {0, 0, 1});
    ExpectNear(eng::Quat::Euler(0, 90, 0) * eng::Vec3{0, 0, 1}, {1, 0, 0});
}

TEST(Math, EulerAnglesRoundTrip)
{
    const eng::Vec3 cases[] = {{10, 20, 30}, {0, 0, 0}, {45, 300, 170}, {350, 5, 90}, {80, 120, 200}};
    for (eng::Vec3 angles : cases) {
        eng::Quat q = eng::Quat::Euler(angles);
        // Rotations are compared instead of angles because different angles can name the same
        // rotation: {80, 120, 200} equals {100, 300, 20}.
        eng::Quat back = eng::Quat::Euler(q.EulerAngles());
        EXPECT_LT(eng::Quat::Angle(q, back), 0.05f) << angles.x << "," << angles.y << "," << angles.z;
    }
}

TEST(Math, AngleBetweenRotationsIsExactNearZeroAndRightFarFromIt)
{
    for (int x = 0; x < 360; x += 7) {
        for (int y = 0; y < 360; y += 11) {
            eng::Quat q = eng::Quat::Euler(static_cast<float>(x), static_cast<float>(y), 123.0f);
            // A float dot product one rounding step below 1 already gives about 0.04 degrees
            // through acos, far over this limit. A NaN fails the comparison too.
            ASSERT_LT(eng::Quat::Angle(q, q), 0.001f) << x << "," << y;
            EXPECT_NEAR(eng::Quat::Angle(q, q * eng::Quat::AngleAxis(0.5f, eng::Vec3::Up())), 0.5f, 0.001f);
            EXPECT_NEAR(eng::Quat::Angle(q, q * eng::Quat::AngleAxis(170, eng::Vec3::Right())), 170, 0.01f);
        }
    }
}

// Scene files and the palette both read their colours through this one parser.
TEST(Math, HexColoursParseOnlyTheirTwoForms)
{
    struct Case {
        const char* text;
        std::optional<eng::Color> expected;
    };
    // Six digits give alpha 1 and eight carry their own, so 40 becomes 64 / 255. Digits may be in
    // either case, but the # and the exact length are required.
    const Case cases[] = {
        {"#FF8000", eng::Color{1, 128 / 255.0f, 0, 1}},
        {"#ff800040", eng::Color{1, 128 / 255.0f, 0, 64 / 255.0f}},
        {"#000000", eng::Color{0, 0, 0, 1}},
        {"", std::nullopt},
        {"FF8000", std::nullopt},
        {"#FF800", std::nullopt},
        {"#FF80000", std::nullopt},
        {"#FF8000400", std::nullopt},
        {"#GG8000", std::nullopt},
        {"#FF80 0", std::nullopt},
        {"$gold00", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::Color::FromHex(c.text), c.expected) << "'" << c.text << "'";
    }
}
