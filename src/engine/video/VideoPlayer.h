#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

#include <string>
#include <vector>

namespace eng {

// Plays a clip on its object's Image: a clip is a resource file listing picture frames and a frame rate,
//   { "fps": 8, "frames": ["Video/Splash/frame_00", ...] }
// shown one after another on the real clock (a video keeps its speed whatever the game's time scale).
// onFinished is raised when the last frame has had its time (never while looping); onError is raised with
// a one-line message when the clip is missing or broken (no such file, bad JSON, no frames, a frame that
// is not a PNG picture), and the player stops.
//
// Properties: "clip" (resource path), "playOnAwake" (bool, default false), "loop" (bool).
class VideoPlayer : public Component {
public:
    UiEvent<> onFinished;
    UiEvent<const std::string&> onError;

    const std::string& Clip() const { return clip; }
    void SetClip(std::string resourcePath) { clip = std::move(resourcePath); }
    bool Looping() const { return loop; }
    void SetLooping(bool value) { loop = value; }

    // Loads the clip and starts from its first frame; a failure raises onError (before this returns).
    void Play();
    // Stops where it is; no notification.
    void Stop();
    bool IsPlaying() const { return playing; }
    // Seconds played, and the clip's length once loaded.
    double Time() const { return time; }
    double Length() const;
    int CurrentFrame() const { return frame; }

    void OnFirstFrame() override;
    void OnFrame() override;
    void ReadProperties(Properties& properties) override;

private:
    bool Load(std::string& error);
    void ShowFrame();
    void Fail(const std::string& message);

    std::string clip;
    bool playOnAwake = false;
    bool loop = false;
    bool playing = false;
    double fps = 0;
    std::vector<std::string> frames;
    double time = 0;
    int frame = -1;
};

} // namespace eng
