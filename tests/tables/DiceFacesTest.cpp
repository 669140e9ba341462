#include "tables/dice/Dice.h"
#include "tables/dice/DieFaces.h"

#include <gtest/gtest.h>

namespace {

void ExpectNear(eng::Vec3 actual, eng::Vec3 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

TEST(DiceFacesTest, LayoutPairsOppositeFaces)
{
    for (const DieFaces::Side& side : DieFaces::sides) {
        EXPECT_EQ(DieFaces::FaceAlong(-side.axis), 7 - side.face) << side.face;
        EXPECT_EQ(DieFaces::LocalAxis(side.face), side.axis);
    }
    EXPECT_EQ(DieFaces::LocalAxis(0), eng::Vec3{});
    EXPECT_EQ(DieFaces::LocalAxis(7), eng::Vec3{});
}

// The face table, read with the engine's Euler order, shows each face on top of an upright die.
TEST(DiceFacesTest, FaceTableAgreesWithTheLayout)
{
    for (int face = 1; face <= 6; ++face) {
        eng::Quat body = eng::Quat::Euler(Dice::diceRotations[static_cast<std::size_t>(face - 1)]);
        ExpectNear(body.Inverse() * eng::Vec3::Up(), DieFaces::LocalAxis(face), "face " + std::to_string(face));
    }
}

// Whatever pose a recording leaves a die in, its body turned for face f shows f on top at that pose:
// the world's up, seen from the body, is the local axis of f.
TEST(DiceFacesTest, EveryWantedFaceEndsOnTop)
{
    const eng::Vec3 restingPoses[] = {
        {0, 0, 0},         {90, 274.021f, 0}, {360, 90.09517f, 89.99996f}, {359.99966f, 315.93817f, 359.99982f},
        {270, 30, 0},      {0, 45, 180},      {180, 12.5f, 0},             {0, 200, 90},
        {33, 77, 121},     {90, 0, 0},        {0, 0, 270},                 {270, 359.5f, 0},
    };
    for (eng::Vec3 pose : restingPoses) {
        eng::Quat die = eng::Quat::Euler(pose);
        for (int face = 1; face <= 6; ++face) {
            eng::Quat body = die * Dice::BodyRotationForFace(pose, face);
            std::string what = "face " + std::to_string(face) + " at (" + std::to_string(pose.x) + ", " +
                               std::to_string(pose.y) + ", " + std::to_string(pose.z) + ")";
            ExpectNear(body.Inverse() * eng::Vec3::Up(), DieFaces::LocalAxis(face), what);
            EXPECT_EQ(DieFaces::FaceOnTop(body), face) << what;
        }
    }
}

TEST(DiceFacesTest, AValueThatIsNoFaceLeavesTheBodyUnturned)
{
    for (int value : {0, 7, -1, 100}) {
        eng::Quat body = Dice::BodyRotationForFace({90, 10, 0}, value);
        EXPECT_EQ(body.w, 1.0f) << value;
        EXPECT_EQ((eng::Vec3{body.x, body.y, body.z}), eng::Vec3{}) << value;
    }
}

} // namespace
