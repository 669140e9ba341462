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

} // namespace

std::int64_t TableBalance::Uncounted()
{
    const GameManager* manager = GameManager::Existing();
    if (manager == nullptr || manager->currentGameManager == nullptr) {
        return 0;
    }
    return std::max<std::int64_t>(0, manager->currentGameManager->UnsettledStakes());
}

void TableBalance::Named(std::int64_t chips)
{
    User().InChips(std::max<std::int64_t>(0, SaturatingMath::Subtract(chips, Uncounted())));
}

void TableBalance::Staked(std::int64_t amount)
{
    UserDetails& user = User();
    user.InChips(SaturatingMath::Subtract(user.InChips(), amount));
}

void TableBalance::TakenBack(std::int64_t amount)
{
    UserDetails& user = User();
    user.InChips(SaturatingMath::Add(user.InChips(), amount));
}
