// How the game's own lobby and table connections meet the end of the stream when the lines before it are
// answered: whether the server closes, resets, or closes and then resets (so that the answers meet a peer
// that is gone), every line written before the end is interpreted, in order, before the end is acted on.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "core/GameBetData.h"
#include "core/TimerPool.h"
#include "engine/core/Scene.h"
#include "net/LobbyServerRequest.h"
#include "net/NetTestSupport.h"
#include "support/ScriptedServer.h"
#include "tables/GameServerRequest.h"
#include "tables/sixdice/SixDiceServerRequest.h"

using nettest::PumpUntil;
using GameState = GameManager::GameState;
using GameType = GameManager::GameType;

namespace {

// How the server ends the connection once its lines are written and read.
enum class End { Close, Reset, CloseThenReset };

const char* NameOf(End end)
{
    switch (end) {
    case End::Close: return "close";
    case End::Reset: return "reset";
    case End::CloseThenReset: return "close, then a reset";
    }
    return "";
}

// When the server ends the connection after the lines that explain the end.
enum class Closing { WithTheLines, AHeartbeatLater, Never };

// One server's lines ahead of its end, the line the client answers them with, and where the run must be
// once the end is acted on.
struct Burst {
    const char* name;
    std::vector<std::string> lines;
    std::string answer;
    // The heartbeat's timer is due in the frame that hands over the first line.
    bool pingDue;
    GameState after;
    // The value the last line sets, 0 for none.
    std::int64_t coinsLimit = 0;
};

// The game world with the connection manager wired in, dialogs counted, and the order in which lines were
// interpreted and connections ended, as one sequence.
class ConnectionEndFixture {
protected:
    ConnectionEndFixture()
    {
        SocketManager::Wire(*world.gameManager);
        SixDiceServerRequest::Register();
        manager().hooks.showDialog = [this](const std::string& title, const std::string&, const std::string&,
                                            const std::string&, std::function<void()>, std::function<void()>) {
            dialogs.push_back(title);
        };
        GameModelFactory::Instance().deviceInfo = DeviceInfo("udid-1", "Desk", "PC", "1.0");
        // The messaging service's token, as the game's push-token owner hands it over (the end-to-end run
        // has the game wire it itself).
        manager().hooks.pushToken = [] { return std::string("push-token-1"); };
        auto& events = CustomEventManager::Instance();
        for (auto kind : {CustomEventManager::CustomEvents::ResponseReceivedFromLobby,
                          CustomEventManager::CustomEvents::ResponseReceivedFromGame}) {
            events.AddListener(kind, CustomEventManager::Listener(this, "order", [this](const CustomEventManager::Args& args) {
                                   if (!args.empty() && args[0].type() == typeid(std::string)) {
                                       order.push_back(std::any_cast<std::string>(args[0]));
                                   }
                               }));
        }
        logId = eng::Log::AddListener([this](eng::Log::Level, const std::string& line) {
            if (line.rfind("socket state is    Disconnected", 0) == 0) {
                order.push_back("end");
            }
            if (line.find("Request URL is    : ") != std::string::npos) {
                const std::size_t from = line.find("Request URL is    : ") + 20;
                requests.push_back(line.substr(from, line.find("</color>", from) - from));
            }
            if (line.find("Exception on Send") != std::string::npos) {
                ++failedWrites;
            }
            if (line.find("received lines not yet interpreted") != std::string::npos) {
                dropped.push_back(line);
            }
        });
    }
    ~ConnectionEndFixture() { eng::Log::RemoveListener(logId); }

    SocketManager& manager() { return SocketManager::Instance(); }
    GameManager& game() { return *world.gameManager; }
    void Frame(float dt = 0.0f)
    {
        manager().Step(dt);
        TimerPool::Instance().Step(dt);
    }
    void LoadScene(const std::string& name)
    {
        eng::Scene scene(world.app, name, {});
        game().OnSceneLoaded(scene);
    }

