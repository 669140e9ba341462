/*
 * Plays picture sequences through SpriteSequencePlayer and checks which picture the object's Image
 * shows, when playing stops and when the object hides. A test gets its player from Make, starts it
 * with PlaySprites and passes time through Step. At speed 1 the player runs 24 pictures a second,
 * which the step sizes and expected indices here rest on.
 */
#include "support/HeadlessWorld.h"

#include "core/SpriteSequencePlayer.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Mode = SpriteSequencePlayer::PlayMode;

namespace {

std::vector<std::string> Pictures(int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back("Frame" + std::to_string(i));
    }
    return names;
}

class SpriteSequenceTest : public ::testing::Test {
protected:
    // Builds a new object with its Image and player and points the shared image member at the new
    // Image. A test that calls this several times therefore reads the picture of the latest
    // player.
    SpriteSequencePlayer& Make(int pictures)
    {
        eng::Object& object = eng::Object::Create("Loading");
        image = &object.AddComponent<eng::Image>();
        SpriteSequencePlayer& player = object.AddComponent<SpriteSequencePlayer>();
        player.SetSprites(Pictures(pictures));
        return player;
    }

    HeadlessWorld world;
    eng::Image* image = nullptr;
    // A power of two, so 64 frames add up to exactly one second and the check on the last picture
    // does not hang on rounding.
    static constexpr float Frame = 1.0f / 64;
};

} // namespace

TEST_F(SpriteSequenceTest, OnceShowsTheLastPictureAfterASecondThenHides)
{
    SpriteSequencePlayer& player = Make(24);
    player.PlaySprites(Mode::Once, 1, 0.0f, 0.0f);
    for (int i = 0; i < 64; ++i) {
        player.Step(Frame);
    }
    EXPECT_EQ(player.currentSprite, 23);
    EXPECT_EQ(image->Sprite(), "Frame23");
    // One picture's time (1/24 s) later the object hides.
    player.Step(Frame);
    // 1/24 s is about 0.042 s. Two frames make 0.031 and the object is still there; the third
    // makes 0.047 and hides it.
    player.Step(Frame);
    EXPECT_TRUE(player.GetObject().ActiveSelf());
    player.Step(Frame);
    EXPECT_FALSE(player.GetObject().ActiveSelf());
}

TEST_F(SpriteSequenceTest, OnceAndLoopRepeatsItsLoopRange)
{
    SpriteSequencePlayer& player = Make(10);
    player.loopFromSpriteIndex = 6;
    player.loopToSpriteIndex = 9;
    player.PlaySprites(Mode::OnceAndLoop, 1, 0, 0.0f, 0);
    std::vector<int> shown;
    for (int i = 0; i < 30; ++i) {
        // One picture's time per step, so 30 steps cover the first pass of 10 pictures and then
        // several rounds of the four pictures from 6 to 9.
        player.Step(1.0f / 24);
        shown.push_back(player.currentSprite);
    }
    EXPECT_EQ(shown.front(), 0);
    EXPECT_TRUE(player.completedOneCycle);
    // Starts at 12 to leave a little room after the first pass of 10; from there no picture before
    // the loop range may come back.
    for (std::size_t i = 12; i < shown.size(); ++i) {
        EXPECT_GE(shown[i], 6) << i;
    }
    EXPECT_TRUE(player.playSprites);
}

TEST_F(SpriteSequenceTest, StopAtFrameAndDelaysAndDurations)
{
    SpriteSequencePlayer& player = Make(12);
    player.PlaySprites(Mode::OnceAndStopAtFrame, 2, 4, 0.5f, 0);
    player.Step(0.25f);
    EXPECT_EQ(image->Sprite(), "") << "nothing shown during the start delay";
    player.Step(0.3f);
    // The two steps make 0.55 seconds, just past the delay of 0.5. The first picture to appear in
    // this mode is the last of the twelve, not Frame0.
    EXPECT_EQ(image->Sprite(), "Frame11");
    // At speed 2 a step of 1/48 s is one picture's time. The limit of 40 steps keeps a player that
    // does not stop from hanging the test.
    for (int i = 0; i < 40 && player.playSprites; ++i) {
        player.Step(1.0f / 48);
    }
    EXPECT_FALSE(player.playSprites);
    EXPECT_GE(player.currentSprite, 4);
    EXPECT_FALSE(player.completedOneCycle);

    // Restarts the same player in another mode. Loop has no end of its own, so it is the play
    // duration of 0.5 seconds that hides the object, here after two steps of 0.25.
    player.PlaySprites(Mode::Loop, 1, 0.5f, 0.0f);
    player.Step(0.25f);
    EXPECT_TRUE(player.GetObject().ActiveSelf());
    player.Step(0.25f);
    EXPECT_FALSE(player.GetObject().ActiveSelf()) << "its play duration has passed";
}

TEST_F(SpriteSequenceTest, NoPicturesOrNoSpeedDoesNotPlay)
{
    SpriteSequencePlayer& empty = Make(0);
    empty.PlaySprites(Mode::Loop, 1, 0.0f, 0.0f);
    empty.Step(1);
    EXPECT_FALSE(empty.playSprites);
    EXPECT_EQ(image->Sprite(), "");

    SpriteSequencePlayer& still = Make(5);
    // A speed of 0 gives pictures no time to advance by, so it is handled like an empty list:
    // playing does not start and the Image stays blank.
    still.PlaySprites(Mode::Loop, 0, 0.0f, 0.0f);
    still.Step(1);
    EXPECT_FALSE(still.playSprites);
    EXPECT_EQ(image->Sprite(), "");

    SpriteSequencePlayer& removed = Make(5);
    removed.PlaySprites(Mode::Loop, 1, 0.0f, 0.0f);
    // The pictures are taken away after playing has begun, so the next step must cope with an
    // empty list and not show a picture from the old one.
    removed.RemoveSprites();
    removed.Step(1);
    EXPECT_EQ(image->Sprite(), "");
}
