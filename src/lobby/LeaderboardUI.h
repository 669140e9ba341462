#pragma once

#include "core/CustomEventManager.h"
#include "core/PopupMenuBase.h"
#include "core/TimerRef.h"
#include "core/WaitingLine.h"
#include "lobby/LeaderboardPayload.h"

#include "engine/core/Ref.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace eng {
class Image;
class Object;
class Slider;
class Text;
} // namespace eng

// The leaderboard popup: the live board of the running period (with its countdown and the player's
// prospective prize) or the completed board of the last period, in the Amateur, Global or Friends tab, and
// the prize table of the open division.
//
// Contract: an answer fills the board only when it is the board on screen: live or completed as chosen and
// of the open tab's division, so a late answer for the tab the player left changes nothing. Rows are the
// children of the panel's row container, made from the `leaderboardItem` prefab when first needed and
// reused (hidden when beyond the board) afterwards.
class LeaderboardUI : public PopupMenuBase {
public:
    enum class LeaderboardType : std::int32_t { Amateur = 0, Global = 1, Friends = 2 };

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnShow() override;
    void OnHide() override;
    void OnFrame() override;
    void OnDestroyed() override;
    void OnClick(const std::string& name) override;
    void OnToggle(bool value, const std::string& toggleName) override;
    void ReadProperties(eng::Properties& properties) override;

    // The live/completed switch (the slider: 0 live, 1 completed).
    void OnLiveToggle(bool live);
    // Asks for the board of the open tab and shows the panels that belong to it.
    void RequestLeaderboardData();
    // A board answer (the payload of "LBoardA").
    void OnLeaderboardData(const std::string& payload);

    // The countdown as total hours, minutes and seconds ("49:00:00"): whole days stay in the hours.
    static std::string CountdownText(std::int64_t seconds);
    // The sprite of a row's picture field when it is no Facebook id.
    static std::string AvatarSprite(const std::string& picture);

    LeaderboardType leaderboardType = LeaderboardType::Amateur;
    bool isLive = true;
    bool isFirstTabToggle = true;
    bool isFirstSliderToggle = true;

    // Set with the scene: the medals of ranks 1, 2 and 3, and the row prefab.
    std::vector<std::string> rankSprites;
    std::string leaderboardItem = "LeaderboardRow";

    static constexpr const char* ContentPath = "PopupBG/Content";
    static constexpr const char* LiveRewardPath = "DataLiveReward";
    static constexpr const char* LiveRewardTextPath = "DataLiveReward/RewardBG/RewardText";
    static constexpr const char* LiveRewardChipPath = "DataLiveReward/RewardBG/Chip";
    static constexpr const char* LiveTimerPath = "DataLive/Timer";
    static constexpr const char* TimerTextPath = "DataLive/Timer/Text";

private:
    void OnLeaderboardDataReceived(const CustomEventManager::Args& args);
    void OnLeaderboardEnded(const CustomEventManager::Args& args);
    void Subscribe();
    void Unsubscribe();
    void ShowTabState(const std::string& name, bool on);
    void LogTabChange();
    // The open tab's kind of board for the live/completed choice.
    bool IsShownBoard(LeaderboardPayload::Kind kind) const;
    void FillUserData(const LeaderboardPayload& board);
    void FillLeaderboardData(eng::Object& row, const LeaderboardPayload::Row& data);
    void SetPicture(eng::Object& row, const std::string& picture);
    void SelectPanel(bool live);

    eng::Object* Content() const;

    TimerRef liveTimer;
    eng::Ref<eng::Text> liveTimerText;
    eng::Ref<eng::Slider> slider;
    int sliderListener = 0;
    eng::Ref<eng::Object> content;
    eng::Ref<eng::Object> dataLiveTransform;
    eng::Ref<eng::Object> dataCompletedTransform;
    eng::Ref<eng::Object> comingSoon;
    // Says the board is on its way, or that it did not come.
    WaitingLine waitingLine;
    eng::Ref<eng::Object> currentDataTransform;
    eng::Ref<eng::Object> userData;
    eng::Ref<eng::Object> scrollContent;
    eng::Ref<eng::Object> leaderboardRewards;
    eng::Ref<eng::Object> amateurTab;
    // The Facebook picture each row's image waits for; a download that arrives after the row was
    // refilled with someone else is dropped.
    std::map<const eng::Image*, std::string> awaitedPictures;
    bool subscribed = false;
};
