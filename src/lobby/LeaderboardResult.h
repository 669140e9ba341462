#pragma once

#include "core/PopupMenuBase.h"
#include "lobby/LeaderboardUI.h"

#include <cstdint>
#include <string>

// The prize popup of a finished leaderboard period: the rank, the chips and the coins won. Closing it while
// online credits the prize; in any case the pending bonus it showed is done and the next one may show.
// Hidden without being closed (replaced, or gone with its scene), it gives the prize back to the lobby
// model's queue.
//
// Contract: the popup credits the amounts it was given by SetData, once, whatever later answers write into
// UserDetails bonusChips meanwhile. The lobby model hears that the prize is done once the popup is gone, so
// a next pending prize opens on its own instead of being closed with this one.
class LeaderboardResult : public PopupMenuBase {
public:
    static constexpr const char* CollectSound = "Audio/daily_bonus_coins";
    static constexpr const char* ChipImagePath = "PopupBG/Content/ChipBG/Image";

    void OnCreate() override;
    void OnHide() override;
    void OnClick(const std::string& name) override;
    void GoBack() override;

    void SetData(std::int32_t rank, std::int32_t chips, std::int32_t coins,
                 LeaderboardUI::LeaderboardType division = LeaderboardUI::LeaderboardType::Global);
    // "Well done you secured Rank 3 in Global Leaderboard."
    static std::string RankText(const std::string& rank, LeaderboardUI::LeaderboardType division);

    // Points the lobby model's leaderboard presenter at the popup of the running scene.
    static void Wire();

    // The rank in the short "K" form.
    std::string rank;

private:
    std::int32_t prizeChips = 0;
    std::int32_t prizeCoins = 0;
    bool collected = true;
    // Closed, and the lobby model not yet told.
    bool collectionPending = false;
};
