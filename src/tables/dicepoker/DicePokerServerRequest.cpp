/*
 * Turns request codes into Dice Poker protocol lines and sends them. SendRequest lets the shared
 * table code answer first and formats a line of its own only for what is left, reading the user's
 * details and the controller at that moment. The file also registers the factory that chooses
 * between this writer and the offline simulator.
 */
#include "tables/dicepoker/DicePokerServerRequest.h"

#include "core/GameModelFactory.h"
#include "net/SocketManager.h"
#include "tables/dicepoker/DicePokerController.h"
#include "tables/dicepoker/DicePokerOffline.h"
#include "tables/dicepoker/DicePokerServerResponse.h"

namespace {

std::string Clean(std::string_view text)
{
    return SocketCommunicationBase::CleanText(text);
}

// The initialiser runs with the program's static objects, so the factory is filed without anyone
// calling Register.
const bool registered = [] {
    DicePokerServerRequest::Register();
    return true;
}();

} // namespace

void DicePokerServerRequest::Register()
{
    SocketManager::RegisterGameRequest(GameManager::GameType::DicePoker,
                                       [](bool isOnline) -> std::unique_ptr<SocketCommunicationBase> {
                                           if (isOnline) {
                                               return std::make_unique<DicePokerServerRequest>();
                                           }
                                           return std::make_unique<DicePokerOffline>();
                                       });
}

DicePokerServerRequest::DicePokerServerRequest()
{
    (void)registered;
    serverResponse = std::make_unique<DicePokerServerResponse>();
}

std::string DicePokerServerRequest::FormatDicePokerRequest(GameRequests code)
{
    const UserDetails& user = GameModelFactory::Instance().userDetails;
    const std::string name = Clean(user.Name());
    const std::string gameId = Clean(user.gameId);
    const std::string tableId = Clean(user.tableId);
    const std::string round = std::to_string(user.roundNumber);
    switch (code) {
    case GameRequests::ClearBet: return "clearBets#" + tableId;
    case GameRequests::RollDice: return "rollDice#" + Clean(user.UserCode());
    case GameRequests::Raise: {
        const DicePokerController* controller = DicePokerController::Instance();
        // The amount is read when the line is built, so raiseChips must be set before the request
        // is sent. A raise of 200 in round 3 at table 7 ends in ":7:3:200@0"; without a controller
        // the amount is 0.
        const std::int32_t raise = controller != nullptr ? controller->raiseChips : 0;
        return "raise#" + name + ":" + tableId + ":" + round + ":" + std::to_string(raise) + "@" +
               std::to_string(DicePokerController::raiseCoins);
    }
    case GameRequests::RaiseAck: return "raiseA#" + tableId + ":" + round;
    case GameRequests::Drop: return "Dr#" + gameId + "@" + round;
    case GameRequests::TimerEndDrop: return "TDr#" + gameId + "@" + round;
    case GameRequests::DiceSeen: return "diceSeen#" + name + ":" + gameId;
    case GameRequests::Show: return "Show#" + gameId;
    case GameRequests::SideShow: return "sideshowReq#" + name + ":" + gameId;
    case GameRequests::SideShowAccept: return "sideshowAcpt#" + name + ":" + gameId;
    case GameRequests::SideShowReject: return "sideshowRjct#" + name + ":" + gameId;
    default: return {};
    }
}

void DicePokerServerRequest::SendRequest(const Args& args)
{
    GameServerRequest::SendRequest(args);
    // True means the common code has dealt with the request, and going on could send a second
    // line.
    if (SendCommonRequest(args)) {
        return;
    }
    std::string line = FormatDicePokerRequest(CodeOf(args));
    // A code without a line sends nothing and leaves requestURL at the last line sent.
    if (line.empty()) {
        return;
    }
    requestURL = line;
    Send(line);
}

void DicePokerServerRequest::PingSocket()
{
    SendRequest(Args{GameRequests::PingSocket});
}
