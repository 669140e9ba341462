/*
 * Formats lobby requests as single text lines, a command word, '#' and then the fields, and hands
 * them to Send. Values are read from the shared user and device models at the moment of the call,
 * so the models must be up to date first. InitLobby, the two sign-in requests and LoginAcknowledge
 * each start a wait in signInWatch, which SignInStalled advances frame by frame. The constructor
 * chooses the line interpreter, so the response factory has to be installed before a connection
 * object is built.
 */
#include "net/LobbyServerRequest.h"

#include <ctime>

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/LobbyModel.h"
#include "engine/core/Log.h"
#include "net/SocketManager.h"

namespace {

std::string Clean(std::string_view text)
{
    return SocketCommunicationBase::CleanText(text);
}

UserDetails& User()
{
    return GameModelFactory::Instance().userDetails;
}

std::string ActiveScreenName()
{
    // The hook is optional; without one the line still carries its screen field, as NONE.
    const auto& source = SocketManager::Instance().hooks.activeScreenName;
    return source ? source() : std::string("NONE");
}

bool AtTable()
{
    GameManager* gameManager = GameManager::Instance();
    // Without a game manager the player counts as away from a table, so purchase lines then carry
    // NA as the table id.
    if (gameManager == nullptr) {
        return false;
    }
    auto type = gameManager->CurrentGameType();
    return type == GameManager::GameType::SixDice || type == GameManager::GameType::Inbetween ||
           type == GameManager::GameType::DicePoker;
}

std::tm LocalTime(std::int64_t unixSeconds)
{
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    // The reentrant call fills the caller's own struct; std::localtime would share one static
    // buffer between threads.
    localtime_r(&t, &local);
    return local;
}

} // namespace

LobbyServerRequest::ResponseFactory& LobbyServerRequest::Factory()
{
    // A function-local static is built on first use, so a static initialiser in another source can
    // install a factory here whatever order the initialisers run in.
    static ResponseFactory factory;
    return factory;
}

void LobbyServerRequest::SetResponseFactory(ResponseFactory factory)
{
    // Affects connections built from now on; an existing one keeps the interpreter it was
    // constructed with.
    Factory() = std::move(factory);
}

LobbyServerRequest::LobbyServerRequest()
{
    const ResponseFactory& factory = Factory();
    serverResponse = factory ? factory() : nullptr;
    // An unset factory and a factory that returns null both end here, so serverResponse is not
    // null once construction is done.
    if (!serverResponse) {
        serverResponse = std::make_unique<ServerResponseBase>();
    }
}

std::int64_t LobbyServerRequest::NowSeconds()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::string LobbyServerRequest::GeneralDateTime(std::int64_t unixSeconds)
{
    // The desktop's general form is the en-US one: "M/d/yyyy h:mm:ss tt".
    std::tm t = LocalTime(unixSeconds);
    // Hours 0 and 12 both show as 12: 0 becomes 12 AM, 12 stays 12 PM and 13 becomes 1 PM.
    int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    char text[64];
    // tm_mon counts from 0 and tm_year from 1900, so month 2 prints as 3 and year 100 as 2000.
    // Minutes and seconds are padded to two digits; month, day and hour are not.
    std::snprintf(text, sizeof(text), "%d/%d/%d %d:%02d:%02d %s", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900, hour12,
                  t.tm_min, t.tm_sec, t.tm_hour < 12 ? "AM" : "PM");
    return text;
}

