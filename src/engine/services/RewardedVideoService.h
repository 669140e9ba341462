#pragma once

#include <functional>
#include <string_view>

namespace eng {

// The rewarded-video advertisement service: initialised with a game id, it loads placements, tells
// whether one is ready, and shows it with a result. Results arrive on the main thread inside Pump.
class RewardedVideoService {
public:
    enum class ShowResult { Failed, Skipped, Finished };
    using ShowCallback = std::function<void(ShowResult)>;

    virtual ~RewardedVideoService() = default;

    virtual void Initialize(std::string_view gameId) = 0;
    virtual bool IsInitialized() const = 0;
    // Asks for a video of the placement; it becomes ready on a later Pump when the service has one.
    virtual void Load(std::string_view placementId) = 0;
    virtual bool IsReady(std::string_view placementId) const = 0;
    // Shows the placement in front of the game; the result comes on a later Pump (Failed when none was
    // ready).
    virtual void Show(std::string_view placementId, ShowCallback onResult) = 0;
    // Delivers waiting answers; the main loop calls it once a frame.
    virtual void Pump() = 0;

    static std::string_view ResultName(ShowResult result)
    {
        switch (result) {
        case ShowResult::Failed: return "Failed";
        case ShowResult::Skipped: return "Skipped";
        case ShowResult::Finished: return "Finished";
        }
        return "Failed";
    }
};

} // namespace eng