    // Writes the burst, waits until the client's reader has queued it all, ends the connection as asked
    // and waits until the reader has met the end; no frame runs meanwhile, so no line is handed over yet.
    void WriteAndEnd(ScriptedServer& server, SocketCommunicationBase& connection, const Burst& burst, End end)
    {
        std::string bytes;
        for (const std::string& line : burst.lines) {
            bytes += line + "\n";
        }
        server.SendRaw(bytes);
        PumpUntil([] {}, [&] { return connection.QueuedLineCount() >= burst.lines.size(); });
        const std::uint64_t reads = connection.ReadCount();
        if (end == End::Reset) {
            server.ResetClient();
        } else {
            server.CloseClient();
        }
        nettest::WaitForReads(connection, reads + 1);
        if (end == End::CloseThenReset) {
            server.ResetClient();
        }
    }

    // Frames until the connection is closed; the first hands over the first line.
    void FramesUntilClosed(SocketCommunicationBase& connection, const Burst& burst)
    {
        Frame(burst.pingDue ? 3.0f : 0.0f);
        PumpUntil([&] { Frame(); }, [&] { return !connection.IsOpen(); });
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
    }

    // Every line's command word, in order, and then the end of the stream, unless a line ended the session
    // itself (a "Logout" closes the connection as it is read: nothing is lost then).
    static std::vector<std::string> Expected(const Burst& burst)
    {
        std::vector<std::string> words;
        for (const std::string& line : burst.lines) {
            words.push_back(line.substr(0, line.find('#')));
        }
        if (burst.after != GameState::SessionExpired) {
            words.push_back("end");
        }
        return words;
    }
    void Clear()
    {
        dialogs.clear();
        order.clear();
        dropped.clear();
        requests.clear();
        failedWrites = 0;
    }

