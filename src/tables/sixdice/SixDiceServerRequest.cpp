/*
 * Turns request codes into the text lines of an online Six Dice table and sends them. SendRequest
 * gives the base class and then the common requests the first chance; what is left goes to
 * FormatSixDiceRequest, and a code without a line is dropped unsent. The amounts come from the
 * controller's stakes at the moment of writing, so callers change those first and send afterwards.
 */
#include "tables/sixdice/SixDiceServerRequest.h"

#include "core/GameModelFactory.h"
#include "net/SocketManager.h"
#include "tables/sixdice/SixDiceGameController.h"
#include "tables/sixdice/SixDiceOffline.h"
#include "tables/sixdice/SixDiceServerResponse.h"

namespace {

// The six running stakes "1:a,2:b,...,6:f"; zeros without a controller.
std::string Stakes()
{
    const SixDiceGameController* controller = SixDiceGameController::Instance();
    std::string text;
    for (std::int32_t number = 1; number <= 6; ++number) {
        std::int64_t stake = 0;
        if (controller != nullptr) {
            // A lookup that adds nothing: the controller is const here, and a number without a
            // stake simply reads as 0.
            if (auto found = controller->sixDiceBetDetails.find(number); found != controller->sixDiceBetDetails.end()) {
                stake = found->second;
            }
        }
        if (number > 1) {
            text += ',';
        }
        text += std::to_string(number) + ":" + std::to_string(stake);
    }
    return text;
}

std::string Clean(std::string_view text)
{
    return SocketCommunicationBase::CleanText(text);
}

// The initialiser of this constant runs Register during static initialisation, so no other code
// has to call it at start-up.
const bool registered = [] {
    SixDiceServerRequest::Register();
    return true;
}();

} // namespace

void SixDiceServerRequest::Register()
{
    SocketManager::RegisterGameRequest(GameManager::GameType::SixDice,
                                       [](bool isOnline) -> std::unique_ptr<SocketCommunicationBase> {
                                           if (isOnline) {
                                               return std::make_unique<SixDiceServerRequest>();
                                           }
                                           return std::make_unique<SixDiceOffline>();
                                       });
}

SixDiceServerRequest::SixDiceServerRequest()
{
    (void)registered;
    serverResponse = std::make_unique<SixDiceServerResponse>();
}

std::string SixDiceServerRequest::FormatSixDiceRequest(GameRequests code)
{
    const UserDetails& user = GameModelFactory::Instance().userDetails;
    switch (code) {
    case GameRequests::SendSixDiceBet:
        // With table T7, round 3 and 500 on number 2 the line is
        // "cummulative#T7-3@1:0,2:500,3:0,4:0,5:0,6:0".
        return "cummulative#" + Clean(user.tableId) + "-" + std::to_string(user.roundNumber) + "@" + Stakes();
    case GameRequests::HotNumber: return "hotDice#" + Clean(user.tableId);
    case GameRequests::SubmitSixDiceBetAmount:
        return "submitBet#gameID:" + Clean(user.gameId) + "," + std::to_string(user.roundNumber) + "," +
               Clean(user.tableId) + "@" + Stakes();
    case GameRequests::ClearBet: return "clearBets#" + Clean(user.tableId);
    default: return {};
    }
}

void SixDiceServerRequest::SendRequest(const Args& args)
{
    GameServerRequest::SendRequest(args);
    // True means the request was one of the common ones and is dealt with; going on would look for
    // a second line for it.
    if (SendCommonRequest(args)) {
        return;
    }
    std::string line = FormatSixDiceRequest(CodeOf(args));
    if (line.empty()) {
        return;
    }
    requestURL = line;
    Send(line);
}

void SixDiceServerRequest::PingSocket()
{
    SendRequest(Args{GameRequests::PingSocket});
}
