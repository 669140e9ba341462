/*
 * Checks how the lobby interpreter turns sign-in, version, logout, running-table and games-list
 * lines into stored state, outgoing lines, dialogs and events. Builders assemble well-formed
 * sign-in answers around a few bonus values; the tests interpret such lines, then read the model,
 * the preferences, the scripted server and the recorded events. State carries over from line to
 * line within a test, so the tests with case tables either reset what a case leaves behind or rely
 * on it. The last tests turn to malformed lines: values stored before the error stay, the closing
 * lobby event is not raised, and the connection goes on with the next line.
 */
#include "net/LobbyServerResponseFixture.h"

#include <string>
#include <vector>

#include "core/PlayerPrefData.h"
#include "net/WireGrammar.h"

namespace lobbytest {
namespace {

// Puts the separator before every field but the first, so an empty list gives "" and a single
// field comes back unchanged. PendingBonuses relies on the empty result to show an empty queue as
// "".
std::string Join(const std::vector<std::string>& fields, const std::string& separator)
{
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        out += (i == 0 ? "" : separator) + fields[i];
    }
    return out;
}

// The bonus part of a sign-in answer, kept as raw text because it is spliced into the line
// unchanged; this lets a case send "3.9" or "-1:0:0". The tests override single members with
// designated initializers, which must follow the declaration order.
struct Bonus {
    std::string kind = "HB";
    std::string chips = "5000";
    std::string coins = "0";
    // Read as a*1440 + b*60 + c, so the default gives 30*60 = 1800, the value most sign-in cases
    // expect.
    std::string timer = "0:30:0";
    // Rank, chips and coins: "3:1100:5" is queued as a Leaderboard bonus of 1100 chips and 5 coins
    // with rank 3. "0:0:0" queues nothing.
    std::string leaderboard = "3:1100:5";
};

// "gstLoginSuc" as the lobby sends it: section 1 holds 23 positional fields and the key "Amateur".
std::string GuestAnswer(const Bonus& b)
{
    // The reader goes by position, so the places a test does not care about still need a filler
    // field; dropping one would shift all the later values.
    std::vector<std::string> f(23, "f:0");
    f[0] = "name:Player7";
    f[1] = "sid:sess123456";
    f[3] = "chips:150000.75";
    f[4] = "coins:20";
    f[5] = "uc:UC42";
    f[6] = "gstId:G99";
    f[7] = "bc:" + b.chips;
    f[8] = "bco:" + b.coins;
    f[9] = "bt:" + b.kind;
    f[10] = "tm:" + b.timer;
    f[15] = "fbr:25000";
    f[17] = "rc:REF1";
    f[18] = "rch:2000";
    f[22] = "lb:" + b.leaderboard;
    // Appended after the 23 positional fields, because this one is found by its key and must not
    // move the others.
    f.push_back("Amateur:Enable");
    // '*' ends section 0, here the dummy "S0", and ',' separates the fields of section 1.
    return "gstLoginSuc#S0*" + Join(f, ",");
}

// "SignIn", the Facebook answer: 21 positional fields.
std::string FacebookAnswer(const Bonus& b, const std::string& session = "fbsess9876")
{
    // The positions differ from the guest answer: there is no guest id, so the bonus chips sit at
    // 6 instead of 7, and the referral code and leaderboard move to 15 and 20. The two builders
    // can't share one index table.
    std::vector<std::string> f(21, "f:0");
    f[0] = "name:FbPlayer";
    f[1] = "sid:" + session;
    f[3] = "chips:90000";
    f[4] = "coins:7";
    f[5] = "uc:FBUC1";
    f[6] = "bc:" + b.chips;
    f[7] = "bco:" + b.coins;
    f[9] = "bt:" + b.kind;
    f[10] = "tm:" + b.timer;
    f[15] = "rc:FBREF";
    f[16] = "rch:300";
    f[20] = "lb:" + b.leaderboard;
    f.push_back("Amateur:Disable");
    return "SignIn#S0*" + Join(f, ",");
}

// Renders the queue of pending bonuses in order as type:chips:coins, so one string comparison
// checks the number of bonuses, their order and their amounts.
std::string PendingBonuses()
{
    std::vector<std::string> out;
    for (const LobbyModel::BonusData& b : LobbyModel::Instance().pendingBonus) {
        std::string text = std::string(LobbyModel::BonusTypeName(b.bonusType)) + ":" + std::to_string(b.chips) + ":" +
                           std::to_string(b.coins);
        // The optional value is written only when it is set, as ":r3" for a leaderboard rank of 3.
        // A bonus that should carry none therefore fails the comparison if it has one.
        if (b.miscellaneous) {
            text += ":r" + std::to_string(*b.miscellaneous);
        }
        out.push_back(text);
    }
    return Join(out, ",");
}

using SessionTest = LobbyResponseTest;

TEST_F(SessionTest, FirstGuestSignInAcknowledgesFillsTheProfileAndReportsPendingPurchases)
{
    // Holds one entry per call, so comparing it with a one-element list also proves that the
    // report ran exactly once.
    std::vector<bool> reported; // oneAtATime of each report round
    Hooks().reportPendingPurchases = [&](bool oneAtATime) { reported.push_back(oneAtATime); };

    Interpret(GuestAnswer(Bonus{.kind = "DFB"}));

    // The acknowledgement carries the user code stored before the answer: none on a first sign-in.
    server.ExpectLine("loginAck#");
    // "NA" stands for no stored user code. The answer itself carries UC42, so this line would read
    // differently if the new code were stored before the acknowledgement is built.
    server.ExpectLine("LRData#NA");
    EXPECT_EQ(prefs.GetString("name"), "Player7");
    EXPECT_EQ(prefs.GetString("userCode"), "UC42");
    EXPECT_EQ(prefs.GetString("guestId"), "G99");
    EXPECT_EQ(User().guestId, "G99");
    // The answer says "150000.75": the fraction is cut off, in the model as well as in the
    // preferences.
    EXPECT_EQ(User().Chips(), 150000);
    EXPECT_EQ(User().Coins(), 20);
    EXPECT_EQ(prefs.GetInt64("chips"), 150000);
    EXPECT_EQ(prefs.GetInt64("coins"), 20);
    EXPECT_EQ(User().loginAckSessionId, "sess123456");
    EXPECT_EQ(Data().socialConvertionChips, 25000);
    // The sign-in bonus is queued before the leaderboard bonus, and only the latter carries a
    // rank.
    EXPECT_EQ(PendingBonuses(), "Daily:5000:0,Leaderboard:1100:5:r3");
    EXPECT_FLOAT_EQ(User().remaingTime, 1800.0f);
    EXPECT_EQ(User().refCode, "REF1");
    EXPECT_EQ(User().refereeChips, 2000);
    EXPECT_TRUE(Data().isAmateurEnabled);
    EXPECT_EQ(reported, std::vector<bool>{false}) << "a sign-in reports every pending purchase";
    // The whole sequence is compared, so order counts: the lobby event comes last, after the
    // handler has done its work. ChangeAvatar belongs to the guest answer; the Facebook test
    // expects the list without it.
    EXPECT_EQ(Events(), (std::vector<std::string>{"UpdateHudDetails", "UpdateBonusTimer", "ChangeAvatar",
                                                  "ResponseReceivedFromLobby:gstLoginSuc"}));
}

TEST_F(SessionTest, SecondGuestSignInAcknowledgesWithTheStoredUserCode)
{
    // Stored before the answer arrives. The first sign-in test gets the same code in its answer
    // and still acknowledges with "NA", so the code sent here comes from the stored value.
    User().UserCode("UC42");
    Interpret(GuestAnswer(Bonus{}));
    server.ExpectLine("loginAck#");
    server.ExpectLine("LRData#UC42");
}

TEST_F(SessionTest, SignInBonusesAndBonusTimer)
{
    struct Case {
        bool guest;
        Bonus bonus;
        std::string queued;
        float seconds;
    };
    // A Welcome bonus is queued even with zero amounts, while a Daily one needs something to give.
    // Amounts are truncated before that check: "3.9" coins become 3 and are queued, but "0.4"
    // chips become 0 and queue nothing. For the timer, "1:2:3" gives 1440 + 120 + 3 = 1563, and
    // "-1:0:0" gives 0 for a guest but stays -1440 for Facebook.
    const Case cases[] = {
        {true, {.kind = "WB", .chips = "0", .coins = "0", .leaderboard = "0:0:0"}, "Welcome:0:0", 1800},
        {true, {.kind = "DFB", .chips = "0", .coins = "0", .leaderboard = "0:0:0"}, "", 1800},
        {true, {.kind = "HB", .chips = "0", .coins = "3.9", .leaderboard = "0:0:0"}, "Hourly:0:3", 1800},
        {true, {.kind = "DFB", .chips = "0.4", .coins = "0", .leaderboard = "0:0:0"}, "", 1800},
        {false, {.kind = "DFB", .chips = "10", .coins = "0", .leaderboard = "0:0:0"}, "Daily:10:0", 1800},
        {false, {.kind = "WB", .leaderboard = "2:500:1"}, "Welcome:5000:0,Leaderboard:500:1:r2", 1800},
        // The bonus time is a*1440 + b*60 + c as the server counts it; a negative guest time is 0.
        {true, {.timer = "1:2:3", .leaderboard = "0:0:0"}, "Hourly:5000:0", 1563},
        {true, {.timer = "-1:0:0", .leaderboard = "0:0:0"}, "Hourly:5000:0", 0},
        {false, {.timer = "-1:0:0", .leaderboard = "0:0:0"}, "Hourly:5000:0", -1440},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.guest ? "guest " : "facebook ") + c.bonus.kind + " " + c.bonus.timer);
        // Bonuses wait in the model until something takes them, so without this a case could see
        // those of the case before it.
        LobbyModel::Instance().pendingBonus.clear();
        Interpret(c.guest ? GuestAnswer(c.bonus) : FacebookAnswer(c.bonus));
        EXPECT_EQ(PendingBonuses(), c.queued);
        EXPECT_FLOAT_EQ(User().remaingTime, c.seconds);
    }
}

