/*
 * Checks the text lines that the lobby request object writes to its socket. Each test puts values
 * into the shared user model or the game manager where the request needs them, calls request
 * methods on the lobby object, and compares the result with what a scripted server receives over a
 * real local connection. The model lives in singletons, so the values set before a call decide
 * what its line carries. A log capture runs alongside, which lets some tests check that personal
 * or secret values reach the server but not the log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/DeviceInfo.h"
#include "net/LobbyServerRequest.h"
#include "net/NetTestSupport.h"
#include "support/ScriptedServer.h"

using nettest::LogCapture;
using GameState = GameManager::GameState;
using GameType = GameManager::GameType;

namespace {

class LobbyRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameModelFactory::Instance().deviceInfo = DeviceInfo("udid-1", "Desk", "PC", "1.0");
        SocketManager& manager = SocketManager::Instance();
        // The socket must be stored in the manager before connecting, because lobby() dereferences
        // the manager's pointer.
        manager.lobbySocket = std::make_unique<LobbyServerRequest>();
        lobby().ConnectToServer("127.0.0.1", server.Port(), "Lobby");
        // The server has to see the client before a test sends anything. The assertion stops the
        // setup here if the connection never arrives.
        ASSERT_TRUE(server.WaitForClient());
        manager.Step(0.0f);
    }
    LobbyServerRequest& lobby() { return *SocketManager::Instance().lobbySocket; }
    UserDetails& user() { return GameModelFactory::Instance().userDetails; }

    nettest::World world;
    // Refers into world, so world must stay declared above it: members are initialised in
    // declaration order.
    GameManager& gameManager = *world.gameManager;
    ScriptedServer server;
    LogCapture log;
};

// sid comes from loginAckSessionId, and osid from sessionId. "NA" means that the id is unknown.
// osid is added only when sessionId is known and differs from sid: S1 with S1 or NA gives no osid,
// while S1 with S2 ends in osid:S2.
TEST_F(LobbyRequestTest, InitLobbyCarriesTheKnownSessions)
{
    const struct {
        const char* loginAckSessionId;
        const char* sessionId;
        const char* line;
        bool withSid;
    } cases[] = {
        {"NA", "NA", "lobbyInit#type:gps,udid:udid-1,name:Desk,model:PC,clientver:1.0", false},
        {"S1", "S1", "lobbyInit#type:gps,sid:S1,udid:udid-1,name:Desk,model:PC,clientver:1.0", true},
        {"S1", "NA", "lobbyInit#type:gps,sid:S1,udid:udid-1,name:Desk,model:PC,clientver:1.0", true},
        {"S1", "S2", "lobbyInit#type:gps,sid:S1,udid:udid-1,name:Desk,model:PC,clientver:1.0,osid:S2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        user().loginAckSessionId = c.loginAckSessionId;
        user().sessionId = c.sessionId;
        // Starts from the opposite of the expected value, so the check after the call passes only
        // if InitLobby itself writes the flag.
        gameManager.isLoggingInWithSID = !c.withSid;
        lobby().InitLobby();
        server.ExpectLine(c.line);
        EXPECT_EQ(gameManager.isLoggingInWithSID, c.withSid);
    }
}

TEST_F(LobbyRequestTest, GuestCalledGuestWithoutAccountSignsInAsNA)
{
    user().Name("Guest");
    lobby().Login();
    // The picture number and the time are not set by the test, so only their shape is matched.
    // This request writes the date with slashes and a 12-hour clock.
    server.ExpectMatch(R"(gstSignIn#name:NA,uCode:NA,gstId:NA,imgid:\d+,email:NA,datetime:\d{1,2}/\d{1,2}/\d{4} \d{1,2}:\d\d:\d\d [AP]M)");
    // The placeholder name is replaced in the model as well as in the line.
    EXPECT_EQ(user().Name(), "NA");
}

TEST_F(LobbyRequestTest, FacebookSignInFallsBackToTheGuestUserCode)
{
    user().UserCode("GUC12345");
    user().SetFBID("1234567890");
    user().SetFBFirstName("Ann");
    // A request is a single line, so the line break must become a space. Otherwise the text after
    // it would start a line of its own and read as an exit request.
    user().SetFBLastName("Lee\nexit#");
    user().SetFBGender("female");
    user().SetFBEmail("a@b.c");
    user().SetFBHometown("Town");
    user().SetFBDOB("01/02/1990");
    user().minAge = 18;
    user().maxAge = 99;
    // The guest code set above is not returned by UserCode(), so the uCode in the line can only
    // come from the fallback.
    ASSERT_EQ(user().UserCode(), "NA");
    lobby().FBLoginRequest();
    // "female" is shortened to f, and the unset location and image come out as NA. Unlike the
    // guest sign-in, the date uses dashes and has no AM or PM, and the line ends with a space.
    server.ExpectMatch(R"(socSignIn#FirstName:Ann,LastName:Lee exit#,Gender:f,Email-id:a@b\.c,Fbid:1234567890,Location:NA,)"
                       R"(HomeTown:Town,DateOfBirth:01/02/1990,imageUrl:NA,Channel:Facebook,deviceid:udid-1,)"
                       R"(datetime:\d\d-\d\d-\d{4} \d{1,2}:\d\d:\d\d, age_range_min:18,age_range_max:99,uCode:GUC12345 )");
    // The logged copy hides the personal data.
    EXPECT_FALSE(log.Has("1234567890"));
    EXPECT_FALSE(log.Has("a@b.c"));
    // Shows that the request was still logged with its personal values hidden, and not left out of
    // the log altogether.
    EXPECT_TRUE(log.Has("Channel:Facebook"));
}

// Line breaks in free text become spaces, one for each character, so "\r\n" leaves two. The
// FTUE_TECH and RTUE_TECH events go out under the shorter commands FTUE and RTUE.
TEST_F(LobbyRequestTest, EveryRequestWritesItsLine)
{
    // Some requests identify the player by name and others by user code, so the two values differ:
    // LBoard carries Bob while grabBonus carries UC1.
    user().Name("Bob");
    user().UserCode("UC1");
    user().AvatarID(4);
    user().email = "b@x.y";
    user().gameId = "G7";
    const struct {
        std::function<void(LobbyServerRequest&)> send;
        const char* line;
    } cases[] = {
        {[](LobbyServerRequest& l) { l.LoginAcknowledge(); }, "loginAck#"},
        {nullptr, "LRData#UC1"},
        {[](LobbyServerRequest& l) { l.ChangePicture(); }, "picChange#4:Bob"},
        {[](LobbyServerRequest& l) { l.GrabBonus(); }, "grabBonus#UC1"},
        {[](LobbyServerRequest& l) { l.RateUs("5"); }, "rateUs#Bob:NA:NA:b@x.y:NA:5"},
        {[](LobbyServerRequest& l) { l.ReportIssue("Crash", "line one\r\nexit#"); },
         "reportIssue#Bob:G7:Crash:b@x.y:line one  exit#"},
        {[](LobbyServerRequest& l) { l.ClaimRefereeBonus(); }, "CLMB#UC1"},
        {[](LobbyServerRequest& l) { l.RedeemReferral("AB\ncd"); }, "ReferralCode#AB cd"},
        {[](LobbyServerRequest& l) { l.ReloadChips(500000, 25, "guest"); }, "ReloadChips#500000:25:guest"},
        {[](LobbyServerRequest& l) { l.RequestShopData(); }, "iapCart#UC1"},
        {[](LobbyServerRequest& l) { l.WatchVideoAddInit("chips"); }, "watchInit#chips:NONE"},
        {[](LobbyServerRequest& l) { l.WatchVideoEnd("chips", "CorvaneAdsController"); },
         "WatchVid#chips:NONE:CorvaneAdsController"},
        {[](LobbyServerRequest& l) { l.RequestVideoRewardChips(); }, "VideoReward#UC1"},
        {[](LobbyServerRequest& l) { l.SendFTUEEvent("FTUE", "Lobby_open"); }, "FTUE#Lobby_open"},
        {[](LobbyServerRequest& l) { l.SendFTUEEvent("FTUE_TECH", "Load"); }, "FTUE#Load"},
        {[](LobbyServerRequest& l) { l.SendFTUEEvent("RTUE_TECH", "Back"); }, "RTUE#Back"},
        {[](LobbyServerRequest& l) { l.RequestLeaderboardReward(); }, "VR#Bob"},
        {[](LobbyServerRequest& l) { l.RequestAmateurLBReward(); }, "AVR#UC1"},
        {[](LobbyServerRequest& l) { l.RequestLeaderboardData(); }, "LBoard#Bob"},
        {[](LobbyServerRequest& l) { l.RequestCompletedLeaderboard(); }, "PLBoard#Bob"},
        {[](LobbyServerRequest& l) { l.RequestAmateurLeaderboardData(); }, "ALBoard#Bob"},
        {[](LobbyServerRequest& l) { l.RequestAmateurCompletedLeaderboard(); }, "PALBoard#Bob"},
        {[](LobbyServerRequest& l) { l.PingSocket(); }, "pulse#"},
    };
    for (const auto& c : cases) {
        // LoginAcknowledge writes two lines, loginAck# and then LRData#UC1. The row for the second
        // line has no function, and calling an empty std::function would throw, so the loop only
        // reads.
        if (c.send) {
            c.send(lobby());
        }
        server.ExpectLine(c.line);
    }
}

// The purchase id joins the user code and the time stamp, as in UC1_20260101120000. The last field
// is the table id: the update line turns the id 0 into NA, the init line writes 0 as it is, and in
// Slots the init line writes NA even though T9 is still set.
TEST_F(LobbyRequestTest, PurchaseLinesCarryTheTableIdAtATableOnly)
{
    user().UserCode("UC1");
    user().tableId = "0";
    gameManager.CurrentGameType(GameType::SixDice);
    lobby().IAPInit("chips_1", "USD", "0.99", "none", "20260101120000");
    server.ExpectLine("iapInit#chips_1:UC1_20260101120000:USD:0.99:none:0");
    lobby().IAPUpdate("chips_1", "ORD", "USD", "0.99", "success", "TOKEN123456", "none", "20260101120000");
    server.ExpectLine("iapUpdate#chips_1:UC1_20260101120000:USD:0.99:success:ORD:TOKEN123456:none:NA");
    // The token goes to the server in full but must stay out of the log.
    EXPECT_FALSE(log.Has("TOKEN123456"));
    user().tableId = "T9";
    lobby().IAPUpdate("chips_1", "ORD", "USD", "0.99", "success", "TOK", "none", "20260101120000");
    server.ExpectLine("iapUpdate#chips_1:UC1_20260101120000:USD:0.99:success:ORD:TOK:none:T9");
    gameManager.CurrentGameType(GameType::Slots);
    lobby().IAPInit("chips_1", "USD", "0.99", "sale", "20260101120000");
    server.ExpectLine("iapInit#chips_1:UC1_20260101120000:USD:0.99:sale:NA");
}

TEST_F(LobbyRequestTest, PushTokenIsSentOnlyWhenKnownAndNeverLogged)
{
    user().UserCode("UC1");
    // No token is available until the hook below is set, so this call has nothing to send.
    lobby().SendFirebaseToken(false);
    SocketManager::Instance().hooks.pushToken = [] { return std::string("tok-abcdef"); };
    lobby().SendFirebaseToken(false);
    server.ExpectLine("pntoken#tok-abcdef udid-1 UC1");
    // The flag selects only the command word: false gives pntoken, true gives RefreshTokenAck. The
    // token, device id and user code follow in the same order.
    lobby().SendFirebaseToken(true);
    server.ExpectLine("RefreshTokenAck#tok-abcdef udid-1 UC1");
    EXPECT_FALSE(log.Has("tok-abcdef"));
}

TEST_F(LobbyRequestTest, ExitLobbyForgetsTheSessionAndEntersExit)
{
    // The counter and the session id start from values other than their reset values, so the
    // checks can tell that ExitLobby cleared them.
    LobbyModel::Instance().tapToSpinCnt = 3;
    user().loginAckSessionId = "S1";
    lobby().ExitLobby();
    server.ExpectLine("exit#");
    EXPECT_EQ(user().loginAckSessionId, "NA");
    EXPECT_EQ(gameManager.GetGameState(), GameState::Exit);
    EXPECT_EQ(LobbyModel::Instance().tapToSpinCnt, 0);
}

TEST_F(LobbyRequestTest, FinishedVideoWaitsWhileTheLobbyIsClosed)
{
    lobby().CloseSocketConnection();
    // The false result is the caller's only sign that the report was not sent and has to be kept
    // for later.
    EXPECT_FALSE(lobby().WatchVideoEnd("chips", "CorvaneAdsController")) << "the caller keeps the report";
    EXPECT_TRUE(log.Has(">>>> WatchVideo complete call will be sent to server on next login >>>>"));
    EXPECT_TRUE(server.WaitClientClosed());
}

} // namespace
