#pragma once

#include "core/TimerRef.h"
#include "net/SocketCommunicationBase.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The request object of one table game: the connection to its table server (each game's online class) or
// its offline simulator, both derived from it. It writes the request lines the three games share and
// keeps one pooled timer for delayed steps.
//
// Every text inserted into a line (names, chat) has CR, LF and NUL turned into blanks, so no text can end
// a request early and smuggle in a second command.
class GameServerRequest : public SocketCommunicationBase {
public:
    // A request: element 0 the ServerRequestBase::GameRequests code, further elements as the code needs
    // (Chat: element 1 the message text as std::string or const char*).
    using Args = std::vector<std::any>;
    using GameRequests = ServerRequestBase::GameRequests;

    static constexpr const char* ClientVersion = "23.0";

    GameServerRequest();
    ~GameServerRequest() override;

    // The connection manager's form (the code alone) forwards to the argument-list form.
    void SendRequest(GameRequests request) override;
    // The base sends Chat and ChangeDealer; any other code does nothing here. Subclasses call this first,
    // then handle their other codes (online classes through SendCommonRequest).
    virtual void SendRequest(const Args& args);
    // The connection's close, then ReleaseInvoke.
    void CloseSocketConnection() override;

    // Runs `action` once after `delay` seconds of frame time on this object's one timer; a pending call
    // is cancelled first, so at most one delayed call is pending.
    void Invoke(float delay, std::function<void()> action);
    void CancelInvoke();
    // Returns the timer to the pool and forgets it.
    void ReleaseInvoke();
    bool IsInvokePending() const;

    // The line of a request that every online table class writes alike (GameInit, RejoinGame, SendPreStart,
    // ReGameInit, PingSocket, NewGame, LeaveGame, the three gifts, ChangeDealer, Chat), from the current
    // models; nullopt for another code, or for a gift when no gift is chosen.
    std::optional<std::string> FormatCommonRequest(const Args& args) const;

    // Hands a request to the request object that the connection manager keeps for the current game type;
    // nothing when there is none.
    static void SendToCurrentGame(GameRequests request);
    static void SendToCurrentGame(const Args& args);
    // The code of element 0; throws std::bad_any_cast when the list is empty or holds something else.
    static GameRequests CodeOf(const Args& args);

    // The last line formatted.
    std::string requestURL;
    // The game id for the leave line when the table screen has already cleared UserDetails::gameId
    // (leaving from the screen); empty: the current game id.
    std::string leaveGameId;

protected:
    // Formats and sends a common request: true when `args` named one. LeaveGame then resets the table ids
    // and sets the game manager's leaving flag.
    bool SendCommonRequest(const Args& args);

private:
    void SendLine(std::string line);

    TimerRef timer;
    // Cleared when this object is destroyed, so a delayed call still in the pool never reaches it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
