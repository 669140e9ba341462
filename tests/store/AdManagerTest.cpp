/*
 * Follows a rewarded video from the moment it is shown to the lobby's acknowledgement of its
 * report. The fixture drives frames by hand, so a test decides when a video loads, ends and is
 * reported, and it reads the report on a scripted server at the other end of a real socket. A
 * finished video becomes a pending report; the resumed games list lets pending reports go out,
 * once per session, and each acknowledgement removes one. Reports therefore survive a lost
 * connection and, through the settings store, a new manager. A separate test checks which network
 * keys build a controller.
 */
#include "StoreWorld.h"

#include "core/GameData.h"
#include "core/UserDetails.h"
#include "net/LobbyServerRequest.h"
#include "net/LobbyServerResponse.h"
#include "store/AdManager.h"
#include "store/CorvaneAdsController.h"
#include "support/ScriptedServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using State = GameManager::GameState;
using Result = eng::RewardedVideoService::ShowResult;
// The part after "chips:" may be letters only, and the last part names the controller that showed
// the video.
constexpr const char* Report = "WatchVid#chips:[A-Za-z]+:CorvaneAdsController";

// The advertisement manager over the desktop video stand-in, reporting on a real lobby connection to a
// scripted server; the key "corvane" is listed in both groups, as a server may send it.
class AdManagerTest : public ::testing::Test {
protected:
    // The order matters. Both network lists are filled before Init, which builds the networks from
    // them, and the connection and session exist before any video can finish. Init only asks for a
    // video, so the first check must find none and the check one frame later must find one.
    void SetUp() override
    {
        GameManager::ResetSharedObjects();
        GameModelFactory::ResetInstance();
        SocketManager::ResetInstance();
        game = GameManager::Instance();
        stand.Frames(3);
        game->SetGameState(State::MainMenu);
        GameData& data = GameModelFactory::Instance().gameData;
        data.videoAdsOrder = {"Corvane"};
        data.nativeAdsOrder = {"corvane"};
        GameModelFactory::Instance().userDetails.sessionId = "S-12345678";
        server.AllowUnread();
        Connect();
        GamesData();
        AdManager::Instance().Init();
        ASSERT_FALSE(AdManager::Instance().IsVideoAdAvailable()) << "the video asked for loads on a later frame";
        stand.Frames(1);
        ASSERT_TRUE(AdManager::Instance().IsVideoAdAvailable());
    }
    // Runs before the fixture's members are destroyed, so the client's socket is gone while the
    // server and the world still exist.
    void TearDown() override { SocketManager::ResetInstance(); }

    // Also used for a reconnect: the new request takes the old one's place in the socket manager.
    // A fresh connection carries no reports until GamesData() has run on it.
    void Connect()
    {
        auto lobby = std::make_unique<LobbyServerRequest>();
        lobby->ConnectToServer("127.0.0.1", server.Port(), "Lobby");
        ASSERT_TRUE(server.WaitForClient());
        SocketManager::Instance().lobbySocket = std::move(lobby);
    }
    // One video shown to its end, with a frame for the next one to load.
    void Watch()
    {
        ASSERT_TRUE(AdManager::Instance().IsVideoAdAvailable());
        AdManager::Instance().ShowVideoAd();
        // The game pauses as soon as the video is shown, not when it ends.
        EXPECT_EQ(game->GetGameState(), State::Pause);
        stand.Frames(2);
    }
    // Hands the games list straight to the response handler, so it takes effect at once with no
    // frame or socket read between. The tests use it as the start of a session: pending reports go
    // out on this call.
    void GamesData() { SocketManager::Instance().lobbySocket->serverResponse->ProcessResponse(ResumedGamesList); }
    // Settles one report per call, so two pending reports need two calls.
    void Acknowledge() { SocketManager::Instance().lobbySocket->serverResponse->ProcessResponse("WatchVidAck#success@0@2000"); }

    // The stand is built on the world and must come after it; members are destroyed in reverse
    // order, so the world also outlives the stand.
    HeadlessWorld world;
    StoreWorld stand{world};
    ScriptedServer server;
    GameManager* game = nullptr;
};