    nettest::World world;
    std::vector<std::string> dialogs;
    std::vector<std::string> order;
    std::vector<std::string> dropped;
    std::vector<std::string> requests;
    int failedWrites = 0;
    int logId = 0;
};

const End Ends[] = {End::Close, End::Reset, End::CloseThenReset};

class ConnectionEndLobbyPort : public ConnectionEndFixture, public ::testing::Test {
protected:
    ConnectionEndLobbyPort() { lobby.AllowUnread(); }
    ScriptedServer lobby{ScriptedServer::LobbyPort};
};

// The lines of the lobby that the client answers: "RefreshToken" with "RefreshTokenAck", the league answer
// with the push token, and the heartbeat's ping that falls due among them; each followed by the lines behind
// it that must not be lost: "Logout#1" (the session's end, never to be resumed) or a value.
TEST_F(ConnectionEndLobbyPort, EveryAnsweredLobbyLineBeforeTheEndIsInterpretedBeforeTheEnd)
{
    const Burst bursts[] = {
        {"refreshed tokens and the logout",
         {"RefreshToken#", "RefreshToken#", "RefreshToken#", "Logout#1"}, "RefreshTokenAck#", false,
         GameState::SessionExpired},
        {"league answers and a value behind them", {"LRDAck#", "LRDAck#", "CoinsLimit#5000"}, "pntoken#", false,
         GameState::Disconnected, 5000},
        {"the heartbeat's ping among a value and the logout", {"CoinsLimit#7000", "Logout#1"}, "pulse#", true,
         GameState::SessionExpired, 7000},
    };
    LoadScene("Lobby");
    for (const Burst& burst : bursts) {
        for (End end : Ends) {
            SCOPED_TRACE(std::string(burst.name) + " with a " + NameOf(end));
            manager().Init();
            ASSERT_TRUE(lobby.WaitForClient());
            Frame();
            ASSERT_EQ(game().GetGameState(), GameState::Connected);
            game().SetGameState(GameState::MainMenu);
            Frame();
            lobby.Ignore("pulse#|lobbyInit#.*");
            GameModelFactory::Instance().gameData.coinsLimit = 0;
            Clear();
            SocketCommunicationBase& connection = *manager().lobbySocket;

            WriteAndEnd(lobby, connection, burst, end);
            FramesUntilClosed(connection, burst);

            EXPECT_EQ(order, Expected(burst));
            EXPECT_TRUE(dropped.empty()) << dropped.front();
            EXPECT_EQ(game().GetGameState(), burst.after);
            if (burst.coinsLimit != 0) {
                EXPECT_EQ(GameModelFactory::Instance().gameData.coinsLimit, burst.coinsLimit);
            }
            if (!burst.pingDue) {
                EXPECT_GE(std::count(requests.begin(), requests.end(), burst.answer), 1) << "the lines were not answered";
            }
            if (end != End::Close) {
                EXPECT_GE(failedWrites, 1) << "no answer met the peer that is gone";
            }
            EXPECT_EQ(dialogs.size(), 1u) << "the end of the session or of the connection is shown once";
            lobby.GoSilent();
            while (lobby.NextLine(std::chrono::milliseconds(0))) {
            }
        }
    }
}

// The launch's "lobbyInit#" answered by a required update, and the lobby's end with it or a heartbeat later:
// the update is the reason of the end, so the launch stays where the dialog keeps it (no lost lobby, no
// NETWORK, nothing asked again, not even by the heartbeat's silence after it). An optional update explains
// nothing: its end is a lost lobby.
TEST_F(ConnectionEndLobbyPort, ARequiredUpdateReadBeforeTheEndIsItsReason)
{
    struct Row {
        const char* name;
        const char* answer;
        bool closeLater;
        GameState after;
        std::vector<std::string> shown;
    };
    const Row rows[] = {
        {"a required update with the end", "verUpgrade#YES:TRUE:Please update~now", false, GameState::Connected, {}},
        {"a required update, the end a heartbeat later", "verUpgrade#YES:TRUE:Please update~now", true,
         GameState::Connected, {}},
        {"an optional update with the end", "verUpgrade#YES:FALSE:A new version~is out", false, GameState::Disconnected,
         {"NETWORK"}},
    };
    LoadScene("GameLaunch");
    for (const Row& row : rows) {
        for (End end : Ends) {
            SCOPED_TRACE(std::string(row.name) + " with a " + NameOf(end));
            manager().Init();
            ASSERT_TRUE(lobby.WaitForClient());
            Frame();
            ASSERT_EQ(game().GetGameState(), GameState::Connected);
            lobby.Ignore("pulse#|lobbyInit#.*");
            Clear();
            SocketCommunicationBase& connection = *manager().lobbySocket;
            const Burst burst{row.name, {row.answer}, "", false, row.after};
            if (row.closeLater) {
                lobby.SendLine(row.answer);
                PumpUntil([&] { Frame(); }, [&] { return !order.empty(); });
                Frame(3.0f);
                WriteAndEnd(lobby, connection, Burst{row.name, {}, "", false, row.after}, end);
            } else {
                WriteAndEnd(lobby, connection, burst, end);
            }
            PumpUntil([&] { Frame(); }, [&] { return !connection.IsOpen(); });
            // Long past the heartbeat's limit.
            for (int i = 0; i < 8; ++i) {
                Frame(3.0f);
            }

            EXPECT_EQ(order, (std::vector<std::string>{"verUpgrade", "end"}));
            EXPECT_EQ(game().GetGameState(), row.after);
            EXPECT_EQ(dialogs, row.shown);
            lobby.GoSilent();
            while (lobby.NextLine(std::chrono::milliseconds(0))) {
            }
        }
    }
}

class ConnectionEndTest : public ConnectionEndFixture, public ::testing::Test {
protected:
    // The Six Dice bet level, served by `tables`.
    void ServeTheTableFrom(const ScriptedServer& tables)
    {
        auto& levels = GameModelFactory::Instance().gameData.gameBetData[GameType::SixDice];
        levels.clear();
        levels.emplace_back("SixDice", std::to_string(tables.Port()), "127.0.0.1",
                            "GID:1001,ante:100,bet1:200,bet2:300,bet3:400,bet4:0,PL:5,MAX_BT:5000,"
                            "maxRounds:0,entryAmt:0,LVL:1,LG:Bronze");
    }
};

// At a table the client writes the heartbeat's ping and the player's requests between the lines it reads:
// whether such a write goes out or meets the peer that is gone, the round's lines before the end are all
// interpreted first, and what they set is kept.
TEST_F(ConnectionEndTest, EveryTableLineBeforeTheEndIsInterpretedBeforeTheEnd)
{
    const std::vector<std::string> round = {"gameInitA#tbid:T7,gid:G7,gTime:20", "G#", "Stime#tbID:T7,leftTime:9",
                                            "G#"};
    const Burst bursts[] = {
        {"the heartbeat's ping among the round's lines", round, "G#", true, GameState::InGame},
        {"a player's request among the round's lines", round, "hotDice#T7", false, GameState::InGame},
    };
    LoadScene("SixDice");
    for (const Burst& burst : bursts) {
        for (End end : Ends) {
            SCOPED_TRACE(std::string(burst.name) + " with a " + NameOf(end));
            // A server of its own for each cell: the lost table's reconnection knocks on the last one.
            ScriptedServer tables;
            tables.AllowUnread();
            ServeTheTableFrom(tables);
            GameModelFactory::Instance().userDetails.tableId = "";
            GameModelFactory::Instance().gameData.timeLeftToStart = 0;
            game().CurrentGameType(GameType::SixDice);
            manager().JoinGame(0);
            ASSERT_TRUE(tables.WaitForClient());
            PumpUntil([&] { Frame(); }, [&] { return game().GetGameState() == GameState::InGame; });
            tables.Ignore("G#|gameInit#.*|rejoinGame#.*");
            SocketCommunicationBase* table = manager().GetGameSocket(GameType::SixDice);
            ASSERT_NE(table, nullptr);
            Clear();

            WriteAndEnd(tables, *table, burst, end);
            Frame(burst.pingDue ? 3.0f : 0.0f);
            if (!burst.pingDue) {
                GameServerRequest::SendToCurrentGame(ServerRequestBase::GameRequests::HotNumber);
            }
            PumpUntil([&] { Frame(); }, [&] { return !table->IsOpen(); });

            std::vector<std::string> expected = Expected(burst);
            EXPECT_EQ(order, expected);
            EXPECT_TRUE(dropped.empty()) << dropped.front();
            EXPECT_EQ(GameModelFactory::Instance().userDetails.tableId, "T7");
            EXPECT_EQ(GameModelFactory::Instance().gameData.timeLeftToStart, 9);
            if (!burst.pingDue) {
                EXPECT_EQ(std::count(requests.begin(), requests.end(), burst.answer), 1) << "the request was not written";
            }
            if (end != End::Close) {
                EXPECT_GE(failedWrites, 1) << "no write met the peer that is gone";
            }
            manager().File(GameType::SixDice, nullptr);
            game().SetGameState(GameState::MainMenu);
            for (int i = 0; i < 3; ++i) {
                Frame();
            }
        }
    }
}

// A table that says why it ends the connection: a refusal ("RF", most often the answer to the rejoin after
// a drop) or the session's end ("Logout"), alone or behind the round's lines, with the end in the same write
// or a heartbeat later. Every line is read, the end is the line's (the refusal's dialog or CONNECTION LOST
// is the way on): no lost table, no NETWORK, no reconnection, even once the heartbeat's limit has passed. A
// round's line explains nothing: its end is a lost table.
TEST_F(ConnectionEndTest, ALineThatExplainsTheTablesEndIsItsReason)
{
    struct Row {
        const char* name;
        std::vector<std::string> lines;
        Closing closing;
        GameState after;
        std::vector<std::string> shown;
    };
    const Row rows[] = {
        {"a refusal", {"RF#Table is full"}, Closing::WithTheLines, GameState::InGame, {}},
        {"a refusal, the end a heartbeat later", {"RF#Table is full"}, Closing::AHeartbeatLater, GameState::InGame, {}},
        {"a refusal behind the round's lines", {"Stime#tbID:T7,leftTime:9", "G#", "RF#Table is full"},
         Closing::WithTheLines, GameState::InGame, {}},
        {"the session's end", {"Logout#1"}, Closing::WithTheLines, GameState::SessionExpired, {"CONNECTION LOST"}},
        {"the session's end, the end a heartbeat later", {"Logout#1"}, Closing::AHeartbeatLater,
         GameState::SessionExpired, {"CONNECTION LOST"}},
        {"a round's line alone", {"Stime#tbID:T7,leftTime:9"}, Closing::WithTheLines, GameState::DisconnectedInGame,
         {"NETWORK"}},
    };
    // A refusal after which the table answers no heartbeat and never closes: the heartbeat ends it.
    const Row silent{"a refusal, then silence", {"RF#Table is full"}, Closing::Never, GameState::InGame, {}};
    LoadScene("SixDice");
    std::vector<std::pair<const Row*, End>> cells;
    for (const Row& row : rows) {
        for (End end : Ends) {
            cells.emplace_back(&row, end);
        }
    }
    cells.emplace_back(&silent, End::Close);
    for (const auto& [rowOf, end] : cells) {
        const Row& row = *rowOf;
        {
            SCOPED_TRACE(std::string(row.name) + (row.closing == Closing::Never ? "" : std::string(" with a ") + NameOf(end)));
            ScriptedServer tables;
            tables.AllowUnread();
            ServeTheTableFrom(tables);
            game().refrenceMsg.clear();
            game().CurrentGameType(GameType::SixDice);
            manager().JoinGame(0);
            ASSERT_TRUE(tables.WaitForClient());
            PumpUntil([&] { Frame(); }, [&] { return game().GetGameState() == GameState::InGame; });
            tables.Ignore("G#|gameInit#.*|rejoinGame#.*|close#.*");
            SocketCommunicationBase* table = manager().GetGameSocket(GameType::SixDice);
            ASSERT_NE(table, nullptr);
            Clear();

            if (row.closing != Closing::WithTheLines) {
                for (const std::string& line : row.lines) {
                    tables.SendLine(line);
                }
                PumpUntil([&] { Frame(); }, [&] { return order.size() == row.lines.size(); });
                Frame(3.0f);
                if (row.closing == Closing::AHeartbeatLater) {
                    WriteAndEnd(tables, *table, Burst{row.name, {}, "", false, row.after}, end);
                }
            } else {
                WriteAndEnd(tables, *table, Burst{row.name, row.lines, "", false, row.after}, end);
            }
            // Long past the heartbeat's limit.
            for (int i = 0; i < 8; ++i) {
                Frame(3.0f);
            }
            PumpUntil([&] { Frame(); }, [&] { return !table->IsOpen(); });

            std::vector<std::string> expected;
            for (const std::string& line : row.lines) {
                expected.push_back(line.substr(0, line.find('#')));
            }
            expected.push_back("end");
            if (row.after == GameState::DisconnectedInGame && order.size() + 1 == expected.size()) {
                // A lost table may be noticed by the heartbeat's limit instead of the end itself (a reset that
                // met the heartbeat's write first): that end closes without the state change logged.
                expected.pop_back();
            }
            EXPECT_EQ(order, expected);
            EXPECT_EQ(game().GetGameState(), row.after);
            EXPECT_EQ(dialogs, row.shown);
            if (row.lines.back().rfind("RF#", 0) == 0) {
                EXPECT_EQ(game().refrenceMsg, "Table is full");
            }
            EXPECT_EQ(tables.ClientCount(), 1u) << "the table's end was retried";
            manager().File(GameType::SixDice, nullptr);
            game().SetGameState(GameState::MainMenu);
            for (int i = 0; i < 3; ++i) {
                Frame();
            }
        }
    }
}

} // namespace
