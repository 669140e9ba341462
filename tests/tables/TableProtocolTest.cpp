/*
 * Plays the server's side of a table connection line by line and checks what the client makes of
 * it: seats, countdown, dialogs, replies and the life of the socket. A test joins first, or in the
 * rejoin case reconnects with ids set beforehand, because the server can only deliver lines to a
 * connected client. It then sends a line, runs frames until the line is handled, and reads the
 * result from the screen, the user's data, the log or the lines the server received. Countdown
 * tests move the world's clock by hand, so their waits are exact game seconds and not real ones.
 */
#include "tables/TableTestWorld.h"

#include "core/PlayerPrefData.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/SocketManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using Seat = ScriptedTableServer::Seat;
using GameState = MiniGameManager::GameState;
using GameType = GameManager::GameType;

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own world, server
// and seat list. State kept in singletons is not part of the fixture, so a test that registers
// something there has to take it back itself.
class TableProtocolTest : public ::testing::Test {
protected:
    // Sends a seat list and runs frames until the screen has seated its first entry.
    void SendSeatsAndWait(const std::vector<Seat>& seats, const std::string& command = "Seats")
    {
        world.table.SendSeats(seats, command);
        world.Deliver();
    }
    void SendAndWait(const std::string& line) { world.SendAndDeliver(line); }
    // Lists the names by place on the screen, seat 0 first, not in the order the server sent them.
    // A seat without a player reads "-".
    std::vector<std::string> SeatNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < TableViewBase::SeatCount; ++i) {
            names.push_back(world.SeatName(i));
        }
        return names;
    }

    TableTestWorld world;
};

} // namespace

TEST_F(TableProtocolTest, JoiningSendsGameInitAndTakesTheTableIds)
{
    // A first join carries no gid or tbid, since the table is not known yet. The table id checked
    // below comes from the server's answer.
    const std::string join = world.Join();
    EXPECT_EQ(join, "gameInit#gdid:1001,sid:sessionsecret42,attab:50000,clientver:23.0,apiver:3.0");
    EXPECT_EQ(world.User().tableId, "77");
    EXPECT_EQ(GameModelFactory::Instance().gameData.gameTime, 30);
    EXPECT_EQ(world.Game().currentGameManager, world.Controller());
    // The session id never reaches the log.
    EXPECT_TRUE(world.world.LogContains("Request URL is    : gameInit#gdid:1001,sid:***"));
    EXPECT_FALSE(world.world.LogContains("sessionsecret42"));
}

TEST_F(TableProtocolTest, RejoiningSendsTheTableIds)
{
    // No join has run here, so the test fills in the ids a join would have left behind. They come
    // back as the gid and tbid at the end of the request, which is what sets a rejoin apart from a
    // first join.
    world.Game().isRejoin = true;
    world.User().gameId = "9170";
    world.User().tableId = "77";
    world.User().gameDefId = "1001";
    world.Game().CurrentGameType(GameType::SixDice);
    SocketManager::Instance().RejoinGame();
    ASSERT_TRUE(world.table.Server().WaitForClient());
    world.PumpUntil([&] { return world.Game().GetGameState() == GameManager::GameState::InGame; });
    EXPECT_EQ(world.ExpectMatch("gameInit#.*"),
              "gameInit#gdid:1001,sid:sessionsecret42,attab:50000,clientver:23.0,apiver:3.0,gid:9170,tbid:77");
}

