/*
 * Turns a request code into one line of text built from the current models and sends it.
 * SendRequest lets the base class and the common table writer go first, and formats a line here
 * only for what they leave. Raise stakes come from the table's controller, while names, ids and
 * the round number come from the user's details. Static initialization also registers the factory
 * that picks the online or offline object for a table.
 */
#include "tables/inbetween/InBetweenServerRequest.h"

#include "core/GameData.h"
#include "core/GameModelFactory.h"
#include "engine/core/Log.h"
#include "net/SocketManager.h"
#include "tables/inbetween/InBetweenController.h"
#include "tables/inbetween/InBetweenGameData.h"
#include "tables/inbetween/InBetweenOffline.h"
#include "tables/inbetween/InBetweenServerResponse.h"

namespace {

std::string Clean(std::string_view text)
{
    return SocketCommunicationBase::CleanText(text);
}

// The initializer is there for its side effect, the call to Register; the value itself tells
// nothing.
const bool registered = [] {
    InBetweenServerRequest::Register();
    return true;
}();

} // namespace

void InBetweenServerRequest::Register()
{
    // The factory makes a new object at each call and passes its ownership to the caller.
    SocketManager::RegisterGameRequest(GameManager::GameType::Inbetween,
                                       [](bool isOnline) -> std::unique_ptr<SocketCommunicationBase> {
                                           if (isOnline) {
                                               return std::make_unique<InBetweenServerRequest>();
                                           }
                                           return std::make_unique<InBetweenOffline>();
                                       });
}

InBetweenServerRequest::InBetweenServerRequest()
{
    (void)registered;
    serverResponse = std::make_unique<InBetweenServerResponse>();
}

std::optional<std::string> InBetweenServerRequest::FormatInBetweenRequest(GameRequests code)
{
    const GameModelFactory& models = GameModelFactory::Instance();
    const UserDetails& user = models.userDetails;
    const std::string round = std::to_string(user.roundNumber);
    switch (code) {
    case GameRequests::Raise: {
        const InBetweenController* controller = InBetweenController::Instance();
        // Without a controller both stakes fall back to 0 and the line ends in ":0@0"; a raise of
        // 500 chips and 2 coins ends in ":500@2".
        const std::int32_t chips = controller != nullptr ? controller->raiseChips : 0;
        const std::int32_t coins = controller != nullptr ? controller->raiseCoins : 0;
        return "raise#" + Clean(user.Name()) + ":" + Clean(user.tableId) + ":" + round + ":" + std::to_string(chips) +
               "@" + std::to_string(coins);
    }
    case GameRequests::RaiseAck: {
        const InBetweenGameData* model = models.gameData.inbetweenGameData.get();
        const GameTablePlayerInfo* seat = model != nullptr ? model->GetTablePlayerInfo(user.Name()) : nullptr;
        // The acknowledgement names the card lying in the seat's Middle place, so without a seat
        // there is nothing to report and the caller gets no line.
        if (seat == nullptr) {
            eng::Log::Warning("raiseA# not sent: the user has no seat at this table");
            return std::nullopt;
        }
        return "raiseA#" + Clean(user.tableId) + ":" + round + ":" + Clean(seat->cards[GameTablePlayerInfo::Middle]);
    }
    case GameRequests::Drop: return "Dr#" + Clean(user.gameId) + "@" + round;
    case GameRequests::TimerEndDrop: return "TDr#" + Clean(user.gameId) + "@" + round;
    default: return std::nullopt;
    }
}

void InBetweenServerRequest::SendRequest(const Args& args)
{
    GameServerRequest::SendRequest(args);
    // A request the common writer has handled must stop here, or it would go on to the In Between
    // formatter as well.
    if (SendCommonRequest(args)) {
        return;
    }
    std::optional<std::string> line = FormatInBetweenRequest(CodeOf(args));
    if (!line) {
        return;
    }
    requestURL = *line;
    Send(*line);
    // Only a raise is reported to the controller, and only after its line went to Send. The
    // interpreter's ReadRaise later asks the same controller through TakeRaiseReply whether a
    // raise is waiting.
    if (CodeOf(args) == GameRequests::Raise) {
        if (InBetweenController* controller = InBetweenController::Instance()) {
            controller->RaiseSent();
        }
    }
}

void InBetweenServerRequest::PingSocket()
{
    SendRequest(Args{GameRequests::PingSocket});
}
