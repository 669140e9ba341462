/*
 * Plays the server's part for a single seat by building protocol lines and handing them to the
 * interpreter. The seating steps run straight through to StartGame; from there timed steps lead
 * through the throw, the winnings, the result and back to StartGame. The field ante changes
 * meaning on the way: it is the stake from FinalAmount until the throw, and the payout after it.
 */
#include "tables/dicepoker/DicePokerOffline.h"

#include "core/GameData.h"
#include "core/GameModelFactory.h"
#include "core/SaturatingMath.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "net/SocketManager.h"
#include "tables/dicepoker/DicePokerController.h"
#include "tables/dicepoker/DicePokerServerResponse.h"

#include <functional>

namespace {

UserDetails& User()
{
    return GameModelFactory::Instance().userDetails;
}

GameData& Data()
{
    return GameModelFactory::Instance().gameData;
}

} // namespace

DicePokerOffline::DicePokerOffline() : OfflineTableServer(GameManager::GameType::DicePoker)
{
    serverResponse = std::make_unique<DicePokerServerResponse>();
}

void DicePokerOffline::Next(float seconds, std::function<void()> step)
{
    // The table is looked for when the timer fires, not when the step is queued. A skipped step
    // queues no successor, so the loop ends there.
    Invoke(seconds, [step = std::move(step)] {
        if (DicePokerController::Instance() == nullptr) {
            eng::Log::Warning("<<Offline>> step skipped: the Dice Poker table is gone");
            return;
        }
        step();
    });
}

void DicePokerOffline::SendRequest(const Args& args)
{
    GameServerRequest::SendRequest(args);
    switch (CodeOf(args)) {
    case GameRequests::GameInit: Next(2.0f, [this] { GameInItAck(); }); break;
    // A roll by the user throws at once; the DiceWinning step it queues then takes the timer from
    // the automatic throw still pending.
    case GameRequests::RollDice: RandomNumber(); break;
    default: break;
    }
}

void DicePokerOffline::GameInItAck()
{
    const UserDetails& user = User();
    HandToInterpreter("gameInitA#tbid:" + user.tableId + ",gid:" + user.gameId + ",gTime:12");
    LogStep("Seat");
    OfflineSeat();
}

void DicePokerOffline::OfflineSeat()
{
    const UserDetails& user = User();
    HandToInterpreter("Seats#pos:1,plN:" + user.Name() + ",ch:" + std::to_string(user.Chips()) + ",co:" +
         std::to_string(user.Coins()) + ",ps:w,gd:" + user.gender + ",picId:0,lv:1,lg:Bronze,pt:g$");
    LogStep("Seat");
    StartTime();
}

void DicePokerOffline::StartTime()
{
    HandToInterpreter("Stime#tbID:" + User().tableId + ",leftTime:5");
    LogStep("StartTime");
    StartGame();
}

void DicePokerOffline::StartGame()
{
    isRandNumShow = false;
    Next(static_cast<float>(Data().timeLeftToStart), [this] {
        const UserDetails& user = User();
        HandToInterpreter("Start#gid:9170-rdNum:1~pos:1,plN:" + user.Name() + ",ch:" + std::to_string(user.Chips()) + ",co:" +
             std::to_string(user.Coins()) + ",Gender:" + user.gender + ",picId:0,lv:1,lg:Bronze,pt:g~actUsr:" +
             user.Name() + ",prize:2000.0");
        LogStep("StartGame");
        FinalAmount();
        Next(static_cast<float>(Data().gameTime), [this] { RandomNumber(); });
    });
}

void DicePokerOffline::FinalAmount()
{
    // The last throw left its payout in ante. Without this reset a 300 payout would become the
    // next round's stake and the winnings would compound.
    ante = RoundAnte;
    const UserDetails& user = User();
    const std::string line =
        "FinalAmount#" + user.Name() + ":" + std::to_string(SaturatingMath::Subtract(user.Chips(), static_cast<std::int64_t>(ante))) + "@" + std::to_string(ante);
    HandToInterpreter(line);
    LogStep("FinalAmount " + line);
}