TEST_F(SessionTest, FacebookSignInResetsTheAvatarAndKeepsAKnownSession)
{
    User().SetFBID("1234567890");
    // The same id as in the answer's "sid" field, which marks the session as known. The
    // acknowledgement id is set to a different text, so that keeping it can be told from
    // overwriting it with the answer's id.
    User().sessionId = "fbsess9876";
    User().loginAckSessionId = "resumed42";

    Interpret(FacebookAnswer(Bonus{}));

    server.ExpectLine("loginAck#");
    server.ExpectLine("LRData#NA");
    server.ExpectLine("picChange#0:FbPlayer");
    EXPECT_EQ(prefs.GetString("FBname"), "FbPlayer");
    EXPECT_EQ(prefs.GetString("FBuserCode"), "FBUC1");
    // The default of -1 tells a stored avatar 0 from a key that was never written.
    EXPECT_EQ(prefs.GetInt("FBAvatarId", -1), 0);
    EXPECT_EQ(User().loginAckSessionId, "resumed42") << "the server reported the session as known";
    EXPECT_EQ(User().refCode, "FBREF");
    EXPECT_EQ(User().refereeChips, 300);
    EXPECT_FALSE(Data().isAmateurEnabled);
    EXPECT_EQ(Events(), (std::vector<std::string>{"UpdateHudDetails", "UpdateBonusTimer",
                                                  "ResponseReceivedFromLobby:SignIn"}));

    // Another session id replaces the one of the last sign-in.
    Interpret(FacebookAnswer(Bonus{}, "fresh7777"));
    EXPECT_EQ(User().loginAckSessionId, "fresh7777");
}

