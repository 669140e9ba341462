#pragma once

#include "core/PopupMenuBase.h"
#include "slots/SlotsGameData.h"

#include <string_view>

// The paytable popup of the slot screen. Online, each hand's payout text shows the server's payout; offline
// the scene's texts stay.
class SlotsGameInfo : public PopupMenuBase {
public:
    static constexpr std::string_view PayoutLayoutPath = "PopupBG/Content/Horizontal Scroll Snap/Content/Payout/Layout";

    void OnCreate() override;
    void GoBack() override;

    static std::string_view HandName(SlotsGameData::Suit hand);
};