void DicePokerOffline::RandomNumber()
{
    // One throw per round: a second request is turned away until StartGame clears the flag.
    if (isRandNumShow) {
        return;
    }
    GenerateRandomnumber();
    std::string line = "RdmNums#";
    for (std::size_t i = 0; i < randNum.size(); ++i) {
        line += (i == 0 ? "" : ":") + std::to_string(randNum[i]);
    }
    // Dice 3, 3, 5, 1, 6 give "RdmNums#3:3:5:1:6,One pair," and the user's name, the three items
    // OnRandomNumbers reads.
    line += "," + faceCard + "," + User().Name();
    HandToInterpreter(line);
    LogStep("RandomNumber : " + line);
    DiceWinning();
    isRandNumShow = true;
}

void DicePokerOffline::DiceWinning()
{
    Next(static_cast<float>(Data().timeLeftToStart), [this] {
        UserDetails& user = User();
        // ante holds the payout here, 0 for a High Card. Chips is then set from the new table
        // chips, and the next Start line reports that figure.
        user.InChips(SaturatingMath::Add(user.InChips(), static_cast<std::int64_t>(ante)));
        user.Chips(user.InChips());
        const std::string line = "Winner#" + user.Name() + ":" + faceCard + ":" + std::to_string(ante);
        HandToInterpreter(line);
        LogStep("DiceWinning : " + line);
        ResultEnd();
    });
}

void DicePokerOffline::ResultEnd()
{
    Next(static_cast<float>(Data().timeLeftToStart), [this] {
        HandToInterpreter("ResultEnd#");
        LogStep("ResultEnd");
        ResultTime();
    });
}

void DicePokerOffline::ResultTime()
{
    Next(static_cast<float>(Data().timeLeftToStart), [this] {
        HandToInterpreter("resultTime#17426:5");
        StartGame();
    });
}

void DicePokerOffline::GenerateRandomnumber()
{
    randNum.clear();
    for (std::size_t i = 0; i < 5; ++i) {
        randNum.push_back(eng::Random::Range(1, 7));
    }
    const DicePokerOffline::Hand hand = Evaluate(randNum, ante);
    faceCard = hand.faceCard;
    ante = hand.payout;
}

DicePokerOffline::Hand DicePokerOffline::Evaluate(const std::vector<std::int32_t>& dice, std::int32_t ante)
{
    Hand hand{std::string(), ante};
    std::int32_t pairs = 0;
    std::int32_t shape = 0;
    for (std::int32_t face = 1; face <= 6; ++face) {
        std::int32_t count = 0;
        for (std::int32_t die : dice) {
            count += die == face ? 1 : 0;
        }
        if (count == 2) {
            hand.faceCard = std::string(pairs == 0 ? "One" : "Two") + " pair";
            pairs += 1;
            // The first pair multiplies by 1 and the second by 2, so 2, 2, 5, 5, 6 on a stake of
            // 100 pays 200.
            hand.payout *= pairs;
            shape += 2;
        } else if (count >= 3) {
            hand.faceCard = std::to_string(count) + " of a kind";
            // Only a three adds to shape. Adding the count for every kind would let five of a kind
            // reach 5 and pass for a pair with a three.
            if (count == 3) {
                shape += 3;
            }
            hand.payout *= count;
        }
    }
    // The name is still empty only when no face came up twice.
    if (hand.faceCard.empty()) {
        hand.payout = 0;
        hand.faceCard = "High Card";
    }
    // Just 2 + 3 makes 5, as two pairs stop at 4. On a stake of 100, 3, 3, 3, 5, 5 gives 300 for
    // the three, 300 after the pair and 1500 here, and the name set in the loop is replaced.
    if (shape == 5) {
        hand.payout *= 5;
        hand.faceCard = "Flush";
    }
    return hand;
}