TEST_F(SessionTest, VersionAnswers)
{
    manager->SetGameState(State::Connected);
    // "no" means no upgrade is offered, so the state goes straight on to Login without a dialog.
    Interpret("verUpgrade#no");
    EXPECT_EQ(manager->GetGameState(), State::Login);
    EXPECT_TRUE(DialogTexts().empty());

    manager->SetGameState(State::Connected);
    // Neither a "false" without a message nor an empty payload opens a dialog.
    Interpret("verUpgrade#x:false");
    Interpret("verUpgrade#");
    EXPECT_TRUE(DialogTexts().empty());

    // "true" makes the update mandatory: the dialog has one button. "false" with a message adds
    // "Remind Me Later". Each '~' in the message becomes a line break.
    Interpret("verUpgrade#x:true:A new version~is ready");
    Interpret("verUpgrade#x:false:Please update~soon");
    EXPECT_EQ(DialogTexts(), (std::vector<std::string>{
                                 "UPDATE AVAILABLE|A new version\nis ready|Update Now|",
                                 "UPDATE AVAILABLE|Please update\nsoon|Update Now|Remind Me Later",
                             }));
    // The dialogs wait for the player's choice: none of the four answers since the last reset has
    // moved the state on to Login.
    EXPECT_EQ(manager->GetGameState(), State::Connected);
    // "Remind Me Later" goes on to sign in.
    popups->Dialogs().back()->buttonAction2();
    EXPECT_EQ(manager->GetGameState(), State::Login);
    EXPECT_EQ(Events().back(), "ResponseReceivedFromLobby:verUpgrade");
}

