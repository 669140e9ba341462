#pragma once

#include "lobby/LeaderboardUI.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace eng {
class ScrollRect;
}

// The prize table of one division in the leaderboard popup: one row per prize entry ("#rank" and the
// chips), in alternating colours. Rows are children of the scroll view's content, made from the
// `rewardItem` prefab when first needed and reused afterwards.
class LeaderboardReward : public eng::Component {
public:
    void OnCreate() override;
    void OnShow() override;
    void ReadProperties(eng::Properties& properties) override;

    // Global and Amateur take their division's table (the payload of "VRA" or "VARA"); Friends keeps the
    // table in use.
    void SetRewardType(LeaderboardUI::LeaderboardType type);
    void ShowRewards();

    eng::Ref<eng::ScrollRect> scrollRect;
    eng::Ref<eng::Object> content;
    std::string rewardItem = "LeaderboardRewardRow";
    eng::Color color1{0.17f, 0.19f, 0.29f, 1};
    eng::Color color2{0.11f, 0.13f, 0.21f, 1};
    std::vector<std::string> rewardDetails;
};
