/*
 * Plays a list of sprite names on the object's Image, one picture at a time. OnShow starts
 * playback when playOnAwake is set, a late-frame hook made in OnCreate calls Step with the frame
 * time, and Step turns the accumulated time into an index that ShowFrame passes to the Image. Stop
 * leaves the current picture in place; Play starts again from the first one.
 */
#include "engine/anim/SpriteSequence.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/App.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

#include <cmath>

namespace eng {

ENG_REGISTER_COMPONENT(SpriteSequence);

void SpriteSequence::SetSprites(std::vector<std::string> names)
{
    sprites = std::move(names);
    time = 0;
    frame = 0;
    ShowFrame();
}

void SpriteSequence::Play()
{
    playing = true;
    time = 0;
    frame = 0;
    ShowFrame();
}

void SpriteSequence::Stop()
{
    playing = false;
}

std::string SpriteSequence::CurrentSprite() const
{
    if (sprites.empty()) {
        return {};
    }
    return sprites[static_cast<std::size_t>(frame) % sprites.size()];
}

void SpriteSequence::ShowFrame()
{
    if (sprites.empty()) {
        return;
    }
    if (auto* image = GetObject().GetComponent<Image>()) {
        image->SetSprite(CurrentSprite());
    }
}

void SpriteSequence::Step(float dt)
{
    if (!IsPlaying()) {
        return;
    }
    time += dt * std::fabs(speed);
    auto count = static_cast<long long>(sprites.size());
    // The index comes from the total time, so a long frame skips pictures instead of falling
    // behind. With 5 pictures at 24 per second, a time of 0.25 gives 6, which wraps to 1 when
    // looping and otherwise holds at 4. IsPlaying has already ruled out an empty list, so count is
    // not zero.
    auto index = static_cast<long long>(std::floor(time * framesPerSecond));
    if (index >= count) {
        if (loop) {
            index %= count;
        } else {
            index = count - 1;
            playing = false;
        }
    }
    frame = static_cast<int>(index);
    ShowFrame();
}

void SpriteSequence::OnCreate()
{
    if (App* app = GetObject().GetApp()) {
        app->AddLateFrameHook(Ref<Component>(this), [this] {
            if (IsActiveAndEnabled()) {
                Step(Time::DeltaTime());
            }
        });
    }
}

void SpriteSequence::OnShow()
{
    if (playOnAwake) {
        Play();
    }
}

void SpriteSequence::ReadProperties(Properties& properties)
{
    properties.Read("sprites", sprites);
    properties.Read("framesPerSecond", framesPerSecond);
    properties.Read("speed", speed);
    properties.Read("loop", loop);
    properties.Read("playOnAwake", playOnAwake);
}

} // namespace eng
