/*
 * Reads one league text into an entry: Parse splits it at '$' and passes each field to a helper
 * that reads either one integer or an '@' pair. The entry is a local value, so a field that throws
 * leaves the caller with no half-filled league.
 */
#include "net/LobbyLeagueEntry.h"

#include <tuple>
#include <utility>
#include <vector>

#include "net/WireGrammar.h"

namespace {

std::int32_t IntAt(const std::vector<std::string_view>& fields, std::size_t index)
{
    return WireGrammar::Int(WireGrammar::Positional(WireGrammar::Field(fields, index)));
}

// A "chips@coins" pair of a field read by position.
std::pair<std::int32_t, std::int32_t> PairAt(const std::vector<std::string_view>& fields, std::size_t index)
{
    // "150@20" gives {150, 20}; a third part would be ignored.
    const auto parts = WireGrammar::Split(WireGrammar::Positional(WireGrammar::Field(fields, index)), '@');
    return {WireGrammar::Int(WireGrammar::Field(parts, 0)), WireGrammar::Int(WireGrammar::Field(parts, 1))};
}

} // namespace

LobbyLeagueEntry LobbyLeagueEntry::Parse(std::string_view text)
{
    const std::vector<std::string_view> fields = WireGrammar::Split(text, '$');
    LobbyLeagueEntry league;
    // Modular, as a byte conversion is; ids are small in practice.
    league.id = static_cast<std::uint8_t>(static_cast<std::uint32_t>(IntAt(fields, 0)) & 0xFFu);
    // The pair arrives as chips then coins, so the names inside each std::tie must keep that
    // order.
    std::tie(league.hourlyChips, league.hourlyCoins) = PairAt(fields, 1);
    league.purchaseBonusPercentage = IntAt(fields, 2);
    league.freeBonusPercentage = IntAt(fields, 3);
    std::tie(league.referralChips, league.referralCoins) = PairAt(fields, 4);
    std::tie(league.leagueUpChips, league.leagueUpCoins) = PairAt(fields, 5);
    std::tie(league.levelUpChips, league.levelUpCoins) = PairAt(fields, 6);
    league.firstLevel = IntAt(fields, 7);
    league.lastLevel = IntAt(fields, 8);
    return league;
}
