/*
 * Takes placements through a cycle of load, ready, show and load again, with the answers run by
 * Pump. The set of ready placements holds what is loaded, and the showing flag blocks all of them
 * while one show is open. Initialize must be called before Load, because a Load that runs while
 * the service is not initialised is dropped and not tried again.
 */
#include "engine/services/DesktopRewardedVideo.h"

#include "engine/core/Log.h"
#include "engine/services/ServiceOutcome.h"

#include <optional>

namespace eng {

namespace {

// Takes the result words and the general outcome words alike, so "skipped" and "cancel" both give
// Skipped.
std::optional<RewardedVideoService::ShowResult> ParseResult(std::string_view text)
{
    using Result = RewardedVideoService::ShowResult;
    if (text == "finished" || text == "success") {
        return Result::Finished;
    }
    if (text == "skipped" || text == "cancel") {
        return Result::Skipped;
    }
    if (text == "failed" || text == "fail") {
        return Result::Failed;
    }
    return std::nullopt;
}

} // namespace

std::string DesktopRewardedVideo::Configure(const SettingLookup& setting)
{
    std::string problems;
    std::string availableText = setting("video.available", videosAvailable ? "on" : "off");
    if (std::optional<bool> value = ParseOnOff(availableText)) {
        videosAvailable = *value;
    } else {
        problems = BadSettingMessage("video.available", availableText, "on or off");
    }
    std::string resultText = setting("video.result", "finished");
    if (std::optional<ShowResult> value = ParseResult(resultText)) {
        showResult = *value;
    } else {
        std::string problem = BadSettingMessage("video.result", resultText, "finished, skipped or failed");
        problems += problems.empty() ? problem : "; " + problem;
    }
    return problems;
}

void DesktopRewardedVideo::Initialize(std::string_view gameId)
{
    Log::Info("Video sandbox: initialising with game id " + std::string(gameId));
    answers.Post([this] {
        initialized = true;
        Log::Info("Video sandbox: initialised");
    });
}

void DesktopRewardedVideo::Load(std::string_view placementId)
{
    // The conditions are tested at delivery. The queue keeps the posting order, so Load may follow
    // Initialize in the same frame.
    answers.Post([this, id = std::string(placementId)] {
        // Like the real service: a placement loads only once the service is up and has a video to give.
        if (initialized && videosAvailable) {
            readyPlacements.insert(id);
        }
    });
}

bool DesktopRewardedVideo::IsReady(std::string_view placementId) const
{
    // While one placement is showing, the answer is false for the others too, even if they are
    // loaded.
    return !showing && readyPlacements.count(std::string(placementId)) != 0;
}

void DesktopRewardedVideo::Show(std::string_view placementId, ShowCallback onResult)
{
    std::string id(placementId);
    bool ready = IsReady(id);
    if (ready) {
        showing = true;
        readyPlacements.erase(id);
        Log::Info("Video sandbox: showing placement " + id + " (sandbox: no advertisement is played)");
    } else {
        Log::Info("Video sandbox: placement " + id + " has no video ready");
    }
    // Carries the readiness found at the call; asking again in the completion would give false, as
    // the placement has been used up.
    answers.Post([this, id, ready, onResult = std::move(onResult)] {
        // A show that had no video answers Failed whatever result is configured, and leaves the
        // showing flag of another show alone.
        ShowResult result = ShowResult::Failed;
        if (ready) {
            // Cleared before the callback, so onResult may show another loaded placement straight
            // away.
            showing = false;
            result = showResult;
            // The service loads the next video of the placement by itself.
            Load(id);
        }
        Log::Info("Video sandbox: placement " + id + " ended " + std::string(ResultName(result)));
        if (onResult) {
            onResult(result);
        }
    });
}

void DesktopRewardedVideo::Pump()
{
    answers.Pump();
}

} // namespace eng
