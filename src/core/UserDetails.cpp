/*
 * Loads the player's record from PlayerPrefData and keeps most of it in fields. The profile
 * setters change the field and the store together, while balances change in memory and reach the
 * store only through StoreBalances or StoreChips. Name, user code and avatar choose their key at
 * each call from the length of fbId, so a change of that field switches which stored values they
 * see. Identifiers and user codes are also handed to the log's HideSecret.
 */
#include "core/UserDetails.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PlayerPrefData.h"
#include "core/SaturatingMath.h"
#include "engine/core/Log.h"

namespace {

using Keys = PlayerPrefData;

} // namespace

UserDetails::UserDetails(std::string_view defaultString)
{
    const std::string na(defaultString);
    isGiftToAllEnabled = true;
    // fbId is still empty here, so this writes the guest key back.
    Name(PlayerPrefData::GetStringValue(Keys::UserName, na));
    guestId = PlayerPrefData::GetStringValue(Keys::GuestId, na);
    fbId = PlayerPrefData::GetStringValue(Keys::FbId, na);
    // The account's codes never reach the log in clear, whichever line carries them.
    eng::Log::HideSecret(guestId);
    eng::Log::HideSecret(fbId);
    eng::Log::HideSecret(PlayerPrefData::GetStringValue(Keys::UserCode, na));
    eng::Log::HideSecret(PlayerPrefData::GetStringValue(Keys::FBUserCode, na));
    dealerID = 1;
    email = PlayerPrefData::GetStringValue(Keys::FBEmail, na);
    sessionId = na;
    loginAckSessionId = na;
    fbImageUrl = PlayerPrefData::GetStringValue(Keys::FbImageUrl, na);
    firstName = PlayerPrefData::GetStringValue(Keys::FBFirstName, na);
    lastname = PlayerPrefData::GetStringValue(Keys::FBLastName, na);
    gender = PlayerPrefData::GetStringValue(Keys::FBGender, na);
    location = na;
    homeTown = PlayerPrefData::GetStringValue(Keys::FBHometown, na);
    dateOfBirth = PlayerPrefData::GetStringValue(Keys::FBDateofbirth, na);
    minAge = 0;
    maxAge = 0;
    // Through the guarded setter: a negative stored balance must not come back as a balance.
    Chips(PlayerPrefData::GetInt64Value(Keys::chips, 0));
    inChips = 0;
    coins = PlayerPrefData::GetInt64Value(Keys::coins, 0);
    nextLeague = 0;
    leagueUpXp = 0;
    leagueMinLevel = 0;
    leagueMaxLevel = 0;
    levelUpXp = 0;
    currentLeague = 1;
    currentLevel = 1;
    nextLevel = 1;
    currentXp = 0;
    requiredXp = 0;
    playerIndexInTableArray = 1;
    gameDefId = "";
    gameId = na;
    roundNumber = 0;
    sixDiceWinningDetailsIndex = -1;
    tableId = "0";
    maxTableBetAmt = 0.0f;
}

bool UserDetails::UsesFacebookKeys() const
{
    // The limit keeps the placeholder "NA", which the constructor loads when no id is stored, on
    // the guest keys. A longer default string given to the constructor would pass this test and
    // select the Facebook keys.
    return fbId.size() > 2;
}

std::string UserDetails::FacebookOrGuestKey(std::string_view guestKey, std::string_view facebookKey) const
{
    return std::string(UsesFacebookKeys() ? facebookKey : guestKey);
}

std::string UserDetails::Name() const
{
    // The fallback is the literal "NA" whatever default the constructor was given;
    // SetOfflineUserData compares with it to find an unnamed player.
    return PlayerPrefData::GetStringValue(FacebookOrGuestKey(Keys::UserName, Keys::FBUserName), "NA");
}

void UserDetails::Name(std::string_view value)
{
    PlayerPrefData::SetStringValue(FacebookOrGuestKey(Keys::UserName, Keys::FBUserName), value);
}

