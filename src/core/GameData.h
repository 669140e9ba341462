#pragma once

#include "core/GameBetData.h"
#include "core/GameManager.h"
#include "core/GiftModel.h"
#include "core/LobbyModel.h"
#include "core/ShopData.h"
#include "net/LobbyDealerEntry.h"
#include "net/LobbyLeagueEntry.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SixDiceGameData;
class DicePokerGameData;
class InBetweenGameData;
class SlotsGameData;
class TablePlayerManager;

// Everything the lobby server tells the client about the games and catalogues, the offline defaults, and
// the slots for each game's round model. One copy lives in the model root for the whole run.
class GameData {
public:
    // An owned round model whose class its game defines. The deleter is bound where the model is made
    // (MakeModel), so this header needs only the class's declaration.
    template <class T>
    using ModelSlot = std::unique_ptr<T, void (*)(T*)>;

    template <class T, class... Args>
    static ModelSlot<T> MakeModel(Args&&... args)
    {
        return ModelSlot<T>(std::make_unique<T>(std::forward<Args>(args)...).release(),
                            [](T* model) { std::default_delete<T>()(model); });
    }

    GameData();

    // The online flag and In Between's offline values, as a bet level's construction needs them.
    GameBetData::Context BetContext() const;

    // Round models. Each game's model file defines its own Init and Clear (its class is complete only
    // there): Init makes the model on first use (InitRoundModel), runs its Init and records its seat list;
    // ClearSixDiceData runs the model's Clear and, with clearTable, empties the seats; ClearDicePokerData
    // and ClearInbetweenData also empty the seats. Calling one whose game is not linked is a link error.
    void InitSixDiceData();
    void InitDicePokerData();
    void InitInbetweenData();
    void InitSlotsGameData();
    void ClearSixDiceData(bool clearTable);
    void ClearDicePokerData();
    void ClearInbetweenData();
    void ClearSlotsGameData();

    // The seat list of the current game type's round model (SixDice, DicePoker, Inbetween); null for any
    // other type or before the game's Init ran.
    TablePlayerManager* GetDiceGamesData() const;
    TablePlayerManager* GetDiceGamesData(GameManager::GameType type) const;
    // Records the seat list of a game's round model (its Init does this; tests with a model of their own
    // too). The model must outlive the record or be recorded again as null.
    void RecordSeatList(GameManager::GameType type, TablePlayerManager* seats);

    // Makes the model in `slot` on first use and records it as the seat list of `type`; for the games'
    // Init functions, where T is complete.
    template <class T>
    T& InitRoundModel(ModelSlot<T>& slot, GameManager::GameType type)
    {
        if (!slot) {
            slot = MakeModel<T>();
        }
        RecordSeatList(type, slot.get());
        return *slot;
    }

    std::map<GameManager::GameType, std::vector<GameBetData>> gameBetData;
    std::string apiVersion = "3.0";
    std::string logoutType;
    std::string activeUserName;
    std::int32_t timeLeftToStart = 0;
    std::int32_t gameTime = 0;
    std::int32_t refreshGameTime = 0;
    std::int32_t ante = 0;
    ModelSlot<SixDiceGameData> sixDiceGameData{nullptr, nullptr};
    ModelSlot<DicePokerGameData> dicePokerGameData{nullptr, nullptr};
    ModelSlot<InBetweenGameData> inbetweenGameData{nullptr, nullptr};
    ModelSlot<SlotsGameData> slotsGameData{nullptr, nullptr};
    std::int32_t coinsLimit = 0;
    std::int32_t autoSpinCounter = 0;
    bool isAmateurEnabled = false;
    std::string serverMessage;
    std::vector<GiftModel> gifts;
    std::string giftSender;
    std::string giftReciever;
    std::optional<GiftModel> sendGiftModel;
    bool isSelfGift = false;
    std::vector<ShopData> shopChipsData;
    std::vector<ShopData> shopCoinsData;
    std::vector<ShopData> shopBestBuyData;
    std::optional<ShopData> saleData;
    std::int64_t saleLimit = 0;
    std::vector<std::string> chatMessages;
    // The lobby's dealer catalogue ("DEALER_DATA") and league table ("LRDAck"), each replaced whole.
    std::vector<LobbyDealerEntry> dealerData;
    std::vector<LobbyLeagueEntry> leagueData;
    std::vector<std::string> rateUsIssues;
    std::string leaderboardReward;
    std::string amateurLeaderboardReward;
    std::map<std::string, std::string> productPriceDetails;
    std::int32_t sdOfflineMaxBet = 500000;
    std::int32_t sdOfflineAnte = 2000;
    std::int32_t sdOfflineBet1 = 10000;
    std::int32_t sdOfflineBet2 = 20000;
    std::int32_t sdOfflineBet3 = 50000;
    // Multiplier by the number of dice showing a number (index 0 to 6).
    std::array<std::int32_t, 7> sdOfflinePayout = {0, 0, 3, 5, 10, 20, 100};
    std::int32_t ibOfflineAnte = 3000;
    std::int32_t ibOfflineMinBet = 15000;
    std::int32_t ibOfflineMaxBet = 150000;
    std::int32_t slotsOfflineBet = 10000;
    // The number of avatar pictures in the "Data" resource.
    std::int32_t playerAvatarsLength = 0;
    std::vector<std::string> iapProductIds;
    std::int64_t videoRewardChips = 0;
    std::int32_t adCounter = 0;
    std::int64_t socialConvertionChips = 0;
    bool enableAdrotator = false;
    std::vector<std::string> videoAdsOrder;
    std::vector<std::string> nativeAdsOrder;
    std::vector<LobbyModel::AdRotatorDetails> adRotatorDetails;
    std::int32_t inhouseAdIndex = 0;
    bool splashSwitch = false;
    std::vector<std::string> GamesOrder;

private:
    std::map<GameManager::GameType, TablePlayerManager*> seatLists;
};