// Covers the normal path first, then a lobby that is away. Reports made without a session must
// queue, stay unsent on a bare connection, go out together when the session resumes, and stay in
// the queue until they are acknowledged.
TEST_F(AdManagerTest, AFinishedVideoIsReportedOnceASessionUntilAnsweredAndOnlyOnASession)
{
    Watch();
    EXPECT_FALSE(server.ExpectMatch("watchInit#chips:[A-Za-z]+").empty());
    EXPECT_FALSE(server.ExpectMatch(Report).empty()) << "a key in both groups reports once";
    EXPECT_FALSE(server.NextLine(std::chrono::milliseconds(200)));
    Acknowledge();
    EXPECT_TRUE(AdManager::Instance().PendingVideoReports().empty());

    // Two videos finish while the lobby is away: both wait, in order, for a session on the new connection.
    SocketManager::Instance().lobbySocket->CloseSocketConnection();
    Watch();
    Watch();
    EXPECT_EQ(AdManager::Instance().PendingVideoReports().size(), 2u);
    Connect();
    // Asks for the sending directly, to show that an open connection alone is not enough.
    AdManager::Instance().SendPendingVideoReports();
    EXPECT_FALSE(server.NextLine(std::chrono::milliseconds(200))) << "no report before the session is resumed";
    GamesData();
    EXPECT_FALSE(server.ExpectMatch(Report).empty());
    EXPECT_FALSE(server.ExpectMatch(Report).empty());
    EXPECT_FALSE(server.NextLine(std::chrono::milliseconds(200)));
    EXPECT_EQ(AdManager::Instance().PendingVideoReports().size(), 2u) << "kept until the lobby answers";
    // The same session again: both reports are still pending here, but they were already sent on
    // this connection.
    GamesData();
    EXPECT_FALSE(server.NextLine(std::chrono::milliseconds(200))) << "never reported twice to one session";
    Acknowledge();
    Acknowledge();
    EXPECT_TRUE(AdManager::Instance().PendingVideoReports().empty());
}

// A report that was written but not acknowledged counts as unsent once its connection is gone. It
// goes out again on the next session, and after the acknowledgement a further games list brings
// nothing.
TEST_F(AdManagerTest, AReportWrittenIntoADyingConnectionGoesOutAgainOnTheResumedSessionOnce)
{
    Watch();
    EXPECT_FALSE(server.ExpectMatch("watchInit#chips:[A-Za-z]+").empty());
    EXPECT_FALSE(server.ExpectMatch(Report).empty());
    // The server closes without answering: the line was written, the reward never came.
    SocketManager::Instance().lobbySocket->CloseSocketConnection();
    Connect();
    GamesData();
    EXPECT_FALSE(server.ExpectMatch(Report).empty());
    EXPECT_FALSE(server.NextLine(std::chrono::milliseconds(200)));
    Acknowledge();
    GamesData();
    EXPECT_FALSE(server.NextLine(std::chrono::milliseconds(200))) << "answered: never reported again";
    EXPECT_TRUE(AdManager::Instance().PendingVideoReports().empty());
}

// Resetting the manager stands for a restart of the game: what the new instance knows of the
// report can only come from the settings store.
TEST_F(AdManagerTest, AnUnansweredReportOutlivesTheGameInTheSettingsAndGoesOutOnceOnTheNextStart)
{
    Watch();
    EXPECT_FALSE(server.ExpectMatch("watchInit#chips:[A-Za-z]+").empty());
    EXPECT_FALSE(server.ExpectMatch(Report).empty());
    stand.Frames(1);
    // The store holds one controller name per pending report, each ended by a line break. After
    // the acknowledgement the same key reads as an empty string.
    EXPECT_EQ(world.GetPrefs().GetString(AdManager::PendingReportsKey, ""), "CorvaneAdsController\n");

    // The game ends before the answer: a new manager finds the report in the settings store.
    AdManager::ResetInstance();
    SocketManager::Instance().lobbySocket->CloseSocketConnection();
    Connect();
    ASSERT_EQ(AdManager::Instance().PendingVideoReports().size(), 1u);
    GamesData();
    EXPECT_FALSE(server.ExpectMatch(Report).empty());
    GamesData();
    EXPECT_FALSE(server.NextLine(std::chrono::milliseconds(200))) << "never twice to one session";
    Acknowledge();
    stand.Frames(1);
    EXPECT_EQ(world.GetPrefs().GetString(AdManager::PendingReportsKey, ""), "");
    AdManager::ResetInstance();
    EXPECT_TRUE(AdManager::Instance().PendingVideoReports().empty());
}