TEST_F(SessionTest, InvalidGuestAccountClosesTheLobbyAndDisconnects)
{
    manager->SetGameState(State::Login);
    Interpret("InvalidGuestAccount#");
    EXPECT_FALSE(SocketManager::Instance().lobbySocket->IsOpen());
    // The line before checks this side's own view of the socket; this one proves that the peer
    // really saw the connection end.
    EXPECT_TRUE(server.WaitClientClosed());
    EXPECT_EQ(manager->GetGameState(), State::Disconnected);
    EXPECT_EQ(Events(), std::vector<std::string>{"ResponseReceivedFromLobby:InvalidGuestAccount"});
}

TEST_F(SessionTest, LogoutOfEitherTypeEndsTheSessionAndClosesLobbyAndTable)
{
    // Each type gets its own servers and connections, because the first logout closes both.
    for (const std::string type : {"0", "1"}) {
        SCOPED_TRACE("Logout type " + type);
        ScriptedServer lobbyServer;
        ScriptedServer tableServer;
        lobbyServer.AllowUnread();
        tableServer.AllowUnread();
        SocketManager& sockets = SocketManager::Instance();
        sockets.lobbySocket = std::make_unique<LobbyServerRequest>();
        sockets.lobbySocket->ConnectToServer("127.0.0.1", lobbyServer.Port(), "Lobby");
        auto table = std::make_unique<nettest::TestConnection>();
        table->ConnectToServer("127.0.0.1", tableServer.Port(), "SixDice");
        // Ownership moves into gameSocket on the next line, so this plain pointer is the only
        // handle left for checking the table. It is valid only while that entry exists, which is
        // why the map is cleared after the checks.
        SocketCommunicationBase* tableConnection = table.get();
        sockets.gameSocket[GameManager::GameType::SixDice] = std::move(table);
        // Both servers must have accepted their client before the logout, or the later waits for a
        // closed client would have no connection to watch.
        ASSERT_TRUE(lobbyServer.WaitForClient());
        ASSERT_TRUE(tableServer.WaitForClient());
        manager->CurrentGameType(GameManager::GameType::SixDice);
        manager->SetGameState(State::InGame);
        User().sessionId = "live-session";

        sockets.lobbySocket->serverResponse->ProcessResponse("Logout#" + type);

        EXPECT_EQ(Data().logoutType, type);
        EXPECT_EQ(User().sessionId, "NA");
        EXPECT_FALSE(sockets.lobbySocket->IsOpen());
        EXPECT_FALSE(tableConnection->IsOpen());
        EXPECT_TRUE(lobbyServer.WaitClientClosed());
        EXPECT_TRUE(tableServer.WaitClientClosed());
        EXPECT_EQ(manager->GetGameState(), State::SessionExpired);
        EXPECT_EQ(Events().back(), "ResponseReceivedFromLobby:Logout");
        // The connections are dropped while the two local servers still exist, since those go away
        // at the end of the loop body.
        sockets.gameSocket.clear();
        sockets.lobbySocket.reset();
    }
}

