/*
 * Checks which user action lines FtueManager lets out to the lobby and under which prefix. One
 * FtueManager reads its flags from a GameManager that the test rewrites before each send, and a
 * ScriptedServer at the other end of a real socket shows what left. The socket belongs to the
 * SocketManager singleton, which is reset before and after so that no connection leaks between
 * tests.
 */
#include "EventNamesFixture.h"

#include "support/ScriptedServer.h"

#include "core/FtueManager.h"
#include "core/GameManager.h"
#include "net/LobbyServerRequest.h"
#include "net/SocketManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Event = FtueManager::EventName;

} // namespace

TEST(FtueManager, EveryEventIsNamedAsItsValueInOrder)
{
    ASSERT_NO_FATAL_FAILURE(ExpectEventNamesInOrder<FtueManager>("ftue_event_names.txt", 93));
    // The last value is 92 for 93 names, so 93 is the first value without a name.
    EXPECT_EQ(static_cast<int>(Event::IB_shop_btn_click), 92);
    EXPECT_EQ(FtueManager::EventNameText(static_cast<Event>(93)), "");
}

// Every case sends one event on a real lobby connection; the server must see exactly the lines that the
// flags let through, in order.
TEST(FtueManager, LinesGoOutOnlyUnderTheirFlags)
{
    SocketManager::ResetInstance();
    ScriptedServer server;
    SocketManager::Instance().lobbySocket = std::make_unique<LobbyServerRequest>();
    // Borrowed from the singleton; it must not be used after lobbySocket is reset further down.
    LobbyServerRequest& lobby = *SocketManager::Instance().lobbySocket;
    lobby.ConnectToServer("127.0.0.1", server.Port(), "Lobby");
    ASSERT_TRUE(server.WaitForClient());

    struct Case {
        bool firstLaunch;
        const char* fute;
        const char* futeTech;
        const char* rtue;
        const char* type;
        Event event;
        const char* line; // nullptr: nothing goes out
    };
    // On a first launch FTUE goes by the first flag and FTUE_TECH by the second, both sent with
    // the prefix FTUE#. On later launches the third flag alone decides and the prefix is RTUE#,
    // whatever the type. Flags match "true" exactly: "True" and "TRUE" count as off.
    const std::vector<Case> cases = {
        {true, "true", "true", "true", "FTUE", Event::Lobby_profile_click, "FTUE#Lobby_profile_click"},
        {true, "True", "true", "true", "FTUE", Event::Lobby_Buy_btn, nullptr},
        {true, "false", "true", "true", "FTUE", Event::Lobby_Buy_btn, nullptr},
        {true, "false", "true", "true", "FTUE_TECH", Event::PERMISSON_ALERT_1_ALLOW, "FTUE#PERMISSON_ALERT_1_ALLOW"},
        {true, "true", "false", "true", "FTUE_TECH", Event::PERMISSON_ALERT_2_DENY, nullptr},
        {true, "true", "true", "true", "RTUE", Event::Slots_spin_btn_click, nullptr},
        {false, "true", "true", "true", "FTUE", Event::Sixdice_num_4, "RTUE#Sixdice_num_4"},
        {false, "false", "false", "true", "FTUE_TECH", Event::IB_dealer_click, "RTUE#IB_dealer_click"},
        {false, "true", "true", "false", "FTUE", Event::Sixdice_num_5, nullptr},
        {false, "true", "true", "TRUE", "FTUE", Event::Sixdice_num_6, nullptr},
    };
    GameManager gameManager;
    // Built once, before any flag is set, so the flags have to be read at each send and not at
    // construction.
    FtueManager ftue(gameManager);
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        gameManager.isFirstLaunch = c.firstLaunch;
        gameManager.Ux_fute = c.fute;
        gameManager.Ux_fute_tech = c.futeTech;
        gameManager.ux_rtue = c.rtue;
        ftue.sendUserActionsToServer(c.type, c.event);
        if (c.line) {
            expected.push_back(c.line);
        }
    }
    // An end mark on the same connection. A line from a case that should stay silent would reach
    // the server ahead of it.
    lobby.Send("END#");
    for (const std::string& line : expected) {
        EXPECT_EQ(server.ExpectLine(line), line);
    }
    EXPECT_EQ(server.ExpectLine("END#"), "END#");

    // Without a lobby connection nothing is sent and nothing fails.
    SocketManager::Instance().lobbySocket.reset();
    // These flags would let the line out, as in the first case, so only the missing socket holds
    // it back.
    gameManager.isFirstLaunch = true;
    gameManager.Ux_fute = "true";
    ftue.sendUserActionsToServer("FTUE", Event::Lobby_profile_click);
    SocketManager::ResetInstance();
}
