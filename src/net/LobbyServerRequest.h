#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/SignInStallWatch.h"
#include "net/SocketCommunicationBase.h"

// The connection to the lobby server: one operation per lobby request, each formatting one line from the
// current models and sending it (nothing is sent while the connection is not open).
//
// Every text a player or the device supplies is inserted with CR, LF and NUL turned into blanks, so no
// text can end a request early and smuggle in a second command.
class LobbyServerRequest : public SocketCommunicationBase {
public:
    // Makes the lobby's line interpreter. The lobby dispatcher installs its own (SetResponseFactory, from a
    // static initialiser of its file); until then the base interpreter is used.
    using ResponseFactory = std::function<std::unique_ptr<ServerResponseBase>()>;
    static void SetResponseFactory(ResponseFactory factory);

    LobbyServerRequest();

    void PingSocket() override;

    void InitLobby();
    void Login();
    void FBLoginRequest();
    void LoginAcknowledge();
    void ChangePicture();
    void GrabBonus();
    void IAPInit(const std::string& productId, const std::string& currency, const std::string& price,
                 const std::string& saleType, const std::string& timeStamp);
    void IAPUpdate(const std::string& productId, const std::string& orderId, const std::string& currency,
                   const std::string& price, const std::string& status, const std::string& verificationId,
                   const std::string& saleType, const std::string& timeStamp);
    void RateUs(const std::string& rating);
    void ReportIssue(const std::string& issueType, const std::string& message);
    void ClaimRefereeBonus();
    static std::string ClaimRefereeBonusLine();
    void RedeemReferral(const std::string& code);
    static std::string RedeemReferralLine(const std::string& code);
    void ExitLobby();
    void ReloadChips(std::int64_t chips, std::int64_t coins, const std::string& type);
    void RequestShopData();
    void WatchVideoAddInit(const std::string& rewardKind);
    // True when the line was written; otherwise the caller keeps the report for the next games list.
    bool WatchVideoEnd(const std::string& rewardKind, const std::string& adNetworkName);
    void RequestVideoRewardChips();
    void SendFirebaseToken(bool isRefresh);
    void SendFTUEEvent(const std::string& eventType, const std::string& eventName);
    void RequestLeaderboardReward();
    void RequestAmateurLBReward();
    void RequestLeaderboardData();
    void RequestCompletedLeaderboard();
    void RequestAmateurLeaderboardData();
    void RequestAmateurCompletedLeaderboard();

    // The lobby has answered a sign-in or resumed the player's session on the connection now open; a
    // report written before that would reach no account.
    void MarkSessionReady() { sessionGeneration = Generation(); }
    bool HasSession() const { return IsOpen() && sessionGeneration == Generation(); }

    // The sign-in or resume on this connection, from "lobbyInit#" to the league answer: each step that the
    // server owes is awaited for at most SignInStallWatch::StallSeconds of game time, whatever the scene.
    // The requests above start each wait; the interpreter ends it.
    // Nothing is owed by the server now: the sign-in or resume is done, or the player answers a dialog first.
    void EndSignInWait() { signInWatch.Stop(); }
    // Counts `deltaTime` of the current wait; true once, in the step that reaches the limit on an open
    // connection (the connection manager then gives the connection up).
    bool SignInStalled(float deltaTime);

    // The local date and time in the device's general form (short date, blank, long time), as the guest
    // sign-in sends it, and in the Facebook sign-in's "dd-MM-yyyy H:mm:ss" form.
    static std::string GeneralDateTime(std::int64_t unixSeconds);
    static std::string FacebookDateTime(std::int64_t unixSeconds);

private:
    static ResponseFactory& Factory();
    static std::int64_t NowSeconds();

    std::optional<std::uint64_t> sessionGeneration;
    SignInStallWatch signInWatch;
};
