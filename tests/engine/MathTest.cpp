#include "engine/core/Math.h"

#include <gtest/gtest.h>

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
    ExpectNear(eng::Quat::Euler(0, 0, 90) * eng::Vec3{1, 0, 0}, {0, 1, 0});
    ExpectNear(eng::Quat::Euler(90, 0, 0) * eng::Vec3{0, 1, 0}, {0, 0, 1});
    ExpectNear(eng::Quat::Euler(0, 90, 0) * eng::Vec3{0, 0, 1}, {1, 0, 0});
}

TEST(Math, EulerAnglesRoundTrip)
{
    const eng::Vec3 cases[] = {{10, 20, 30}, {0, 0, 0}, {45, 300, 170}, {350, 5, 90}, {80, 120, 200}};
    for (eng::Vec3 angles : cases) {
        eng::Quat q = eng::Quat::Euler(angles);
        eng::Quat back = eng::Quat::Euler(q.EulerAngles());
        EXPECT_LT(eng::Quat::Angle(q, back), 0.05f) << angles.x << "," << angles.y << "," << angles.z;
    }
}