TEST_F(TableProtocolTest, SeatingPutsTheUserFirstAndWrapsTheOthers)
{
    world.Join();
    SendSeatsAndWait({{"Bob"}, {"Cid"}, {"Ann"}, {"Dee"}, {"Eve"}});
    EXPECT_EQ(SeatNames(), (std::vector<std::string>{"Ann", "Dee", "Eve", "Bob", "Cid"}));
    // Index is the entry's place in the server's list, value is its seat on the screen. Ann is
    // entry 2 and gets seat 0, so entry i sits at (i - 2 + 5) % 5: Bob, entry 0, gets seat 3, and
    // Dee, entry 3, gets seat 1.
    EXPECT_EQ(world.View()->seatingPositions, (std::array<std::int32_t, 5>{3, 4, 0, 1, 2}));

    // A sixth entry has no seat: logged and skipped, the five stay as they are.
    SendSeatsAndWait({{"Fay"}});
    // A further "Seats" line adds to the list instead of replacing it, which is why Fay counts as
    // entry 5 after entries 0 to 4.
    EXPECT_EQ(SeatNames(), (std::vector<std::string>{"Ann", "Dee", "Eve", "Bob", "Cid"}));
    EXPECT_TRUE(world.world.LogContains("No seat for table entry 5 (Fay); skipped"));

    // However many entries have no seat, one line says so with their count.
    SendSeatsAndWait({{"Gus"}, {"Hal"}, {"Ida"}});
    EXPECT_EQ(SeatNames(), (std::vector<std::string>{"Ann", "Dee", "Eve", "Bob", "Cid"}));
    EXPECT_TRUE(world.world.LogContains("No seat for table entry 5 (Fay) and 3 more; skipped"));
    // The list now holds nine entries, four of them without a seat: Fay by name and 3 more. The
    // count of 2 is one log line for each of the two oversized lists, not one for each skipped
    // player.
    EXPECT_EQ(world.world.LogCount("No seat for table entry"), 2);
}

TEST_F(TableProtocolTest, ReservedKeepsSeatsAndFillsTheFirstFreeOne)
{
    world.Join();
    SendSeatsAndWait({{"Ann"}, {"Bob"}});
    EXPECT_EQ(SeatNames(), (std::vector<std::string>{"Ann", "Bob", "-", "-", "-"}));
    SendSeatsAndWait({{"Cid", 3000, 'W'}}, "Reserved");
    EXPECT_EQ(SeatNames(), (std::vector<std::string>{"Ann", "Bob", "Cid", "-", "-"}));
    EXPECT_TRUE(world.Seat(2)->Find("Waiting")->ActiveSelf());
    // Seats 3 and 4 are the only free ones, so Dee and Eve take them in list order and Fay is left
    // out without moving anyone.
    SendSeatsAndWait({{"Dee", 1, 'W'}, {"Eve", 1, 'W'}, {"Fay", 1, 'W'}}, "Reserved");
    EXPECT_EQ(SeatNames(), (std::vector<std::string>{"Ann", "Bob", "Cid", "Dee", "Eve"}));
}

TEST_F(TableProtocolTest, SeatShowsNameChipsLevelAndPicture)
{
    world.Join();
    SendSeatsAndWait({{"Ann", 123456, 'P', "4", 7}, {"Abcdefghijklm", 999, 'W', "99"}, {"Cid", 5, 'P', "../x/1"},
                      {"Dee", 5, 'P', "1000123456789"}});
    auto label = [&](int seat, const char* path) {
        return world.Seat(seat)->Find(path)->GetComponent<eng::Text>()->GetText();
    };
    auto sprite = [&](int seat) { return world.Seat(seat)->Find("Pic")->GetComponent<eng::Image>()->Sprite(); };
    EXPECT_EQ(label(0, "Name"), "Ann");
    EXPECT_EQ(label(0, "Chips"), "123K");
    EXPECT_EQ(label(0, "Level"), "7");
    EXPECT_EQ(sprite(0), "Art/Avatars/4");
    // The label cuts the 13-letter name to 12 letters, while the seat still knows the whole name.
    // Code that looks a player up must therefore not compare with the label's text.
    EXPECT_EQ(label(1, "Name"), "Abcdefghijkl");
    EXPECT_EQ(world.SeatName(1), "Abcdefghijklm");
    // Outside the avatar list, not a number, or a Facebook id still without its picture: the default.
    EXPECT_EQ(sprite(1), "Art/Avatars/1");
    EXPECT_EQ(sprite(2), "Art/Avatars/1");
    EXPECT_EQ(sprite(3), "Art/Avatars/1");
    EXPECT_TRUE(world.Seat(1)->Find("Gift_1")->ActiveSelf());
}

TEST(TableSeatingTest, PictureIdsAndInBetweenSeats)
{
    // An id passes only if it is all digits and of plausible length: "12" is too short and the
    // last one, with 33 digits, too long. Slashes and question marks are refused, so an id cannot
    // change the path or query of an address it is put into.
    const std::pair<const char*, bool> ids[] = {{"1000123456789", true}, {"12", false},        {"12a45", false},
                                                {"123/../me", false},    {"123?x=1", false},   {"", false},
                                                {"123456789012345678901234567890123", false}};
    for (const auto& [id, ok] : ids) {
        EXPECT_EQ(TableViewBase::IsFacebookPictureId(id), ok) << id;
    }
}