TEST_F(SessionTest, LoginAckNamesTheRunningTable)
{
    prefs.SetInt("RoundNumber", 4);
    struct Case {
        std::string payload;
        bool rejoin;
        GameManager::GameType type;
        std::string gameId, gameDefId, tableId;
        int round;
    };
    // The cases run in order on the same state. With several tables separated by '$' the last one
    // counts, and empty pieces are skipped. An unknown game name such as "Roulette" keeps the
    // earlier type, and a payload of only "$" leaves the fourth case's table in place but clears
    // the rejoin flag and the round. The round is the stored RoundNumber 4 on a rejoin and 0
    // otherwise.
    const Case cases[] = {
        {"", false, GameManager::GameType::None, "NA", "", "0", 0},
        {"gid:G1,gd:11,gn:SixDice,tid:T1$gid:G2,gd:12,gn:CommonTimerDicePoker,tid:T2$$", true,
         GameManager::GameType::DicePoker, "G2", "12", "T2", 4},
        {"gid:G3,gd:13,gn:Inbetween,tid:T3", true, GameManager::GameType::Inbetween, "G3", "13", "T3", 4},
        {"gid:G4,gd:14,gn:Roulette,tid:T4", true, GameManager::GameType::Inbetween, "G4", "14", "T4", 4},
        {"$", false, GameManager::GameType::Inbetween, "G4", "14", "T4", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        // Preset to the opposite of the expected value, so the check passes only if the handler
        // writes the flag itself.
        manager->isRejoin = !c.rejoin;
        Interpret("loginAck#" + c.payload);
        EXPECT_EQ(manager->isRejoin, c.rejoin);
        EXPECT_EQ(manager->CurrentGameType(), c.type);
        EXPECT_EQ(User().gameId, c.gameId);
        EXPECT_EQ(User().gameDefId, c.gameDefId);
        EXPECT_EQ(User().tableId, c.tableId);
        EXPECT_EQ(User().roundNumber, c.round);
    }
}

TEST_F(SessionTest, LoginAckWithoutAutomaticLoginRunsThePostLoginStep)
{
    int rejoins = 0;
    manager->services.rejoinTable = [&] { ++rejoins; };
    // With automatic login off, the acknowledgement itself must trigger the step that rejoins the
    // table, and exactly once.
    manager->isAutoLogin = false;
    Interpret("loginAck#gid:G1,gd:11,gn:SixDice,tid:T1");
    EXPECT_EQ(rejoins, 1);
}

// Three games; the In Between server has a port out of range and the Dice Poker server no address.
const char* const GamesList =
    "GamesData#sid:SESSION0001*"
    "SixDice@GID:2,GC:M,dspName:High,ante:5000,bet1:10000,bet2:20000,bet3:50000,bet4:0,PL:5,MAX_BT:500000,"
    "maxRounds:0,entryAmt:0,LVL:3,LG:Silver$$GID:1,GC:M,dspName:Low,ante:2000,bet1:10000,bet2:20000,bet3:50000,"
    "bet4:0,PL:5,MAX_BT:500000,maxRounds:0,entryAmt:0,LVL:1,LG:Bronze^"
    "Inbetween@GID:7,GC:M,dspName:Pot,ante:1000,PL:5,MAX_BT:9,maxRounds:10,LVL:1,LG:Bronze,MPOT:400000^"
    "DicePoker@GID:9,GC:M,dspName:DP,ante:1000,PL:5,MAX_BT:9,maxRounds:10,LVL:1,LG:Bronze"
    "*sd@sname:SixDice,port:4524,address:10.0.0.5$ib@sname:Inbetween,port:70000,address:10.0.0.6"
    "$dp@sname:DicePoker,port:4526,address:";

TEST_F(SessionTest, GamesListKeepsTheServersOrderAndSkipsLevelsWithoutAUsablePort)
{
    Interpret(GamesList);

    // A reference into the model, so it also shows the second list further down. The reference to
    // the SixDice levels should not be used after that list, as replacing the levels may
    // invalidate it; the later checks look the game up again.
    const auto& levels = Data().gameBetData;
    ASSERT_EQ(levels.count(GameManager::GameType::SixDice), 1u);
    const auto& sixDice = levels.at(GameManager::GameType::SixDice);
    ASSERT_EQ(sixDice.size(), 2u);
    // The server sent level 2 before level 1, and the levels are not sorted by id.
    EXPECT_EQ(sixDice[0].gdid, 2);
    EXPECT_EQ(sixDice[1].gdid, 1);
    EXPECT_EQ(sixDice[0].gameIP, "10.0.0.5");
    EXPECT_EQ(sixDice[0].gameport, 4524);
    // Matches ante 2000 plus bet1 10000 of this level.
    EXPECT_EQ(sixDice[1].minimumChipsToEnter, 12000);
    // Port 70000 is above 65535, so the level is skipped, but the game keeps an entry with an
    // empty list; at() would throw if the entry were missing.
    EXPECT_TRUE(levels.at(GameManager::GameType::Inbetween).empty());
    EXPECT_TRUE(log.Has("Skipping bet level 7 of Inbetween"));
    // An empty address is this machine: the level is kept and connects to 127.0.0.1.
    ASSERT_EQ(levels.at(GameManager::GameType::DicePoker).size(), 1u);
    EXPECT_EQ(levels.at(GameManager::GameType::DicePoker)[0].gameIP, "");
    EXPECT_FALSE(log.Has("Skipping bet level 9 of DicePoker"));

    EXPECT_EQ(User().sessionId, "SESSION0001");
    // Only the last four characters of the id reach the log.
    EXPECT_TRUE(log.Has("Session id is    : ***0001"));
    EXPECT_FALSE(log.Has("SESSION0001")) << "the session id is a credential";
    EXPECT_EQ(Events(), std::vector<std::string>{"ResponseReceivedFromLobby:GamesData"});

    // A later list replaces the levels but not a known session.
    Interpret("GamesData#sid:OTHER999*SixDice@GID:5,GC:M,dspName:X,ante:1,bet1:1,bet2:1,bet3:1,bet4:0,PL:5,"
              "MAX_BT:9,maxRounds:0,entryAmt:0,LVL:1,LG:B*sd@sname:SixDice,port:4524,address:10.0.0.5");
    EXPECT_EQ(levels.at(GameManager::GameType::SixDice).size(), 1u);
    // A game absent from the new list has no entry at all, unlike one whose levels were all
    // skipped.
    EXPECT_EQ(levels.count(GameManager::GameType::Inbetween), 0u);
    EXPECT_EQ(User().sessionId, "SESSION0001");
}

TEST_F(SessionTest, GamesListAfterAResumeCatchesUpOnePurchaseReportAndTheVideoReport)
{
    // An id known before the list arrives is what makes this a resume; the list's own SESSION0001
    // must not replace it.
    User().sessionId = "resumed-1234";
    std::vector<bool> reported;
    int videoRounds = 0;
    Hooks().reportPendingPurchases = [&](bool oneAtATime) { reported.push_back(oneAtATime); };
    Hooks().reportPendingVideos = [&] { ++videoRounds; };

    Interpret(GamesList);

    EXPECT_EQ(reported, std::vector<bool>{true}) << "a games list reports one purchase at a time";
    EXPECT_EQ(videoRounds, 1);
    EXPECT_EQ(User().sessionId, "resumed-1234");
}

TEST_F(SessionTest, SimulatedOfflineGamesListSendsNothingAndFilesTheOfflineLevels)
{
    manager->isOnline = false;
    // With a known session an online list starts both reports, as the test above shows, so the
    // zero below comes from being offline.
    User().sessionId = "earlier-5678";
    int reports = 0;
    Hooks().reportPendingPurchases = [&](bool) { ++reports; };
    Hooks().reportPendingVideos = [&] { ++reports; };
    std::string slotsEntry;
    Hooks().readSlotsGamesEntry = [&](std::string_view entry) { slotsEntry = std::string(entry); };

    Interpret(manager->OfflineGamesDataLine());

    EXPECT_EQ(reports, 0) << "nothing would reach a server";
    const auto& sixDice = Data().gameBetData.at(GameManager::GameType::SixDice);
    ASSERT_EQ(sixDice.size(), 1u);
    EXPECT_EQ(sixDice[0].gdid, 1001);
    EXPECT_EQ(sixDice[0].gameIP, manager->offlineTableServerAddress);
    EXPECT_EQ(Data().gameBetData.at(GameManager::GameType::Inbetween).size(), 1u);
    // rfind with position 0 tests whether the entry starts with this text.
    EXPECT_EQ(slotsEntry.rfind("ASP_COUNTER:5,", 0), 0u);

    // "NA" counts as no session, so this time the list's own id is taken over.
    User().sessionId = "NA";
    Interpret(manager->OfflineGamesDataLine());
    EXPECT_EQ(User().sessionId, std::string(GameManager::OfflineSessionId));
}

TEST_F(SessionTest, MalformedLinesFailAndKeepWhatWasSetBefore)
{
    User().Name("Keeper");
    struct Case {
        std::string line;
        std::function<void()> kept;
    };
    // Most of the handlers store values as they read them, so each check names what was already
    // stored when the error came. "update" lacks its third field, yet chips and coins are set; the
    // second gift is too short, yet the first is filed. "SignIn" is the contrast: with too few
    // fields it fails before the name is touched.
    const Case cases[] = {
        {"update#pc:100,Coins:5",
         [&] {
             EXPECT_EQ(User().Chips(), 100);
             EXPECT_EQ(User().Coins(), 5);
         }},
        {"playerInfo#a:3,b:4,c:x", [&] { EXPECT_EQ(User().nextLevel, 4); }},
        {"gifts#1:Rose:100:0$2:Bad", [&] { EXPECT_EQ(Data().gifts.size(), 1u); }},
        {"GamesData#sid:S1*SixDice@GID:1,GC:M,dspName:L,ante:2,bet1:1,bet2:1,bet3:1,bet4:0,PL:5,MAX_BT:9,"
         "maxRounds:0,entryAmt:0,LVL:1,LG:B^Inbetween@GID:7,ante:1*sd@sname:SixDice,port:4524,address:10.0.0.5",
         [&] { EXPECT_EQ(Data().gameBetData.at(GameManager::GameType::SixDice).size(), 1u); }},
        {"SignIn#S0*name:Intruder,sid:s", [&] { EXPECT_EQ(User().Name(), "Keeper"); }},
        {"DeliverBns#success@700@9", [&] { EXPECT_EQ(User().Chips(), 700); }},
        {"CartData#Chips@bundle1:100:5:100:null,broken", [&] { EXPECT_EQ(Data().shopChipsData.size(), 1u); }},
        {"verUpgrade", [] {}},
        {"SplashSwitch#maybe", [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        events.clear();
        EXPECT_THROW(Interpret(c.line), WireGrammar::Error);
        c.kept();
        // The lobby event is raised after the handler returns, so an exception skips it. Listeners
        // are not told of a line that was only partly applied.
        EXPECT_FALSE(Raised("ResponseReceivedFromLobby:" + std::string(WireGrammar::SplitLine(c.line).command)));
        EXPECT_FALSE(Raised("UpdateHudDetails"));
    }
}

TEST_F(SessionTest, NoLobbyLineCrashesTheInterpreter)
{
    const std::string_view commands[] = {
        "SignIn", "gstLoginSuc", "InvalidGuestAccount", "loginAck", "GamesData", "playerInfo", "update",
        "ACCOUNT_DATA", "ReloadChips", "UXP", "picChange", "verUpgrade", "Logout", "CoinsLimit", "Slide",
        "RefreshToken", "pulse", "fcBnsAck", "UXSwitch", "AdRotator", "SplashSwitch", "GameVidOrder", "AmateurLB",
        "grabBonusAck", "DeliverBns", "REBonus", "lbBonus", "ClaimYourRefferedBonus", "ReferCodeAck", "LLUP",
        "LRDAck", "gifts", "ANIMATED_GIFTS", "DEALER_DATA", "chMsg", "CartData", "LtShopData", "Sale", "saleValue",
        "IAPProductIds", "iapUpdateAck", "IAPStatus", "WatchVidAck", "VideoRewardA", "RPTAck", "rateUsAck",
        "iapInitAck", "rateUs", "AddsSwitch", "LBoardA", "LBEnd", "VRA", "VARA", "SlotCards", "SlotCardsResult",
        "SltWinAmt", "FreeSpin"};
    // The payloads carry their own '#', so "" sends the bare word. The others try empty pieces
    // between every separator, a number beyond the range of a float (1e39), a sign without digits,
    // and "NA" where numbers may be expected.
    const std::string payloads[] = {"", "#", "#:::", "#$$@@**^^~~,,", "#1e39:1e39:1e39", "#-", "#NA@NA@NA@NA@NA@NA"};
    // Set once before the loops: whatever a line changes stays for the lines after it, so handlers
    // also run on state left by other commands.
    manager->SetGameState(State::InGame);
    for (std::string_view command : commands) {
        for (const std::string& payload : payloads) {
            const std::string line = std::string(command) + payload;
            try {
                Interpret(line);
            } catch (const WireGrammar::Error&) {
                // A malformed line: logged and dropped by the connection.
            } catch (const std::exception& e) {
                // Any other standard exception is a failure, reported with the line that caused
                // it; the loop then continues, so one run lists all such lines.
                ADD_FAILURE() << line << " threw " << e.what();
            }
        }
    }
    // After the whole sweep the interpreter must still accept an empty line and an unknown word
    // without throwing.
    Interpret("");
    Interpret("NoSuchCommand#1");
    EXPECT_EQ(events.back(), "ResponseReceivedFromLobby:NoSuchCommand");
}

TEST_F(SessionTest, TheConnectionLogsADroppedLineAndInterpretsTheNextOne)
{
    // The third field is missing, so this line fails after its chips and coins have been stored.
    server.SendLine("update#pc:100,Coins:5");
    server.SendLine("CoinsLimit#25");
    LobbyServerRequest& lobby = *SocketManager::Instance().lobbySocket;
    // Both lines queued first, so two frames interpret them (one line per frame).
    ASSERT_TRUE(nettest::PumpUntil([] {}, [&] { return lobby.QueuedLineCount() == 2; }));
    lobby.Update(1.0f / 60.0f);
    // Still 0 after the first frame: the failed line used up that frame, and the next line was not
    // pulled forward.
    EXPECT_EQ(Data().coinsLimit, 0);
    lobby.Update(1.0f / 60.0f);
    EXPECT_EQ(Data().coinsLimit, 25);
    EXPECT_TRUE(log.Has("Dropped a line that could not be interpreted (Lobby): update#pc:100,Coins:5"));
    // Dropping a line does not roll it back: what it stored before the error remains, but no event
    // announces it.
    EXPECT_EQ(User().Chips(), 100);
    EXPECT_EQ(User().Coins(), 5);
    EXPECT_FALSE(Raised("UpdateHudDetails"));
    EXPECT_FALSE(Raised("ResponseReceivedFromLobby:update"));
    EXPECT_TRUE(Raised("ResponseReceivedFromLobby:CoinsLimit"));
}

} // namespace
} // namespace lobbytest
