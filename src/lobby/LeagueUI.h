#pragma once

#include "core/PopupMenuBase.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class LobbyLeagueEntry;

namespace eng {
class Object;
}

// The league popup: the seven leagues from the lobby's league table on two pages of a page-snapping scroll
// view, a summary card per league on the first and a row of its bonuses per league on the second, with the
// player's league marked.
//
// Contract: the pages are filled once, on the popup's first frame, from the league table held then; cards
// and rows beyond the table keep what the scene shows, but for the cards' level pill, which they hide.
class LeagueUI : public PopupMenuBase {
public:
    // One league's names and pictures; the league table itself is the lobby's (GameData leagueData).
    class LeagueData {
    public:
        enum class LeagueNames : std::int32_t { BRONZE = 0, SILVER = 1, GOLD = 2, PLATINUM = 3, DIAMOND = 4, MASTER = 5, CHAMPION = 6 };
        static constexpr std::array<std::string_view, 7> Names{"BRONZE", "SILVER", "GOLD", "PLATINUM",
                                                               "DIAMOND", "MASTER", "CHAMPION"};

        // The name of league number leagueId (1 to 7); empty outside.
        static std::string Name(std::int32_t leagueId);
        // The badge of the league at 0-based index (the "Data" asset's league icons); empty outside.
        static std::string Icon(std::int32_t leagueIndex);
        // The league at 0-based index of the lobby's table, or null.
        static const LobbyLeagueEntry* At(std::int32_t leagueIndex);
    };

    static constexpr const char* SnapPath = "PopupBG/Content/Horizontal Scroll Snap";
    static constexpr const char* SummaryPath = "PopupBG/Content/Horizontal Scroll Snap/Mask/Content/LeagueSummary";
    static constexpr const char* DetailPath = "PopupBG/Content/Horizontal Scroll Snap/Mask/Content/LeagueDetail";

    void OnFirstFrame() override;
    void OnShow() override;
    void OnFrame() override;
    void GoBack() override;

    void SetLeagueDataInUI();
    // "-" for no purchase bonus, else "10%\nmore".
    static std::string PurchaseText(std::int32_t percentage);
    // "{0}-{1}" with the league's first and last level.
    static std::string LevelRange(const LobbyLeagueEntry& league);

private:
    void Highlight();

    // The page the pager last settled on, logged when it changes.
    int shownPage = 0;
};
