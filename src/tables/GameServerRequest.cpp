/*
 * Builds the request lines the table games share and sends them over the game's own socket
 * connection. A caller reaches the current game through SendToCurrentGame; SendRequest sends chat
 * and dealer changes itself, and SendCommonRequest handles the other shared codes, both using
 * FormatCommonRequest for the text. The first argument is the request code and any further ones
 * are its data. One pooled timer per connection runs delayed steps, guarded so that none runs once
 * the object is gone.
 */
#include "tables/GameServerRequest.h"

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/TimerPool.h"
#include "engine/core/Log.h"
#include "net/SocketManager.h"

namespace {

using GameRequests = ServerRequestBase::GameRequests;

std::string Clean(std::string_view text)
{
    return SocketCommunicationBase::CleanText(text);
}

// Accepts either string type, since a literal put into std::any is stored as const char*. A
// missing index, another type or a null pointer gives empty text.
std::string TextArgument(const GameServerRequest::Args& args, std::size_t index)
{
    if (index >= args.size()) {
        return {};
    }
    if (const auto* text = std::any_cast<std::string>(&args[index])) {
        return *text;
    }
    if (const auto* text = std::any_cast<const char*>(&args[index])) {
        return *text == nullptr ? std::string() : std::string(*text);
    }
    return {};
}

} // namespace

GameServerRequest::GameServerRequest() = default;

// Clears the flag that delayed steps test, so a timer firing later does not call into a destroyed
// object.
GameServerRequest::~GameServerRequest()
{
    *alive = false;
}

// An empty list throws the same exception as a first argument of the wrong type, so callers have
// one failure to handle.
GameServerRequest::GameRequests GameServerRequest::CodeOf(const Args& args)
{
    if (args.empty()) {
        throw std::bad_any_cast();
    }
    return std::any_cast<GameRequests>(args[0]);
}

void GameServerRequest::SendRequest(GameRequests request)
{
    SendRequest(Args{request});
}

void GameServerRequest::SendRequest(const Args& args)
{
    const GameRequests code = CodeOf(args);
    // Other codes are ignored here. SendCommonRequest refuses exactly these two, so a class that
    // calls both does not send them twice.
    if (code == GameRequests::Chat || code == GameRequests::ChangeDealer) {
        if (auto line = FormatCommonRequest(args)) {
            SendLine(std::move(*line));
        }
    }
}

// requestURL keeps the last line sent.
void GameServerRequest::SendLine(std::string line)
{
    requestURL = std::move(line);
    Send(requestURL);
}

// Only builds text and sends nothing. The result is empty for a code not listed here and for a
// gift request with no gift chosen.
std::optional<std::string> GameServerRequest::FormatCommonRequest(const Args& args) const
{
    const GameModelFactory& models = GameModelFactory::Instance();
    const UserDetails& user = models.userDetails;
    const GameData& gameData = models.gameData;
    const std::string sessionFields = "gdid:" + Clean(user.gameDefId) + ",sid:" + Clean(user.loginAckSessionId) +
                                      ",attab:" + std::to_string(user.Chips()) + ",clientver:" + ClientVersion +
                                      ",apiver:" + Clean(gameData.apiVersion);
    // With sender ann, receiver bob and a gift of id 7 costing 50, TableGift gives
    // "TableGift#ann:bob:7:50" and GiftToAll gives "GiftToAll#ann:7:50".
    auto giftLine = [&](const std::string& command, bool withReceiver) -> std::optional<std::string> {
        if (!gameData.sendGiftModel) {
            eng::Log::Warning(command + " not sent: no gift is chosen");
            return std::nullopt;
        }
        std::string line = command + "#" + Clean(user.Name()) + ":";
        if (withReceiver) {
            line += Clean(gameData.giftReciever) + ":";
        }
        return line + std::to_string(gameData.sendGiftModel->id) + ":" + std::to_string(gameData.sendGiftModel->chips);
    };

    switch (CodeOf(args)) {
    case GameRequests::GameInit: return "gameInit#" + sessionFields;
    case GameRequests::RejoinGame:
        return "gameInit#" + sessionFields + ",gid:" + Clean(user.gameId) + ",tbid:" + Clean(user.tableId);
    case GameRequests::SendPreStart: return std::string("PS#");
    case GameRequests::ReGameInit:
        return "ReGameInit#sid:" + Clean(user.loginAckSessionId) + ",tbid:" + Clean(user.tableId) +
               ",gid:" + Clean(user.gameId) + ",user:" + Clean(user.Name()) + ",gdid:" + Clean(user.gameDefId);
    case GameRequests::PingSocket: return std::string("G#");
    case GameRequests::NewGame: return std::string("NG#");
    // A game id set in leaveGameId takes precedence over the user's current one.
    case GameRequests::LeaveGame: return "close#" + Clean(leaveGameId.empty() ? user.gameId : leaveGameId);
    case GameRequests::GiftToAll: return giftLine("GiftToAll", false);
    case GameRequests::GiftToAtp: return giftLine("GiftToATP", false);
    case GameRequests::TableGift: return giftLine("TableGift", true);
    case GameRequests::ChangeDealer: return "changeDealer#" + std::to_string(user.dealerID);
    case GameRequests::Chat: return "chat#" + Clean(TextArgument(args, 1));
    default: return std::nullopt;
    }
}

