/*
 * Steps the small interpolators by hand and checks their values, delays and end callbacks, then
 * lets a world drive two spinning components. FloatLerp needs no world, since it works on a plain
 * number; Vector3Lerp also shows, turns and hides an object but leaves moving it to its owner.
 * Delay and end options are set before StartLerp in the main cases, and time then comes in through
 * Update.
 */
#include "support/HeadlessWorld.h"

#include "core/FloatLerp.h"
#include "core/Rotate.h"
#include "core/RotateContinous.h"
#include "core/Vector3Lerp.h"

#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <vector>

using eng::Object;
using eng::Vec3;

TEST(MovementLerp, FloatStepsToItsEndWithOneCallback)
{
    FloatLerp lerp;
    int ends = 0;
    lerp.onReachedEndPoint = [&] { ++ends; };
    lerp.StartLerp(2, 0, 10);
    std::vector<float> values;
    for (int i = 0; i < 5; ++i) {
        lerp.Update(0.5f);
        values.push_back(lerp.lerpValue);
    }
    // 10 in 2 seconds is 2.5 for each half second. The fifth update comes after the end and must
    // neither pass 10 nor run the callback again.
    EXPECT_EQ(values, (std::vector<float>{2.5f, 5, 7.5f, 10, 10}));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(lerp.startMovement);

    // A delay holds the start; its overshoot is dropped. A zero duration arrives in its first step.
    lerp.SetDelay(1);
    lerp.StartLerp(0, 3, 4);
    lerp.Update(0.75f);
    // Still 10, the end of the previous run: during the delay the value is left alone and does not
    // yet jump to the new start of 3.
    EXPECT_EQ(lerp.lerpValue, 10);
    // The two updates add up to 1.5 seconds against a delay of 1. The half second left over does
    // not go into the movement, so the value arrives with the next update, even one of no time.
    lerp.Update(0.75f);
    EXPECT_TRUE(lerp.startMovement);
    lerp.Update(0.0f);
    EXPECT_EQ(lerp.lerpValue, 4);
    EXPECT_EQ(ends, 1) << "the callback was dropped after it ran";
}

TEST(MovementLerp, VectorWithDelayShowsItsObjectAfterTheDelayAndHidesItAtTheEnd)
{
    HeadlessWorld world;
    Object& camera = Object::Create("Camera");
    camera.SetActive(false);
    Vector3Lerp lerp;
    lerp.SetDelay(1);
    lerp.DisableAtEnd();
    lerp.RotateOnTranslate({0, 90, 0});
    bool ended = false;
    lerp.onReachedEndPoint = [&] { ended = true; };
    lerp.StartLerp(2, {0, 0, 0}, {4, 0, 0}, camera);
    EXPECT_FALSE(camera.ActiveSelf());
    lerp.Update(0.5f);
    EXPECT_FALSE(camera.ActiveSelf());
    // Moved away during the delay, to show that the object is put at the start position when the
    // delay ends and not just when StartLerp is called.
    camera.SetPosition({9, 9, 9});
    lerp.Update(0.5f);
    EXPECT_TRUE(camera.ActiveSelf());
    EXPECT_EQ(camera.Position(), (Vec3{0, 0, 0}));
    lerp.Update(1);
    EXPECT_EQ(lerp.lerpValue, (Vec3{2, 0, 0}));
    EXPECT_EQ(camera.Position(), (Vec3{0, 0, 0})) << "the owner applies the value";
    // Half of the 2 seconds have passed, so half of the 90 degree turn is done, although the
    // position is left to the owner.
    EXPECT_NEAR(camera.EulerAngles().y, 45, 0.01);
    lerp.Update(1);
    EXPECT_TRUE(ended);
    EXPECT_EQ(lerp.lerpValue, (Vec3{4, 0, 0}));
    EXPECT_FALSE(camera.ActiveSelf());

    // The object may be gone: the value still arrives.
    Vector3Lerp orphan;
    orphan.StartLerp(1, {0, 0, 0}, {1, 1, 1}, Object::Create("Temp"));
    orphan.lerpTransform->Destroy();
    world.Step();
    // Asks for the object to be hidden at the end, so that the last update has a reason to reach
    // for the object that no longer exists.
    orphan.DisableAtEnd();
    orphan.Update(2);
    EXPECT_EQ(orphan.lerpValue, (Vec3{1, 1, 1}));
}

TEST(MovementLerp, SpinnersTurnAHundredDegreesASecond)
{
    HeadlessWorld world;
    Object& wheel = Object::Create("Wheel");
    Object& coin = Object::Create("Coin");
    wheel.AddComponent<Rotate>();
    coin.AddComponent<RotateContinous>();
    // Set after the component was added, yet the turn has to start from these 10 degrees, so the
    // component must not fix its starting angle when it is added.
    coin.SetEulerAngles({0, 0, 10});
    world.Advance(0.5);
    // The tolerance of 0.5 degrees is 5 milliseconds of turning, which leaves room for how the
    // half second is cut into frames.
    EXPECT_NEAR(wheel.GetComponent<Rotate>()->angle.y, 100 * 0.5, 0.5);
    EXPECT_NEAR(coin.GetComponent<RotateContinous>()->angle.z, 10 + 100 * 0.5, 0.5);
}