TEST_F(TableProtocolTest, InBetweenSeatsTheLastOfThreeOppositeTheUser)
{
    world.Join();
    world.Game().CurrentGameType(GameType::Inbetween);
    GameModelFactory::Instance().gameData.RecordSeatList(GameType::Inbetween, &world.seats);
    world.User().playerIndexInTableArray = 0;
    // The list is resized directly and the balancing called by hand, so no server line is
    // involved. With three entries the last one goes to seat 4 instead of seat 2; with two there
    // is nobody to place opposite. Unused places in the result hold -1.
    world.seats.gameTablePlayers.resize(3);
    world.View()->BalanceTheTable();
    EXPECT_EQ(world.View()->seatingPositions, (std::array<std::int32_t, 5>{0, 1, 4, -1, -1}));
    world.seats.gameTablePlayers.resize(2);
    world.View()->BalanceTheTable();
    EXPECT_EQ(world.View()->seatingPositions, (std::array<std::int32_t, 5>{0, 1, -1, -1, -1}));
    // The user's index outside the list seats the entries as listed.
    world.User().playerIndexInTableArray = 7;
    world.View()->BalanceTheTable();
    EXPECT_EQ(world.View()->seatingPositions, (std::array<std::int32_t, 5>{0, 1, -1, -1, -1}));
    world.Game().CurrentGameType(GameType::SixDice);
    // The game data is a singleton and was given a pointer to this world's seat list, so it is
    // cleared here, before the fixture and its list are destroyed.
    GameModelFactory::Instance().gameData.RecordSeatList(GameType::Inbetween, nullptr);
}

TEST_F(TableProtocolTest, CountdownSendsPreStartInRoundOneAndNewGameLaterWithEnoughChips)
{
    world.Join();
    SendSeatsAndWait({{"Ann", 50000}});
    world.table.StartCountdown("77", 3);
    world.Deliver();
    // A countdown from 3 s runs its pre-start step on its first tick.
    EXPECT_EQ(world.ExpectLine("PS#"), "PS#");
    EXPECT_EQ(world.User().roundNumber, 1);
    EXPECT_EQ(world.View()->state, GameState::WaitingToStart);
    EXPECT_TRUE(world.world.Find("Canvas/StartTimerPanel")->ActiveSelf());
    world.world.Advance(1.0);
    EXPECT_EQ(world.world.Find("Canvas/StartTimerPanel/GameStartTimer")->GetComponent<eng::Text>()->GetText(),
              "Game starts in 1 sec");
    // Together with the second above this makes 3.1 s, just past the end of the 3 s countdown.
    world.world.Advance(2.1);
    EXPECT_EQ(world.Controller()->GetGameState(), GameState::WaitingForResponse);
    EXPECT_FALSE(world.world.Find("Canvas/StartTimerPanel")->ActiveSelf());

    world.table.StartCountdown("77", 6);
    world.Deliver();
    world.world.Advance(1.0);
    // One second into a 6 s countdown nothing may have been sent yet, so the "NG#" below is known
    // to come later in the countdown. It is "NG#" and not "PS#" because the first countdown
    // already raised the round number to 1.
    EXPECT_EQ(world.table.Server().PendingLines(), 0u);
    EXPECT_EQ(world.ExpectLine("NG#"), "NG#");
    EXPECT_EQ(world.User().roundNumber, 2);
}

TEST_F(TableProtocolTest, CountdownSendsNothingLaterWithoutEnoughChips)
{
    world.Join();
    // Setting the round to 1 makes this countdown a later one without playing the first round.
    // 11999 chips are too few for a new game, while the 50000 in the test above are enough.
    world.User().roundNumber = 1;
    SendSeatsAndWait({{"Ann", 11999}});
    world.table.StartCountdown("77", 3);
    world.Deliver();
    world.world.Advance(3.2);
    EXPECT_EQ(world.Controller()->GetGameState(), GameState::WaitingForResponse);
    EXPECT_EQ(world.table.Server().PendingLines(), 0u);
}