std::string LobbyServerRequest::FacebookDateTime(std::int64_t unixSeconds)
{
    std::tm t = LocalTime(unixSeconds);
    char text[64];
    // The day comes before the month, the reverse of GeneralDateTime, and the hour runs from 0 to
    // 23 without padding, as in 9:05:07.
    std::snprintf(text, sizeof(text), "%02d-%02d-%04d %d:%02d:%02d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

void LobbyServerRequest::PingSocket()
{
    Send("pulse#");
}

void LobbyServerRequest::InitLobby()
{
    UserDetails& user = User();
    const DeviceInfo& device = GameModelFactory::Instance().deviceInfo;
    const std::string deviceFields = "udid:" + Clean(device.deviceUDID) + ",name:" + Clean(device.deviceName) +
                                     ",model:" + Clean(device.deviceModel) + ",clientver:" + Clean(device.buildVersion);
    const std::string type = "lobbyInit#type:" + device.platform;
    bool withSession = true;
    // "NA" stands for no session id. With an acknowledged id A, a current id of A or NA sends
    // sid:A alone, while a current id B sends sid:A and adds osid:B at the end. An acknowledged id
    // of NA sends no sid at all, whatever the current id is.
    if (user.loginAckSessionId == "NA") {
        withSession = false;
        Send(type + "," + deviceFields);
    } else if (user.loginAckSessionId == user.sessionId || user.sessionId == "NA") {
        Send(type + ",sid:" + user.loginAckSessionId + "," + deviceFields);
    } else {
        Send(type + ",sid:" + user.loginAckSessionId + "," + deviceFields + ",osid:" + user.sessionId);
    }
    // Records whether the line carried a sid, which is no longer visible from the models once the
    // ids change.
    if (GameManager* gameManager = GameManager::Instance()) {
        gameManager->isLoggingInWithSID = withSession;
    }
    // The wait starts even if Send wrote nothing; SignInStalled then drops it on its next step
    // because the connection is not open.
    signInWatch.Progress();
}

bool LobbyServerRequest::SignInStalled(float deltaTime)
{
    if (!IsOpen() || socketState != SocketState::Connected) {
        // The wait is dropped, not paused, so time spent on a lost connection is not charged to
        // the next one.
        signInWatch.Stop();
        return false;
    }
    return signInWatch.Step(deltaTime);
}

void LobbyServerRequest::Login()
{
    UserDetails& user = User();
    // Both tests are needed: a player who has a user code and is called Guest keeps the name. The
    // replacement goes into the model and not just into this line, so later requests that send the
    // name use NA too.
    if (user.Name() == "Guest" && user.UserCode() == "NA") {
        user.Name("NA");
    }
    signInWatch.Progress();
    Send("gstSignIn#name:" + Clean(user.Name()) + ",uCode:" + Clean(user.UserCode()) + ",gstId:" +
         Clean(user.guestId) + ",imgid:" + std::to_string(user.AvatarID()) + ",email:" + Clean(user.email) +
         ",datetime:" + GeneralDateTime(NowSeconds()));
}

void LobbyServerRequest::FBLoginRequest()
{
    UserDetails& user = User();
    signInWatch.Progress();
    std::string userCode = user.UserCode();
    // The guest code replaces NA in a local copy only; the user model is left as it was.
    if (userCode == "NA") {
        userCode = user.GetGuestUserCode();
    }
    const DeviceInfo& device = GameModelFactory::Instance().deviceInfo;
    // The blank before age_range_min and the one after the last value are part of the text that is
    // sent. The date uses the day-first form, unlike the guest sign-in.
    Send("socSignIn#FirstName:" + Clean(user.firstName) + ",LastName:" + Clean(user.lastname) + ",Gender:" +
         Clean(user.gender) + ",Email-id:" + Clean(user.email) + ",Fbid:" + Clean(user.fbId) + ",Location:" +
         Clean(user.location) + ",HomeTown:" + Clean(user.homeTown) + ",DateOfBirth:" + Clean(user.dateOfBirth) +
         ",imageUrl:" + Clean(user.fbImageUrl) + ",Channel:Facebook,deviceid:" + Clean(device.deviceUDID) +
         ",datetime:" + FacebookDateTime(NowSeconds()) + ", age_range_min:" + std::to_string(user.minAge) +
         ",age_range_max:" + std::to_string(user.maxAge) + ",uCode:" + Clean(userCode) + " ");
}

void LobbyServerRequest::LoginAcknowledge()
{
    // The acknowledgement leaves before LRData#. The second line names the account by its user
    // code, so the sign-in answer must have filled the model before this is called.
    Send("loginAck#");
    Send("LRData#" + Clean(User().UserCode()));
    // Signed in: the league answer completes the sign-in.
    signInWatch.Progress();
}

void LobbyServerRequest::ChangePicture()
{
    UserDetails& user = User();
    Send("picChange#" + std::to_string(user.AvatarID()) + ":" + Clean(user.Name()));
}

void LobbyServerRequest::GrabBonus()
{
    Send("grabBonus#" + Clean(User().UserCode()));
}

void LobbyServerRequest::IAPInit(const std::string& productId, const std::string& currency, const std::string& price,
                                 const std::string& saleType, const std::string& timeStamp)
{
    UserDetails& user = User();
    const std::string tableId = AtTable() ? user.tableId : "NA";
    // User code and time stamp share one field, so U7 and 100 go out as U7_100. IAPUpdate builds
    // the same text, and passing it the same time stamp makes the two lines of one purchase match.
    Send("iapInit#" + Clean(productId) + ":" + Clean(user.UserCode()) + "_" + Clean(timeStamp) + ":" + Clean(currency) +
         ":" + Clean(price) + ":" + Clean(saleType) + ":" + Clean(tableId));
}

void LobbyServerRequest::IAPUpdate(const std::string& productId, const std::string& orderId,
                                   const std::string& currency, const std::string& price, const std::string& status,
                                   const std::string& verificationId, const std::string& saleType,
                                   const std::string& timeStamp)
{
    UserDetails& user = User();
    std::string tableId = AtTable() ? user.tableId : "NA";
    // A table id of "0" is reported as NA, just like a purchase made away from a table.
    if (tableId == "0") {
        tableId = "NA";
    }
    Send("iapUpdate#" + Clean(productId) + ":" + Clean(user.UserCode()) + "_" + Clean(timeStamp) + ":" +
         Clean(currency) + ":" + Clean(price) + ":" + Clean(status) + ":" + Clean(orderId) + ":" +
         Clean(verificationId) + ":" + Clean(saleType) + ":" + Clean(tableId));
}

void LobbyServerRequest::RateUs(const std::string& rating)
{
    UserDetails& user = User();
    // The NA texts hold the places of fields this request does not fill, which keeps the rating in
    // sixth position.
    Send("rateUs#" + Clean(user.Name()) + ":NA:NA:" + Clean(user.email) + ":NA:" + Clean(rating));
}

void LobbyServerRequest::ReportIssue(const std::string& issueType, const std::string& message)
{
    UserDetails& user = User();
    Send("reportIssue#" + Clean(user.Name()) + ":" + Clean(user.gameId) + ":" + Clean(issueType) + ":" +
         Clean(user.email) + ":" + Clean(message));
}

void LobbyServerRequest::ClaimRefereeBonus()
{
    Send(ClaimRefereeBonusLine());
}

// Only builds the text, so the line can be had without a connection object or an open socket.
std::string LobbyServerRequest::ClaimRefereeBonusLine()
{
    return "CLMB#" + Clean(User().UserCode());
}

void LobbyServerRequest::RedeemReferral(const std::string& code)
{
    Send(RedeemReferralLine(code));
}

std::string LobbyServerRequest::RedeemReferralLine(const std::string& code)
{
    return "ReferralCode#" + Clean(code);
}

void LobbyServerRequest::ExitLobby()
{
    LobbyModel::Instance().tapToSpinCnt = 0;
    Send("exit#");
    // With the id back at NA, the next InitLobby sends no sid and so does not ask to resume the
    // session just left. The game state changes last, after the exit line has been handed to Send
    // and the id cleared.
    User().loginAckSessionId = "NA";
    if (GameManager* gameManager = GameManager::Instance()) {
        gameManager->SetGameState(GameManager::GameState::Exit);
    }
}

void LobbyServerRequest::ReloadChips(std::int64_t chips, std::int64_t coins, const std::string& type)
{
    Send("ReloadChips#" + std::to_string(chips) + ":" + std::to_string(coins) + ":" + Clean(type));
}

void LobbyServerRequest::RequestShopData()
{
    Send("iapCart#" + Clean(User().UserCode()));
}

void LobbyServerRequest::WatchVideoAddInit(const std::string& rewardKind)
{
    Send("watchInit#" + Clean(rewardKind) + ":" + ActiveScreenName());
}

bool LobbyServerRequest::WatchVideoEnd(const std::string& rewardKind, const std::string& adNetworkName)
{
    // The check short-circuits, so nothing is handed to Send on a closed connection. True means
    // the line was written, not that the server has answered it.
    if (IsOpen() && Send("WatchVid#" + Clean(rewardKind) + ":" + ActiveScreenName() + ":" + Clean(adNetworkName))) {
        return true;
    }
    eng::Log::Info(">>>> WatchVideo complete call will be sent to server on next login >>>>");
    return false;
}

void LobbyServerRequest::RequestVideoRewardChips()
{
    Send("VideoReward#" + Clean(User().UserCode()));
}

void LobbyServerRequest::SendFirebaseToken(bool isRefresh)
{
    const auto& source = SocketManager::Instance().hooks.pushToken;
    const std::string token = source ? source() : std::string();
    // A missing hook and an empty token both stop here, so the server is not sent a line without a
    // token.
    if (token.empty()) {
        return;
    }
    const DeviceInfo& device = GameModelFactory::Instance().deviceInfo;
    // The flag changes just the command word. The fields here are separated by blanks, in the
    // order token, device id, user code.
    Send(std::string(isRefresh ? "RefreshTokenAck#" : "pntoken#") + Clean(token) + " " + Clean(device.deviceUDID) + " " +
         Clean(User().UserCode()));
}

void LobbyServerRequest::SendFTUEEvent(const std::string& eventType, const std::string& eventName)
{
    // The match is exact: any type other than these two, an empty one included, goes out as RTUE#.
    // The type itself is not in the line, so the server can tell events apart only by this word
    // and the name.
    const bool firstTime = eventType == "FTUE" || eventType == "FTUE_TECH";
    Send(std::string(firstTime ? "FTUE#" : "RTUE#") + Clean(eventName));
}

void LobbyServerRequest::RequestLeaderboardReward()
{
    Send("VR#" + Clean(User().Name()));
}

void LobbyServerRequest::RequestAmateurLBReward()
{
    // AVR# names the player by user code, while VR# uses the display name; the two are not
    // interchangeable.
    Send("AVR#" + Clean(User().UserCode()));
}

void LobbyServerRequest::RequestLeaderboardData()
{
    Send("LBoard#" + Clean(User().Name()));
}

void LobbyServerRequest::RequestCompletedLeaderboard()
{
    Send("PLBoard#" + Clean(User().Name()));
}

void LobbyServerRequest::RequestAmateurLeaderboardData()
{
    // Both amateur board requests send the display name, like LBoard# and PLBoard# and unlike
    // AVR#.
    Send("ALBoard#" + Clean(User().Name()));
}

void LobbyServerRequest::RequestAmateurCompletedLeaderboard()
{
    Send("PALBoard#" + Clean(User().Name()));
}