std::string UserDetails::UserCode() const
{
    return PlayerPrefData::GetStringValue(FacebookOrGuestKey(Keys::UserCode, Keys::FBUserCode), "NA");
}

void UserDetails::UserCode(std::string_view value)
{
    // Registered before the write, so a line logged during the write already finds the code
    // hidden.
    eng::Log::HideSecret(value);
    PlayerPrefData::SetStringValue(FacebookOrGuestKey(Keys::UserCode, Keys::FBUserCode), value);
}

std::string UserDetails::GetGuestUserCode() const
{
    return PlayerPrefData::GetStringValue(Keys::UserCode, "NA");
}

std::int32_t UserDetails::AvatarID()
{
    // This branch leaves imageId as it was and returns a stored 0 as it is; only the guest keys
    // get a random pick.
    if (UsesFacebookKeys()) {
        return PlayerPrefData::GetIntValue(Keys::FBAvatarId, 0);
    }
    imageId = PlayerPrefData::GetIntValue(Keys::AvatarId, 0);
    if (imageId != 0) {
        return imageId;
    }
    const std::int32_t avatarCount = GameModelFactory::Instance().gameData.playerAvatarsLength;
    // The last picture is never drawn; with fewer than 2 pictures the range would be empty, so take 1.
    std::int32_t picked = 1;
    if (avatarCount >= 2) {
        // Both bounds are inclusive: with 5 pictures the pick is 1 to 4. 0 is left out because it
        // stands for "no avatar yet" above.
        std::uniform_int_distribution<std::int32_t> range(1, avatarCount - 1);
        picked = range(avatarRandom);
    }
    // The setter stores the pick and sets imageId, so the next call returns the same picture
    // instead of drawing again.
    AvatarID(picked);
    return imageId;
}

void UserDetails::AvatarID(std::int32_t value)
{
    imageId = value;
    PlayerPrefData::SetIntValue(UsesFacebookKeys() ? Keys::FBAvatarId : Keys::AvatarId, value);
}

bool UserDetails::IsRewardAmount(std::int64_t chipAmount, std::int64_t coinAmount, std::string_view what)
{
    // One negative amount rejects the whole reward: 100 chips with -1 coins changes neither
    // balance. Zero is accepted, so a reward may consist of chips or coins alone.
    if (chipAmount >= 0 && coinAmount >= 0) {
        return true;
    }
    eng::Log::Warning("Reward dropped: " + std::string(what) + " of " + std::to_string(chipAmount) + " chips and " +
                      std::to_string(coinAmount) + " coins is below 0");
    return false;
}

void UserDetails::CreditReward(std::int64_t chipAmount, std::int64_t coinAmount)
{
    if (!IsRewardAmount(chipAmount, coinAmount, "a collected reward")) {
        return;
    }
    // Only the fields change here; the new balances are lost at the next rebuild of this record
    // unless they are stored.
    Chips(SaturatingMath::Add(chips, chipAmount));
    Coins(SaturatingMath::Add(coins, coinAmount));
}

void UserDetails::TakeBackReward(std::int64_t chipAmount, std::int64_t coinAmount)
{
    if (!IsRewardAmount(chipAmount, coinAmount, "a reward taken back")) {
        return;
    }
    // The clamp comes before the setter, which would otherwise log an error for the negative
    // value: 300 chips less 500 gives -200 and is set as 0. After such a stop, crediting the same
    // reward again does not restore the earlier balance.
    Chips(std::max<std::int64_t>(0, SaturatingMath::Subtract(chips, chipAmount)));
    Coins(std::max<std::int64_t>(0, SaturatingMath::Subtract(coins, coinAmount)));
}

void UserDetails::Chips(std::int64_t value)
{
    if (value < 0) {
        eng::Log::Error("Trying to Set negative value Chips: " + std::to_string(value));
        value = 0;
    }
    chips = value;
}

void UserDetails::InChips(std::int64_t value)
{
    if (value < 0) {
        eng::Log::Error("Trying to Set negative value InChips: " + std::to_string(value));
        value = 0;
    }
    inChips = value;
}