// True means the request is dealt with, false that the caller must handle it.
bool GameServerRequest::SendCommonRequest(const Args& args)
{
    const GameRequests code = CodeOf(args);
    if (code == GameRequests::Chat || code == GameRequests::ChangeDealer) {
        return false; // the base SendRequest sends these
    }
    const bool isGift = code == GameRequests::GiftToAll || code == GameRequests::GiftToAtp ||
                        code == GameRequests::TableGift;
    std::optional<std::string> line = FormatCommonRequest(args);
    if (!line) {
        // A gift without a chosen model was recognised and already logged, so it counts as
        // handled; an unlisted code does not.
        return isGift;
    }
    SendLine(std::move(*line));
    // The cleanup waits until the line is built and sent, because the line reads leaveGameId and
    // the user's game id. Clearing leaveGameId makes the next leave use the current game again.
    if (code == GameRequests::LeaveGame) {
        leaveGameId.clear();
        GameModelFactory::Instance().userDetails.ResetGameData();
        if (GameManager* manager = GameManager::Existing()) {
            manager->isLeavingGame = true;
        }
    }
    return true;
}

void GameServerRequest::CloseSocketConnection()
{
    SocketCommunicationBase::CloseSocketConnection();
    ReleaseInvoke();
}

// There is a single timer, so a new call replaces a step still waiting.
void GameServerRequest::Invoke(float delay, std::function<void()> action)
{
    if (!timer) {
        timer = TimerPool::Instance().GetTimer(TimerPool::TimerType::Pool);
    }
    timer.CancelTimer();
    // The step holds a weak token rather than relying on `this`: it is skipped if the token has
    // expired or the destructor has cleared the flag.
    std::weak_ptr<bool> token = alive;
    timer.StartTimer(delay, true, [token, step = std::move(action)] {
        const auto flag = token.lock();
        if (flag && *flag && step) {
            step();
        }
    });
}

// Keeps the timer for the next Invoke; ReleaseInvoke hands it back to the pool.
void GameServerRequest::CancelInvoke()
{
    if (timer) {
        timer.CancelTimer();
    }
}

void GameServerRequest::ReleaseInvoke()
{
    if (timer) {
        TimerPool::Instance().ReleaseTimer(timer);
    }
    timer.Reset();
}

bool GameServerRequest::IsInvokePending() const
{
    return timer.IsRunning();
}

void GameServerRequest::SendToCurrentGame(GameRequests request)
{
    SendToCurrentGame(Args{request});
}

// Without a manager or a connection the request is dropped silently.
void GameServerRequest::SendToCurrentGame(const Args& args)
{
    const GameManager* manager = GameManager::Existing();
    if (manager == nullptr) {
        return;
    }
    SocketCommunicationBase* connection = SocketManager::Instance().GetGameSocket(manager->CurrentGameType());
    if (connection == nullptr) {
        return;
    }
    if (auto* request = dynamic_cast<GameServerRequest*>(connection)) {
        request->SendRequest(args);
    } else {
        // This overload takes only the code, so any further arguments are lost on such a
        // connection.
        connection->SendRequest(CodeOf(args));
    }
}
