/*
 * Checks the requests and server messages that the tables have in common, in both directions.
 * Request tests fill the user and game data and compare the formatted line. Message tests either
 * pass a line straight to the response object or send it through the table's scripted server, and
 * then read the seat records, user details, controller and shared game data that it changed.
 * Fields are applied from left to right, so a line that fails part of the way leaves its earlier
 * fields in effect.
 */
#include "tables/TableTestWorld.h"

#include "net/WireGrammar.h"

#include <gtest/gtest.h>

using GameRequests = ServerRequestBase::GameRequests;
using GameState = MiniGameManager::GameState;
using Events = CustomEventManager::CustomEvents;
using Status = GameTablePlayerInfo::PlayerStatus;

namespace {

class TableCommonMessagesTest : public ::testing::Test {
protected:
    // Seat messages write to the seat list of the current game type, so the type is set before any
    // line is interpreted.
    TableCommonMessagesTest() { world.Game().CurrentGameType(GameManager::GameType::SixDice); }
    // Skips the connection, so an exception from the parser reaches the test itself.
    void Interpret(const std::string& line) { response.ProcessResponse(line); }
    GameData& Data() { return GameModelFactory::Instance().gameData; }

    TableTestWorld world;
    FixtureTableResponse response;
};

} // namespace

TEST_F(TableCommonMessagesTest, RequestLines)
{
    FixtureTableRequest request;
    UserDetails& user = world.User();
    user.gameDefId = "1001";
    user.gameId = "9170";
    user.tableId = "77";
    user.dealerID = 3;
    // An empty optional means that nothing is to be sent, which is different from an empty line.
    struct Case {
        GameServerRequest::Args args;
        std::optional<std::string> line;
    };
    const std::vector<Case> cases = {
        {{GameRequests::SendPreStart}, "PS#"},
        {{GameRequests::NewGame}, "NG#"},
        {{GameRequests::PingSocket}, "G#"},
        {{GameRequests::ReGameInit}, "ReGameInit#sid:sessionsecret42,tbid:77,gid:9170,user:Ann,gdid:1001"},
        {{GameRequests::LeaveGame}, "close#9170"},
        {{GameRequests::ChangeDealer}, "changeDealer#3"},
        // A line break in the chat text cannot start a second command.
        {{GameRequests::Chat, std::string("hi:all\r\nclose#1")}, "chat#hi:all  close#1"},
        // No gift chosen: nothing to send.
        {{GameRequests::GiftToAll}, std::nullopt},
        {{GameRequests::RollDice}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(request.FormatCommonRequest(c.args), c.line);
    }
    // Gift id 5 at a price of 250 becomes "Ann:5:250", with the user as sender. Only TableGift
    // also names the receiver, between the sender and the id.
    Data().sendGiftModel = GiftModel(5, "Rose", 250, 0, false);
    Data().giftReciever = "Bob";
    EXPECT_EQ(request.FormatCommonRequest({GameRequests::GiftToAll}), "GiftToAll#Ann:5:250");
    EXPECT_EQ(request.FormatCommonRequest({GameRequests::GiftToAtp}), "GiftToATP#Ann:5:250");
    EXPECT_EQ(request.FormatCommonRequest({GameRequests::TableGift}), "TableGift#Ann:Bob:5:250");
    // Once set, leaveGameId takes the place of the user's own game id, 9170, which the earlier
    // LeaveGame case produced.
    request.leaveGameId = "4242";
    EXPECT_EQ(request.FormatCommonRequest({GameRequests::LeaveGame}), "close#4242");
}

TEST_F(TableCommonMessagesTest, StartFillsTheSeatsAndThePot)
{
    world.Join();
    // "~" separates the sections and "$$" the seats. Both players arrive with the status W and are
    // Playing afterwards, because the round has started.
    world.SendAndDeliver("Start#gid:9170-rdNum:1~pos:0,plN:Ann,ch:5000,ps:W$$pos:1,plN:Bob,ch:700,ps:W~actUsr:Bob,prize:2000.0");
    EXPECT_EQ(world.User().roundNumber, 1);
    ASSERT_EQ(world.seats.GetTablePlayersCount(), 2);
    EXPECT_EQ(world.seats.gameTablePlayers[0].GetPlayerStatus(), Status::Playing);
    EXPECT_EQ(world.seats.gameTablePlayers[1].GetPlayerStatus(), Status::Playing);
    EXPECT_EQ(world.Controller()->potAmount, 2000);
    EXPECT_EQ(Data().activeUserName, "Bob");

    // The amount after "@" becomes the ante. Ann's record reads 6000, her 4000 plus that 2000,
    // while her own balance stays at 4000. Her second entry, 1, changes neither.
    world.SendAndDeliver("FinalAmount#Bob:900,Ann:4000,Ann:1@2000.0");
    EXPECT_EQ(Data().ante, 2000);
    EXPECT_EQ(world.seats.gameTablePlayers[0].chips, 6000);
    EXPECT_EQ(world.User().InChips(), 4000);
    EXPECT_EQ(world.seats.gameTablePlayers[1].chips, 900);
    EXPECT_EQ(world.View()->antesCollected, 1);

    // The name is matched without regard to case, and the fraction is cut off, not rounded: 1234.9
    // gives 1234.
    world.SendAndDeliver("cupd#bob:1234.9");
    EXPECT_EQ(world.seats.gameTablePlayers[1].chips, 1234);
    world.SendAndDeliver("ResultEnd#");
    EXPECT_EQ(world.Controller()->GetGameState(), GameState::RoundEnd);
    // The end of the round also clears the active player, who was Bob since the Start line.
    EXPECT_EQ(Data().activeUserName, "");
}

TEST_F(TableCommonMessagesTest, FailingFieldsEndTheLineAndKeepWhatWasSet)
{
    // The table id is stored before the rest of the line turns out to be missing, so 55 remains
    // after the exception.
    EXPECT_THROW(Interpret("Stime#tbID:55"), WireGrammar::Error);
    EXPECT_EQ(world.User().tableId, "55");
    // The game id comes first and is kept; the round number "x" is what stops the line.
    EXPECT_THROW(Interpret("Start#gid:9170-rdNum:x~plN:Ann~prize:1"), WireGrammar::Error);
    EXPECT_EQ(world.User().gameId, "9170");
    // The same line with a number in fourth place is accepted next, so "xyz" alone causes the
    // failure. That field is the chip balance, where 700.5 becomes 700, and the fifth is the
    // coins.
    EXPECT_THROW(Interpret("uc#a:1,b:2,c:3,d:xyz,e:4"), WireGrammar::Error);
    EXPECT_NO_THROW(Interpret("uc#a:1,b:2,c:3,d:700.5,e:4"));
    EXPECT_EQ(world.User().InChips(), 700);
    EXPECT_EQ(world.User().Coins(), 4);
    // Without the game's round model the seat messages have nothing to write to.
    GameModelFactory::Instance().gameData.RecordSeatList(GameManager::GameType::SixDice, nullptr);
    EXPECT_THROW(Interpret("Seats#plN:Ann"), WireGrammar::Error);
}

TEST_F(TableCommonMessagesTest, GiftsAndLowBalance)
{
    // Only gift 5 is known, which makes the id 9 used below an unknown one.
    Data().gifts = {GiftModel(5, "Rose", 250, 0, false)};
    // A NoChips answer is not a gift, so no sender may be recorded from it.
    Interpret("GIFT#NoChips:Ann:5");
    EXPECT_EQ(Data().giftSender, "");
    // The sender is recorded even though gift 9 is not in the list; the gift model then stays
    // empty.
    Interpret("GFTALL#Bob:9");
    EXPECT_EQ(Data().giftSender, "Bob");
    EXPECT_FALSE(Data().sendGiftModel.has_value());
    // Id 5 is found in the list, so this time the model is filled in.
    Interpret("GIFT#Cid:Ann:5");
    EXPECT_EQ(Data().giftReciever, "Ann");
    ASSERT_TRUE(Data().sendGiftModel.has_value());
    EXPECT_EQ(Data().sendGiftModel->id, 5);
    Interpret("GiftToAll#ok");
    Interpret("TableGift#ok");
    // Covers every line interpreted above, so none of them may queue a different dialog.
    const auto dialogs = world.Dialogs();
    ASSERT_EQ(dialogs.size(), 1u); // the same dialog twice is queued once
    EXPECT_EQ(dialogs[0].title, "LOW BALANCE");
    EXPECT_EQ(dialogs[0].message, "Low balance to send gifts");
}

TEST_F(TableCommonMessagesTest, SeatCancelReferenceAndLogout)
{
    std::vector<std::string> kicked;
    std::vector<std::string> left;
    auto& events = CustomEventManager::Instance();
    // The any_cast throws unless the event carries exactly a std::string, so the payload's type is
    // checked along with its text.
    events.AddListener(Events::KickedFromGame, CustomEventManager::Listener(this, "k", [&](const auto& args) {
                           kicked.push_back(std::any_cast<std::string>(args[0]));
                       }));
    events.AddListener(Events::OnPlayerLeft, CustomEventManager::Listener(this, "l", [&](const auto& args) {
                           left.push_back(std::any_cast<std::string>(args[0]));
                       }));
    // Ann is the user, so her cancelled seat raises KickedFromGame with the whole text, reason
    // included. Bob's raises OnPlayerLeft instead, and neither line triggers both events.
    Interpret("SeatCancel#Ann:idle");
    Interpret("SeatCancel#Bob");
    EXPECT_EQ(kicked, std::vector<std::string>{"Ann:idle"});
    EXPECT_EQ(left, std::vector<std::string>{"Bob"});

    Interpret("RF#first");
    EXPECT_EQ(world.Game().refrenceMsg, "first");
    // Ends the session: the id is replaced by "NA" and the game state becomes SessionExpired.
    Interpret("Logout#");
    EXPECT_EQ(world.User().sessionId, "NA");
    EXPECT_EQ(world.Game().GetGameState(), GameManager::GameState::SessionExpired);
    // A reference message that comes after the logout no longer replaces the stored one.
    Interpret("RF#second");
    EXPECT_EQ(world.Game().refrenceMsg, "first");
}
