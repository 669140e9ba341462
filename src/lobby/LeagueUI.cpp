/*
 * Fills the league popup from the lobby's league table and keeps its pager and highlight up to
 * date. SetLeagueDataInUI runs on the first frame and writes cards and detail rows in one pass,
 * while OnShow marks the player's league again and returns to the first page each time. LeagueData
 * joins two ways of counting: names go by a league id from 1, icons and table entries by a
 * position from 0. LevelUpUI uses the same lookups for its league popup.
 */
#include "lobby/LeagueUI.h"

#include "core/DataAsset.h"
#include "core/GameAnalytics.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "lobby/LeaderboardParts.h"
#include "net/LobbyLeagueEntry.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/ScrollRect.h"

ENG_REGISTER_COMPONENT(LeagueUI);

namespace {

using Parts = LeaderboardParts;

} // namespace

// Shifts the id down by one to index Names: 1 gives "BRONZE", 7 gives "CHAMPION", while 0 and 8
// give an empty string.
std::string LeagueUI::LeagueData::Name(std::int32_t leagueId)
{
    if (leagueId < 1 || leagueId > static_cast<std::int32_t>(Names.size())) {
        return {};
    }
    return std::string(Names[static_cast<std::size_t>(leagueId - 1)]);
}

std::string LeagueUI::LeagueData::Icon(std::int32_t leagueIndex)
{
    const std::vector<std::string> icons = DataAsset::Load().leagueIcons.sprites;
    if (leagueIndex < 0 || static_cast<std::size_t>(leagueIndex) >= icons.size()) {
        return {};
    }
    return icons[static_cast<std::size_t>(leagueIndex)];
}

// The pointer leads into the table's own vector, so use it at once and do not keep it: a reload of
// the table may leave it dangling.
const LobbyLeagueEntry* LeagueUI::LeagueData::At(std::int32_t leagueIndex)
{
    const std::vector<LobbyLeagueEntry>& leagues = GameModelFactory::Instance().gameData.leagueData;
    if (leagueIndex < 0 || static_cast<std::size_t>(leagueIndex) >= leagues.size()) {
        return nullptr;
    }
    return &leagues[static_cast<std::size_t>(leagueIndex)];
}

// Zero and negative percentages both count as no bonus.
std::string LeagueUI::PurchaseText(std::int32_t percentage)
{
    return percentage <= 0 ? "-" : std::to_string(percentage) + "%\nmore";
}

std::string LeagueUI::LevelRange(const LobbyLeagueEntry& league)
{
    return std::to_string(league.firstLevel) + "-" + std::to_string(league.lastLevel);
}

void LeagueUI::OnFirstFrame()
{
    SetLeagueDataInUI();
}

void LeagueUI::SetLeagueDataInUI()
{
    eng::Object& self = GetObject();
    eng::Object* summary = self.Find(SummaryPath);
    eng::Object* detail = self.Find(DetailPath);
    if (summary == nullptr) {
        return;
    }
    // The loop runs over the cards in the scene, not over the table, so leagues beyond the last
    // card are not shown.
    for (int i = 0; i < summary->ChildCount(); ++i) {
        const LobbyLeagueEntry* league = LeagueData::At(i);
        // A card the table does not reach has no level range to show: no empty pill under its badge.
        Parts::SetShown(*summary->GetChild(i), "LevelBG", league != nullptr);
        Parts::SetShown(*summary->GetChild(i), "Caption", league != nullptr);
        if (league == nullptr) {
            continue;
        }
        // The name follows the league's id (the lobby's numbering), the badge the position.
        const std::string name = LeagueData::Name(league->id);
        const std::string icon = LeagueData::Icon(i);
        eng::Object& card = *summary->GetChild(i);
        Parts::SetSprite(card, "Badge", icon);
        Parts::SetText(card, "Title", name);
        Parts::SetText(card, "Level", LevelRange(*league));
        // Child 0 of the detail page is no league row, so the league at index 0 goes to child 1
        // and the one at index 6 to child 7.
        eng::Object* row = detail != nullptr ? detail->GetChild(i + 1) : nullptr;
        if (row == nullptr) {
            continue;
        }
        Parts::SetSprite(*row, "Badge", icon);
        Parts::SetText(*row, "Badge/Text", name);
        Parts::SetText(*row, "Level", LevelRange(*league));
        Parts::SetText(*row, "Daily", MiscHelper::ToKiloFormat(league->hourlyChips));
        Parts::SetText(*row, "Purchase", PurchaseText(league->purchaseBonusPercentage));
        Parts::SetText(*row, "LeagueUp", MiscHelper::ToKiloFormat(league->leagueUpChips));
        Parts::SetText(*row, "Referral", MiscHelper::ToKiloFormat(league->referralChips));
    }
}

void LeagueUI::OnShow()
{
    PopupMenuBase::OnShow();
    Highlight();
    if (auto* snap = GetObject().Find(SnapPath); snap != nullptr) {
        if (auto* scroll = snap->GetComponent<eng::ScrollRect>()) {
            scroll->GoToPage(0);
        }
    }
    // Follows the jump to page 0 above, so OnFrame does not log that reset as a page change by the
    // player.
    shownPage = 0;
}

void LeagueUI::OnFrame()
{
    eng::Object* snap = GetObject().Find(SnapPath);
    auto* scroll = snap != nullptr ? snap->GetComponent<eng::ScrollRect>() : nullptr;
    // A page is not logged while the finger still drags, and each change is logged once because
    // shownPage is then updated.
    if (scroll == nullptr || scroll->IsDragging() || scroll->CurrentPage() == shownPage) {
        return;
    }
    shownPage = scroll->CurrentPage();
    // Pages are counted from 0 inside and from 1 in the log, so index 1 is written as page 2.
    eng::Log::Info("League popup page " + std::to_string(shownPage + 1));
}

// Repeated on each show, as the player's league may have changed since the rows were filled. The
// league number counts from 1 like the rows after child 0: league 3 marks child 3 and clears the
// others. A number that matches no row leaves them all unmarked.
void LeagueUI::Highlight()
{
    eng::Object* detail = GetObject().Find(DetailPath);
    if (detail == nullptr) {
        return;
    }
    const std::int32_t current = GameModelFactory::Instance().userDetails.currentLeague;
    for (int i = 1; i < detail->ChildCount(); ++i) {
        Parts::SetImageEnabled(*detail->GetChild(i), "", i == current);
    }
}

void LeagueUI::GoBack()
{
    // A second call while the popup is closing would otherwise log the close twice.
    if (!IsClosing()) {
        GameAnalytics::Log(FirebaseManager::EventName::Lobby_leagues_popup_close);
    }
    PopupMenuBase::GoBack();
}
