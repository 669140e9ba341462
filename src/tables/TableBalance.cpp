/*
 * Keeps the user's table balance in step with the current round's stakes: a named balance is cut
 * by the uncounted stakes, a new stake is subtracted and a withdrawn one is added back. Named and
 * Staked stop at 0, and with no current round nothing counts as uncounted or owed.
 */
#include "tables/TableBalance.h"

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/SaturatingMath.h"
#include "tables/MiniGameManager.h"

#include <algorithm>

namespace {

UserDetails& User()
{
    return GameModelFactory::Instance().userDetails;
}

MiniGameManager* Round()
{
    const GameManager* manager = GameManager::Existing();
    return manager != nullptr ? manager->currentGameManager : nullptr;
}

} // namespace

std::int64_t TableBalance::Uncounted()
{
    const MiniGameManager* round = Round();
    return round != nullptr ? std::max<std::int64_t>(0, round->UnsettledStakes()) : 0;
}

std::int64_t TableBalance::Stakable()
{
    const MiniGameManager* round = Round();
    const std::int64_t owed = round != nullptr ? std::max<std::int64_t>(0, round->AnteOwed()) : 0;
    return std::max<std::int64_t>(0, SaturatingMath::Subtract(User().InChips(), owed));
}

void TableBalance::Named(std::int64_t chips)
{
    const std::int64_t left = SaturatingMath::Subtract(chips, Uncounted());
    if (MiniGameManager* round = Round()) {
        // With 100 named and 150 uncounted, left is -50: the balance becomes 0 and 50 is kept as
        // the shortfall. A line that covers the stakes resets it to 0.
        round->stakesShortOfBalance = left < 0 ? SaturatingMath::Subtract(std::int64_t{0}, left) : 0;
    }
    User().InChips(std::max<std::int64_t>(0, left));
}

void TableBalance::Staked(std::int64_t amount)
{
    UserDetails& user = User();
    user.InChips(std::max<std::int64_t>(0, SaturatingMath::Subtract(user.InChips(), amount)));
}

void TableBalance::TakenBack(std::int64_t amount)
{
    std::int64_t back = std::max<std::int64_t>(0, amount);
    if (MiniGameManager* round = Round()) {
        // What the balance line did not cover never left the balance shown: it does not come back to it.
        const std::int64_t uncovered = std::clamp<std::int64_t>(round->stakesShortOfBalance, 0, back);
        // With a shortfall of 50 and 150 taken back, 50 settles the shortfall and 100 returns to
        // the balance.
        round->stakesShortOfBalance -= uncovered;
        back -= uncovered;
    }
    UserDetails& user = User();
    user.InChips(SaturatingMath::Add(user.InChips(), back));
}
