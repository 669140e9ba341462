#pragma once

#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace eng {

// A frame animation authored in a scene: a list of pictures shown one after another on the object's
// Image at framesPerSecond times speed, looping or stopping on the last picture. Without pictures, or
// with speed 0, it does not play.
class SpriteSequence : public Component {
public:
    const std::vector<std::string>& Sprites() const { return sprites; }
    void SetSprites(std::vector<std::string> names);
    float Speed() const { return speed; }
    void SetSpeed(float value) { speed = value; }
    float FramesPerSecond() const { return framesPerSecond; }
    bool Loop() const { return loop; }
    void SetLoop(bool value) { loop = value; }

    void Play();
    void Stop();
    bool IsPlaying() const { return playing && CanPlay(); }
    int CurrentFrame() const { return frame; }
    // The picture shown now ("" without pictures).
    std::string CurrentSprite() const;

    void Step(float deltaTime);

    void OnCreate() override;
    void OnShow() override;
    void ReadProperties(Properties& properties) override;

private:
    bool CanPlay() const { return !sprites.empty() && speed != 0 && framesPerSecond > 0; }
    void ShowFrame();

    std::vector<std::string> sprites;
    float framesPerSecond = 24;
    float speed = 1;
    bool loop = true;
    bool playOnAwake = true;
    bool playing = false;
    float time = 0;
    int frame = 0;
};

} // namespace eng