// Without a finished video there is no report, hence no acknowledgement, so the manager itself
// must put back the state the game had before the pause.
TEST_F(AdManagerTest, ASkippedOrFailedVideoReportsNothingAndGivesTheGameStateBack)
{
    for (Result result : {Result::Skipped, Result::Failed}) {
        SCOPED_TRACE(eng::RewardedVideoService::ResultName(result));
        stand.video->SetResult(result);
        const State before = game->GetGameState();
        AdManager::Instance().ShowVideoAd();
        EXPECT_EQ(game->GetGameState(), State::Pause);
        // Pumps the desktop services alone, so the state is checked as soon as the result is
        // delivered, before a whole frame runs.
        stand.desktop.Pump();
        EXPECT_EQ(game->GetGameState(), before) << "no acknowledgement will come to end the pause";
        stand.Frames(1);
        // The opening line is sent for these videos too; only the report is withheld.
        EXPECT_FALSE(server.ExpectMatch("watchInit#chips:[A-Za-z]+").empty());
        EXPECT_FALSE(server.NextLine(std::chrono::milliseconds(200)));
        EXPECT_TRUE(AdManager::Instance().PendingVideoReports().empty());
        stand.Frames(1);
    }
}

// Init replaces the controllers while one of them still has a video on screen. That video must
// report exactly once, and the replaced controllers must stay quiet when a later video ends.
TEST_F(AdManagerTest, ANewNetworkListDropsTheOldControllersAndAVideoRunningMeanwhileStillCounts)
{
    AdManager::Instance().ShowVideoAd();
    // The lobby switches the networks while the video plays.
    AdManager::Instance().Init();
    // The second call replaces controllers that never showed a video, so more than one old set
    // could answer.
    AdManager::Instance().Init();
    stand.Frames(2);
    EXPECT_FALSE(server.ExpectMatch("watchInit#chips:[A-Za-z]+").empty());
    EXPECT_FALSE(server.ExpectMatch(Report).empty()) << "the running video's result is not lost";
    EXPECT_FALSE(server.NextLine(std::chrono::milliseconds(200)));

    stand.Frames(1);
    Watch();
    EXPECT_FALSE(server.ExpectMatch("watchInit#chips:[A-Za-z]+").empty());
    EXPECT_FALSE(server.ExpectMatch(Report).empty());
    EXPECT_FALSE(server.NextLine(std::chrono::milliseconds(200))) << "replaced controllers report nothing";
}

// Keys match without regard to case, and unknown keys are passed over. An empty key stops the
// reading, so {"", "corvane"} gives 0 networks, while {"corvane", "corvane"} gives 2 because the
// video list keeps duplicates.
TEST(AdManagerKeys, OnlyCorvaneKeysBuildANetworkAndAnEmptyKeyEndsTheList)
{
    GameModelFactory::ResetInstance();
    AdManager::ResetInstance();
    GameData& data = GameModelFactory::Instance().gameData;
    struct Case {
        std::vector<std::string> keys;
        std::size_t videoNetworks;
    };
    for (const Case& c : {Case{{"unity", "admob"}, 0}, Case{{"", "corvane"}, 0}, Case{{"CORVANE"}, 1},
                          Case{{"corvane", "corvane"}, 2}}) {
        data.videoAdsOrder = c.keys;
        AdManager::Instance().Init();
        ASSERT_NE(AdManager::Instance().Networks(), nullptr);
        EXPECT_EQ(AdManager::Instance().Networks()->videoAdNetworks.size(), c.videoNetworks);
        // The combined list holds a network once: the doubled key gives 2 video entries but at
        // most 1 here, which fits the single report for a key listed in both groups.
        EXPECT_LE(AdManager::Instance().Networks()->allAdNetworks.size(), 1u);
    }
    AdManager::ResetInstance();
}

} // namespace