void UserDetails::StoreBalances() const
{
    PlayerPrefData::SetInt64Value(Keys::chips, chips);
    PlayerPrefData::SetInt64Value(Keys::coins, coins);
}

void UserDetails::StoreChips() const
{
    PlayerPrefData::SetInt64Value(Keys::chips, chips);
}

void UserDetails::SetFBID(std::string_view value)
{
    eng::Log::HideSecret(value);
    // From here on the name, user code and avatar calls follow the new id, so it must be set
    // before a Facebook name or code is written. An id of 2 characters or fewer returns them to
    // the guest keys.
    fbId = value;
    PlayerPrefData::SetStringValue(Keys::FbId, value);
}

void UserDetails::SetFBEmail(std::string_view value)
{
    email = value;
    PlayerPrefData::SetStringValue(Keys::FBEmail, value);
}

void UserDetails::SetFBImageURL(std::string_view value)
{
    fbImageUrl = value;
    PlayerPrefData::SetStringValue(Keys::FbImageUrl, value);
}

void UserDetails::SetFBFirstName(std::string_view value)
{
    firstName = value;
    PlayerPrefData::SetStringValue(Keys::FBFirstName, value);
}

void UserDetails::SetFBLastName(std::string_view value)
{
    lastname = value;
    PlayerPrefData::SetStringValue(Keys::FBLastName, value);
}

void UserDetails::SetFBHometown(std::string_view value)
{
    homeTown = value;
    PlayerPrefData::SetStringValue(Keys::FBHometown, value);
}

void UserDetails::SetFBDOB(std::string_view value)
{
    dateOfBirth = value;
    PlayerPrefData::SetStringValue(Keys::FBDateofbirth, value);
}

void UserDetails::SetFBGender(std::string_view value)
{
    // An empty value is fine, since substr at position 0 of an empty view gives an empty view. The
    // store gets the shortened text too: "female" is kept as "f".
    gender = value.substr(0, 1);
    PlayerPrefData::SetStringValue(Keys::FBGender, gender);
}

void UserDetails::SetGuestId(std::string_view value)
{
    eng::Log::HideSecret(value);
    guestId = value;
    PlayerPrefData::SetStringValue(Keys::GuestId, value);
}

void UserDetails::ResetGameData()
{
    roundNumber = 0;
    sixDiceWinningDetailsIndex = -1;
    gameId = "0";
    tableId = "0";
}

void UserDetails::SetOfflineUserData(bool sendResponse)
{
    // This runs for both values of sendResponse and writes under the key set in use.
    if (Name() == "NA") {
        Name("Guest");
    }
    // The balance is set outright here, even when it was higher: 800000 becomes 500000.
    if (!sendResponse) {
        chips = OfflineDefaultBalance;
        return;
    }
    // On this path a balance of 500000 or more is kept; only a lower one is reloaded.
    if (chips >= OfflineDefaultBalance) {
        return;
    }
    const std::string line = "ReloadChips#" + std::to_string(OfflineDefaultBalance);
    GameManager* manager = GameManager::Instance();
    const std::string scene = manager ? manager->LoadedSceneName() : std::string();
    if (scene == GameManager::SceneLobby || scene == GameManager::SceneSlots) {
        // The chips are set before the interpreter runs, so it already finds the new balance, and
        // they are set even when no interpreter is wired.
        chips = OfflineDefaultBalance;
        if (manager && manager->services.interpretLobbyLine) {
            manager->services.interpretLobbyLine(line);
        } else {
            eng::Log::Warning("No lobby interpreter for " + line);
        }
        return;
    }
    // At a table the table's interpreter sets the chips from the line: it knows what lies on the table.
    const auto& interpretTableLine = GameModelFactory::Instance().interpretTableLine;
    // Without an interpreter the chips keep their old value, unlike in the lobby branch.
    if (interpretTableLine) {
        interpretTableLine(line);
    } else {
        eng::Log::Warning("No table interpreter for " + line);
    }
}
