/*
 * Checks three time-driven components, a particle effect, a sprite sequence and a trail, by
 * running an app at a fixed step of 0.1 s. The app is built first in each test, because the
 * objects made after it are expected to run in it. Time moves only through Advance and Step, so
 * the expected pictures, ages and states can be worked out beforehand.
 */
#include "engine/anim/ParticleEffect.h"
#include "engine/anim/SpriteSequence.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/core/App.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

namespace {

eng::App::Options Fixed()
{
    eng::App::Options o;
    o.fixedStep = 0.1;
    return o;
}

TEST(AnimParticleEffect, PlaysForItsDurationThenUntilItsLastParticleDies)
{
    eng::App app(Fixed());
    eng::Object& o = eng::Object::Create("Sparkle");
    auto& effect = o.AddComponent<eng::ParticleEffect>();
    effect.SetDuration(0.5f);
    effect.SetMaxLifetime(0.4f);
    EXPECT_FALSE(effect.IsPlaying());
    effect.Play();
    app.Advance(0.3);
    EXPECT_TRUE(effect.IsEmitting());
    EXPECT_FALSE(effect.Particles().empty());
    // At 0.6 s the 0.5 s of emission are over, but a particle born near the end can live until
    // about 0.9 s. The next advance reaches 1.1 s, past that.
    app.Advance(0.3);
    EXPECT_FALSE(effect.IsEmitting());
    EXPECT_TRUE(effect.IsPlaying()); // particles are still fading
    app.Advance(0.5);
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_TRUE(effect.Particles().empty());

    // A looping effect plays until stopped; Stop(true) also clears what is on screen.
    effect.SetLooping(true);
    effect.Play();
    app.Advance(3);
    EXPECT_TRUE(effect.IsPlaying());
    effect.Stop(true);
    EXPECT_FALSE(effect.IsAlive());
}

TEST(AnimSpriteSequence, PlaysOnlyWithPicturesAndSpeed)
{
    eng::App app(Fixed());
    eng::Object& o = eng::Object::Create("Frames");
    auto& image = o.AddComponent<eng::Image>();
    auto& sequence = o.AddComponent<eng::SpriteSequence>();
    sequence.Play();
    EXPECT_FALSE(sequence.IsPlaying()); // no pictures
    sequence.SetSprites({"f0", "f1", "f2", "f3"});
    sequence.SetSpeed(0);
    sequence.Play();
    EXPECT_FALSE(sequence.IsPlaying()); // speed 0
    sequence.SetSpeed(0.5f);
    sequence.SetLoop(false);
    sequence.Play();
    app.Advance(0.1); // 0.05 s of animation at 24 per second: picture 1
    EXPECT_EQ(image.Sprite(), "f1");
    // 1.1 s at half speed is 0.55 s of animation, about 13 pictures at 24 per second. That is past
    // the four there are, so without looping the last one stays.
    app.Advance(1);
    EXPECT_EQ(image.Sprite(), "f3");
    EXPECT_FALSE(sequence.IsPlaying());
}

TEST(AnimTrailRenderer, KeepsRecentPositionsForItsFadeTime)
{
    eng::App app(Fixed());
    eng::Object& o = eng::Object::Create("Marker");
    auto& trail = o.AddComponent<eng::TrailRenderer>();
    // 0.35 lies between two multiples of the step, so rounding in the summed times cannot change
    // how many points remain.
    trail.SetTime(0.35f);
    for (int i = 0; i < 10; ++i) {
        o.SetPosition({static_cast<float>(i) * 10, 0, 0});
        app.Step();
    }
    // Points from the last 0.35 s: ages 0, 0.1, 0.2, 0.3.
    ASSERT_EQ(trail.Points().size(), 4u);
    EXPECT_FLOAT_EQ(trail.Points().back().position.x, 90);
    trail.Clear();
    EXPECT_TRUE(trail.Points().empty());
}

} // namespace