TEST_F(TableProtocolTest, RefreshAndHeartbeatCorrectTheCountdown)
{
    world.Join();
    world.User().roundNumber = 5;
    SendSeatsAndWait({{"Ann", 1}});
    world.table.StartCountdown("77", 20);
    world.Deliver();
    world.world.Advance(1.0);
    // The refresh replaces the 19 s still left with 8 s. The clock is then checked on both sides
    // of that: still waiting after 7.8 s, finished after 8.1 s.
    world.table.Refresh("9170", 6, {{"Ann", 1}, {"Bob"}}, 8);
    world.Deliver();
    EXPECT_EQ(SeatNames(), (std::vector<std::string>{"Ann", "Bob", "-", "-", "-"}));
    EXPECT_EQ(PlayerPrefData::GetIntValue(PlayerPrefData::RoundNumber), 6);
    world.world.Advance(7.8);
    EXPECT_EQ(world.View()->state, GameState::WaitingToStart);
    world.world.Advance(0.3);
    EXPECT_EQ(world.Controller()->GetGameState(), GameState::WaitingForResponse);

    // "G" corrects only with a time above 0.
    world.table.StartCountdown("77", 20);
    world.Deliver();
    // Had the 0 been applied, the countdown would have ended within the next second. The following
    // line with 2 does count, and 2.1 s later the countdown is over.
    SendAndWait("G#x:0");
    world.world.Advance(1.0);
    EXPECT_EQ(world.View()->state, GameState::WaitingToStart);
    SendAndWait("G#x:2");
    world.world.Advance(2.1);
    EXPECT_EQ(world.Controller()->GetGameState(), GameState::WaitingForResponse);
}

TEST_F(TableProtocolTest, RefreshWithZeroEndsTheCountdownOnTheNextTick)
{
    world.Join();
    world.User().roundNumber = 5;
    world.table.StartCountdown("77", 20);
    world.Deliver();
    // Unlike in a "G" line, a time of 0 in a refresh is applied. The round number is taken from
    // the refresh as well, going from 5 to 6.
    world.table.Refresh("9170", 6, {{"Ann", 1}}, 0);
    world.Deliver();
    world.world.Step();
    EXPECT_EQ(world.Controller()->GetGameState(), GameState::WaitingForResponse);
    EXPECT_EQ(world.User().roundNumber, 6);
}

TEST_F(TableProtocolTest, ReferenceMessageDialogWithAndWithoutText)
{
    world.Join();
    SendAndWait("RF#Table is full");
    SendAndWait("RF#");
    const auto dialogs = world.Dialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].title, "");
    EXPECT_EQ(dialogs[0].message, "Table is full");
    EXPECT_EQ(dialogs[0].button1, "OK");
    // An empty message falls back to the standard text, so the player never sees a blank dialog.
    EXPECT_EQ(dialogs[1].message, TableViewBase::TableNotAvailableText);
    world.PressDialogButton1();
    EXPECT_EQ(world.ExpectLine("close#9170"), "close#9170");
}

TEST_F(TableProtocolTest, BeingKickedCancelsTheSeatAndOkayLeaves)
{
    world.Join();
    SendSeatsAndWait({{"Ann"}, {"Bob"}});
    // Cancelling another player's seat only empties it and shortens the list. The single dialog
    // counted further down belongs to Ann's own kick.
    SendAndWait("SeatCancel#Bob");
    EXPECT_EQ(SeatNames(), (std::vector<std::string>{"Ann", "-", "-", "-", "-"}));
    EXPECT_EQ(world.seats.GetTablePlayersCount(), 1);
    // A countdown is started so that the kick has a running timer to stop.
    world.table.StartCountdown("77", 20);
    world.Deliver();
    world.table.Kick("Ann");
    world.Deliver();
    EXPECT_EQ(world.Controller()->GetGameState(), GameState::SeatCancelled);
    EXPECT_FALSE(world.View()->startTimer.IsRunning());
    ASSERT_EQ(world.Dialogs().size(), 1u);
    EXPECT_EQ(world.Dialogs()[0].title, "Seat Cancelled");
    EXPECT_EQ(world.Dialogs()[0].message, TableViewBase::KickedText);
    EXPECT_EQ(world.Dialogs()[0].button1, "Okay");
    world.PressDialogButton1();
    EXPECT_EQ(world.ExpectLine("close#9170"), "close#9170");
}

