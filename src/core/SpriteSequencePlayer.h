#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Image;
class Properties;
}

// A frame animation: plays a list of pictures on its object's image at 24 pictures a second (times its
// speed), once, looping, a number of times, once and then a loop range, or once and then up to a frame.
//
// A player without pictures, or with a speed of 0 or less, does not play.
class SpriteSequencePlayer : public eng::Component {
public:
    enum class PlayMode : std::int32_t {
        Once = 0,
        Loop = 1,
        NoOfTimePlay = 2,
        OnceAndLoop = 3,
        OnceAndStopAtFrame = 4,
    };

    static constexpr int framesPerSecond = 24;

    void OnCreate() override;
    void OnShow() override;
    void OnFrame() override;
    // "sprites" (picture names), "spriteAtlas" (picture names filling sprites at creation), "playMode",
    // "loopFromSpriteIndex", "loopToSpriteIndex", "speed", "startDelay".
    void ReadProperties(eng::Properties& properties) override;

    void SetAnimationLength();
    void SetSprites(std::vector<std::string> newSprites);
    void RemoveSprites();
    void PlaySprites(PlayMode mode, float playSpeed, float duration, float delay);
    void PlaySprites(PlayMode mode, float playSpeed, int stopFrameIndex, float delay, int playTimes);
    void Stop();
    // One frame of animation by deltaTime seconds (the frame step uses the engine's frame time).
    void Step(float deltaTime);

    std::vector<std::string> spriteAtlas;
    std::vector<std::string> sprites;
    PlayMode playMode = PlayMode::Once;
    int loopFromSpriteIndex = 0;
    int loopToSpriteIndex = 0;
    float speed = 1;
    int currentSprite = 0;
    float animationTime = 0;
    float animationLengthInSeconds = 0;
    int fromSpriteIndex = 0;
    int toSpriteIndex = 0;
    float time = 0;
    float playDuration = 0;
    bool playSprites = false;
    float startDelay = 0;
    eng::Ref<eng::Image> imageComponent;
    bool completedOneCycle = false;
    int stopAtIndex = 0;
    int noOfTimePlay = 0;
    int timePlay = 0;

private:
    void Begin(PlayMode mode, float playSpeed, float delay);
    void ShowPicture(int index);
    void SetImageVisible(bool visible);
};
