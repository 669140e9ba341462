#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace eng {
class VideoPlayer;
}

// The splash video: plays once per run when the lobby's splash switch is on, can be skipped with a tap,
// and then shows the main menu screen with cleared back stacks.
class VideoPlay : public eng::Component {
public:
    // Takes the video player of the object named "Video".
    void OnCreate() override;
    void OnFirstFrame() override;
    // A tap (the primary pointer pressed in this frame) skips the video.
    void OnFrame() override;
    void OnDestroyed() override;

    void OnVideoFinish();
    void OnVideoError(const std::string& message);

    eng::Ref<eng::VideoPlayer> videoPlayer;
    // The video has finished or been skipped in this run.
    static bool isPlayed;
    bool videoPlayFlag = false;

private:
    static void ShowMainMenu();
    void Unsubscribe();

    int finishedListener = -1;
    int errorListener = -1;
};