TEST_F(TableProtocolTest, LeavingSendsOneCloseWithTheGameIdAndClosesAfterTheDelay)
{
    world.Join();
    SendSeatsAndWait({{"Ann"}, {"Bob"}});
    FixtureTableView* view = world.View();
    view->CloseSocketAndReturnToMainMenu();
    // The second call stands for a repeated tap while the table is already closing. It must not
    // send another close, which the empty line queue at the end confirms.
    view->CloseSocketAndReturnToMainMenu();
    EXPECT_EQ(world.table.Server().ExpectLine("close#9170"), "close#9170");
    // The ids are reset at once, before the socket closes, so the close line has to be built first
    // or it would carry "0" instead of 9170.
    EXPECT_EQ(world.User().gameId, "0");
    EXPECT_EQ(world.User().tableId, "0");
    EXPECT_EQ(world.seats.GetTablePlayersCount(), 0);
    EXPECT_TRUE(world.Game().isLeavingGame);
    // The socket outlives the call for a moment so that the close line can still go out: it is
    // there after 0.15 s and gone after 0.25 s.
    world.world.Advance(0.15);
    EXPECT_NE(SocketManager::Instance().GetGameSocket(GameType::SixDice), nullptr);
    world.world.Advance(0.1);
    EXPECT_EQ(SocketManager::Instance().GetGameSocket(GameType::SixDice), nullptr);
    EXPECT_TRUE(world.table.Server().WaitClientClosed());
    EXPECT_EQ(world.Game().LoadedSceneName(), "Lobby");
    EXPECT_EQ(world.table.Server().PendingLines(), 0u);
}

TEST_F(TableProtocolTest, LeaveDialogFromTheBackKey)
{
    world.Join();
    world.View()->GoBack();
    ASSERT_EQ(world.Dialogs().size(), 1u);
    EXPECT_EQ(world.Dialogs()[0].title, "Leave Table");
    EXPECT_EQ(world.Dialogs()[0].message, "Do you want to leave the table?");
    world.PressDialogButton1();
    EXPECT_EQ(world.ExpectLine("close#9170"), "close#9170");
}

TEST_F(TableProtocolTest, TableHeartbeatKeepsAnsweredTablesAndDropsSilentOnes)
{
    world.Join();
    // Each check pings "G#"; the server's "G" reply reaches the client before the next check.
    const int before = world.world.LogCount("Request URL is    : G#");
    const int repliesBefore = world.world.LogCount("data received using stream  :G#");
    for (int check = 0; check < 6; ++check) {
        // Slightly more than one heartbeat interval, so each advance holds one check; the six
        // advances add up to exactly the six pings counted below.
        world.world.Advance(3.05);
        // The reply may already have been read during the advance; otherwise it is on its way.
        const int replies = repliesBefore + check + 1;
        // The reply crosses a real socket, so the wait for it is measured in real time, apart from
        // the world's clock, and gives up after ten seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (world.world.LogCount("data received using stream  :G#") < replies &&
               std::chrono::steady_clock::now() < deadline) {
            SocketCommunicationBase* table = SocketManager::Instance().GetGameSocket(GameManager::GameType::SixDice);
            // Frames run only when a line is ready to be read. Stepping while merely waiting would
            // move the world's clock on, bring the next check forward and spoil the ping count.
            if (table != nullptr && table->QueuedLineCount() > 0) {
                world.world.Step();
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        ASSERT_EQ(world.world.LogCount("data received using stream  :G#"), replies);
    }
    EXPECT_EQ(world.Game().GetGameState(), GameManager::GameState::InGame);
    EXPECT_EQ(world.world.LogCount("Request URL is    : G#") - before, 6);

    world.table.Server().GoSilent();
    world.table.Server().Ignore("G#");
    // The first silent check still sees the last reply; five misses follow.
    for (int check = 0; check < 6; ++check) {
        world.world.Advance(3.05);
    }
    EXPECT_EQ(world.Game().GetGameState(), GameManager::GameState::DisconnectedInGame);
    EXPECT_TRUE(world.world.LogContains("Pulse response not received . Disconnecting.."));
}
