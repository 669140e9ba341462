/*
 * Reads one player's part of a winnings line into a name, a win per number and a balance, then
 * answers questions about the wins. Wins stay as text once they have proved to be integers;
 * WinOnNumber converts them on each call and TotalWin sums through it. Only ApplyToUser writes to
 * the shared user details, so parsing alone changes no balance.
 */
#include "tables/sixdice/PlayerDiceWinnings.h"

#include "core/GameModelFactory.h"
#include "core/SaturatingMath.h"
#include "net/WireGrammar.h"
#include "tables/DiceGamesResponseBase.h"

using W = WireGrammar;

PlayerDiceWinnings::PlayerDiceWinnings() : name(GameModelFactory::Instance().userDetails.Name()) {}

PlayerDiceWinnings::PlayerDiceWinnings(std::string_view part, std::int32_t k) : id(k)
{
    const auto nameAndRest = W::Split(part, '@');
    name = std::string(W::Field(nameAndRest, 0));
    const auto winsAndBalance = W::Split(W::Field(nameAndRest, 1), '~');
    for (std::string_view item : W::Split(W::Field(winsAndBalance, 0), ',')) {
        if (item.empty()) {
            continue;
        }
        const std::string_view win = W::Positional(item);
        W::Int64(win); // a win that is no integer fails the line here, not later on the screen
        valueOnNumber.emplace_back(win);
    }
    // From "125000.0,40" chips gets "125000.0" and coins gets "40", both as text; only chips is
    // also converted, into totalChips.
    const auto balance = W::Split(W::Field(winsAndBalance, 1), ',');
    chips = std::string(W::Field(balance, 0));
    coins = std::string(W::Field(balance, 1));
    totalChips = DiceGamesResponseBase::TableChips(chips, "DiceWinnings", name);
}

void PlayerDiceWinnings::ApplyToUser() const
{
    UserDetails& user = GameModelFactory::Instance().userDetails;
    if (name == user.Name()) {
        user.sixDiceWinningDetailsIndex = id;
        user.InChips(totalChips);
    }
}

std::int64_t PlayerDiceWinnings::WinOnNumber(int number) const
{
    if (number < 1 || static_cast<std::size_t>(number) > valueOnNumber.size()) {
        return 0;
    }
    // The list is public, so an entry may be text the constructor never checked; it counts as 0
    // here instead of throwing.
    return W::TryInt64(valueOnNumber[static_cast<std::size_t>(number - 1)]).value_or(0);
}

std::int64_t PlayerDiceWinnings::TotalWin() const
{
    std::int64_t total = 0;
    for (std::size_t i = 0; i < valueOnNumber.size(); ++i) {
        total = SaturatingMath::Add(total, WinOnNumber(static_cast<int>(i) + 1));
    }
    return total;
}
