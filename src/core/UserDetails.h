#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/StoreService.h"

// The one record of the player: profile, balances, level and league progress, pending bonus amounts and the
// identifiers of the current session, table and round.
//
// Name, UserCode and AvatarID are not copied here: they read and write the settings store (PlayerPrefData)
// under the guest keys, or under the Facebook keys while the stored Facebook id is longer than 2 characters.
// The store answers repeated reads from memory, so they are cheap enough to call once per seat record.
// Without a current store, reads give the defaults and writes are dropped. Balances are stored as 64-bit
// integers, so large offline balances survive; values an older 32-bit store wrote read back unchanged.
class UserDetails {
public:
    static constexpr std::int64_t OfflineDefaultBalance = 500000;

    // Reads the stored profile; every text without a stored value starts as `defaultString` ("NA").
    explicit UserDetails(std::string_view defaultString = "NA");

    // True while the stored Facebook id selects the Facebook key set (longer than 2 characters).
    bool UsesFacebookKeys() const;

    std::string Name() const;
    void Name(std::string_view value);
    std::string UserCode() const;
    void UserCode(std::string_view value);
    // The guest user code whatever the Facebook id ("NA" when none).
    std::string GetGuestUserCode() const;

    // With the Facebook keys the stored Facebook avatar (0 when none). With the guest keys the stored avatar;
    // when there is none yet, a random avatar from 1 to playerAvatarsLength - 1 is picked and stored (1 when
    // there are fewer than 2 avatars). playerAvatarsLength comes from the model root's GameData.
    std::int32_t AvatarID();
    // Sets imageId and stores the value under the key set in use.
    void AvatarID(std::int32_t value);

    // Balance setters refuse negative values: they log an error and store 0.
    std::int64_t Chips() const { return chips; }
    void Chips(std::int64_t value);
    std::int64_t InChips() const { return inChips; }
    void InChips(std::int64_t value);
    std::int64_t Coins() const { return coins; }
    void Coins(std::int64_t value) { coins = value; }
    // Adds a reward to the balances without wrapping; an amount below 0 cannot be a reward and is dropped
    // with a log line.
    void CreditReward(std::int64_t chipAmount, std::int64_t coinAmount);
    // Takes back a reward CreditReward credited (the lobby never heard of it); the balances stop at 0.
    void TakeBackReward(std::int64_t chipAmount, std::int64_t coinAmount);
    // False (after a log line naming what) when either amount is below 0.
    static bool IsRewardAmount(std::int64_t chipAmount, std::int64_t coinAmount, std::string_view what);
    // Writes chips and coins under "chips" and "coins" (the sign-in answers do this); StoreChips only chips
    // (leaving an offline table).
    void StoreBalances() const;
    void StoreChips() const;

    // Each sets the field and stores it under its key.
    void SetFBID(std::string_view value);
    void SetFBEmail(std::string_view value);
    void SetFBImageURL(std::string_view value);
    void SetFBFirstName(std::string_view value);
    void SetFBLastName(std::string_view value);
    void SetFBHometown(std::string_view value);
    void SetFBDOB(std::string_view value);
    // Keeps only the first character.
    void SetFBGender(std::string_view value);
    void SetGuestId(std::string_view value);
    void SetDealerID(std::int32_t id) { dealerID = id; }

    // After a table is left: round 0, no winnings entry, game and table ids "0".
    void ResetGameData();
    // Offline defaults. Without sendResponse: a "NA" name becomes "Guest" and chips become the offline
    // balance. With it and chips below the offline balance, a simulated "ReloadChips" line goes to the lobby
    // interpreter (scenes "Lobby" and "SlotMachine") or to the current table's interpreter (any other scene).
    void SetOfflineUserData(bool sendResponse);

    std::string sessionId;
    std::string loginAckSessionId;
    std::string guestId;
    std::int32_t imageId = 0;
    std::string email;
    std::string fbImageUrl;
    std::string fbId;
    std::string firstName;
    std::string lastname;
    std::string gender;
    std::string location;
    std::string homeTown;
    std::string dateOfBirth;
    std::int32_t minAge = 0;
    std::int32_t maxAge = 0;
    float maxTableBetAmt = 0.0f;
    bool isGiftToAllEnabled = true;
    std::int64_t chips = 0;
    std::int64_t coins = 0;
    std::int64_t inChips = 0;
    std::int32_t dealerID = 1;
    std::int32_t lastPlayedSixDice = 0;
    std::int32_t lastPlayedInbetween = 0;
    std::int32_t currentLevel = 1;
    std::int32_t nextLevel = 1;
    std::int32_t currentXp = 0;
    std::int32_t requiredXp = 0;
    std::int32_t levelUpXp = 0;
    std::int32_t currentLeague = 1;
    std::int32_t nextLeague = 0;
    std::int32_t requiredLeagueXp = 0;
    std::int32_t leagueUpXp = 0;
    std::int32_t leagueMinLevel = 0;
    std::int32_t leagueMaxLevel = 0;
    std::int64_t bonusChips = 0;
    std::int32_t bonusCoins = 0;
    float remaingTime = 0.0f;
    // remaingTime was just set by a sign-in answer: the next bonus button to take over the countdown starts
    // it from there instead of from the time the running countdown has left.
    bool isBonusTimeFromServer = false;
    std::string refCode;
    std::int32_t refereeChips = 0;
    std::int32_t playerIndexInTableArray = 1;
    std::int32_t currentGameIndex = 0;
    std::string gameDefId;
    std::string gameId;
    std::string tableId = "0";
    std::int32_t roundNumber = 0;
    std::int32_t sixDiceWinningDetailsIndex = -1;
    bool isDeliverBnsSuccess = false;
    std::int32_t gainXP = 0;
    std::int32_t rewardVideoChips = 0;
    std::string iapSaleType;
    // Completed purchases waiting for the lobby's acknowledgement, and finished videos whose report is not
    // written yet, live in the whole-run store component and advertisement manager: this record is
    // rebuilt at every launch-scene load, and a purchase or a video must survive that.

private:
    std::string FacebookOrGuestKey(std::string_view guestKey, std::string_view facebookKey) const;

    std::mt19937 avatarRandom{std::random_device{}()};
};
