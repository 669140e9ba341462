/*
 * Turns elapsed time into a picture index and puts that picture on the object's image. OnCreate
 * settles the picture list and finds the image, PlaySprites sets the mode, speed, delay and stop
 * conditions through Begin, and each OnFrame hands the frame time to Step. Step waits out the
 * delay, shows the picture for the moment and, at the end of a cycle, lets the play mode decide
 * whether to go on, change range or end. Pictures must be in place before PlaySprites, since Begin
 * refuses an empty list.
 */
#include "core/SpriteSequencePlayer.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

ENG_REGISTER_COMPONENT(SpriteSequencePlayer);

void SpriteSequencePlayer::ReadProperties(eng::Properties& properties)
{
    eng::Component::ReadProperties(properties);
    properties.Read("sprites", sprites);
    properties.Read("spriteAtlas", spriteAtlas);
    int mode = static_cast<int>(playMode);
    // A number outside the enum's 0 to 4 is dropped and the mode held before stays.
    if (properties.Read("playMode", mode) && mode >= 0 && mode <= static_cast<int>(PlayMode::OnceAndStopAtFrame)) {
        playMode = static_cast<PlayMode>(mode);
    }
    properties.Read("loopFromSpriteIndex", loopFromSpriteIndex);
    properties.Read("loopToSpriteIndex", loopToSpriteIndex);
    properties.Read("speed", speed);
    properties.Read("startDelay", startDelay);
}

void SpriteSequencePlayer::OnCreate()
{
    // A filled atlas list replaces the sprites list, and this must come before SetAnimationLength,
    // which counts sprites.
    if (!spriteAtlas.empty()) {
        sprites = spriteAtlas;
    }
    imageComponent = eng::Ref<eng::Image>(GetObject().GetComponent<eng::Image>());
    SetAnimationLength();
}

void SpriteSequencePlayer::OnShow()
{
    // Step makes the image visible again once the delay has passed.
    if (startDelay > 0) {
        SetImageVisible(false);
    }
    currentSprite = 0;
    animationTime = 0;
    timePlay = 0;
}

void SpriteSequencePlayer::SetAnimationLength()
{
    fromSpriteIndex = 0;
    toSpriteIndex = std::max(0, static_cast<int>(sprites.size()) - 1);
    // The length is for speed 1, and Step divides it by the speed: 12 pictures give 12 / 24 = 0.5
    // seconds.
    animationLengthInSeconds = static_cast<float>(sprites.size()) / framesPerSecond;
}

void SpriteSequencePlayer::SetSprites(std::vector<std::string> newSprites)
{
    sprites = std::move(newSprites);
    SetAnimationLength();
}

void SpriteSequencePlayer::RemoveSprites()
{
    sprites.clear();
}

void SpriteSequencePlayer::Begin(PlayMode mode, float playSpeed, float delay)
{
    playMode = mode;
    speed = playSpeed;
    startDelay = delay;
    fromSpriteIndex = 0;
    toSpriteIndex = std::max(0, static_cast<int>(sprites.size()) - 1);
    time = 0;
    playSprites = !sprites.empty() && speed > 0;
}

void SpriteSequencePlayer::PlaySprites(PlayMode mode, float playSpeed, float duration, float delay)
{
    // A duration of 0 means no time limit; the other overload sets it to 0 and ends by frame index
    // instead.
    playDuration = duration;
    Begin(mode, playSpeed, delay);
}

void SpriteSequencePlayer::PlaySprites(PlayMode mode, float playSpeed, int stopFrameIndex, float delay, int playTimes)
{
    playDuration = 0;
    stopAtIndex = stopFrameIndex;
    noOfTimePlay = playTimes;
    Begin(mode, playSpeed, delay);
}

void SpriteSequencePlayer::Stop()
{
    playSprites = false;
    animationTime = 0;
    completedOneCycle = false;
}

void SpriteSequencePlayer::OnFrame()
{
    Step(eng::Time::DeltaTime());
}

void SpriteSequencePlayer::Step(float deltaTime)
{
    const int count = static_cast<int>(sprites.size());
    // Written as !(speed > 0) so that NaN is refused as well; speed and count are divisors below.
    if (!playSprites || count == 0 || !(speed > 0)) {
        return;
    }
    time += deltaTime;
    if (time <= startDelay) {
        return;
    }
    SetImageVisible(true);
    // The duration counts from the end of the delay, and reaching it deactivates the whole object,
    // not just the image.
    if (playDuration != 0 && time - startDelay >= playDuration) {
        GetObject().SetActive(false);
        return;
    }
    animationTime += deltaTime;
    const float length = animationLengthInSeconds / speed;
    const float fraction = length > 0 ? std::clamp(animationTime / length, 0.0f, 1.0f) : 1.0f;
    // The fraction is spread over the range and cut to a whole index: with 12 pictures at speed 1,
    // 0.25 seconds gives 11 * 0.5 = 5.5, so picture 5.
    currentSprite = static_cast<int>(static_cast<float>(fromSpriteIndex) +
                                     static_cast<float>(toSpriteIndex - fromSpriteIndex) * fraction);
    ShowPicture(currentSprite);
    // The last picture is reached only at fraction 1, so the cycle lasts one picture longer to
    // give it its own time: 0.5 + 0.5 / 12, about 0.54 seconds for 12 pictures.
    const float cycle = length + animationLengthInSeconds / static_cast<float>(count) / speed;
    if (animationTime >= cycle) {
        completedOneCycle = true;
        // Subtracting instead of zeroing carries the overshoot into the next cycle, so looping
        // does not drift with the frame rate.
        animationTime -= cycle;
        switch (playMode) {
        case PlayMode::OnceAndLoop:
            // The first cycle covers the full list; later ones run over the loop range in the same
            // cycle time.
            fromSpriteIndex = loopFromSpriteIndex;
            toSpriteIndex = loopToSpriteIndex;
            break;
        case PlayMode::NoOfTimePlay:
            if (timePlay < noOfTimePlay) {
                ++timePlay;
            } else if (currentSprite >= stopAtIndex) {
                Stop();
                return;
            }
            break;
        case PlayMode::Once:
            animationTime = 0;
            GetObject().SetActive(false);
            return;
        case PlayMode::Loop:
        case PlayMode::OnceAndStopAtFrame: break;
        }
    }
    if (playMode == PlayMode::OnceAndStopAtFrame && completedOneCycle && currentSprite >= stopAtIndex) {
        Stop();
    }
}

void SpriteSequencePlayer::ShowPicture(int index)
{
    eng::Image* image = imageComponent.Get();
    if (image == nullptr || sprites.empty()) {
        return;
    }
    // A loop range set in a scene may point past the pictures; the nearest picture is shown.
    const int safe = std::clamp(index, 0, static_cast<int>(sprites.size()) - 1);
    image->SetSprite(sprites[static_cast<std::size_t>(safe)]);
}

void SpriteSequencePlayer::SetImageVisible(bool visible)
{
    // Step asks for this every frame after the delay, so the image is touched only when its state
    // differs.
    if (eng::Image* image = imageComponent.Get(); image != nullptr && image->Enabled() != visible) {
        image->SetEnabled(visible);
    }
}
