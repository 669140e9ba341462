#include "tables/InBetweenProtocolFixture.h"

#include "core/PlayerPrefData.h"
#include "support/ScriptedTableServer.h"
#include "tables/GameServerRequest.h"
#include "tables/inbetween/InBetweenCard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST_F(InBetweenProtocolTest, RaiseWonWithTheJackpotThenAnOpponentsRaiseLost)
{
    JoinAndStart(1);
    EXPECT_EQ(Round().potAmount, 20000);
    EXPECT_EQ(InBetweenTestWorld::User().InChips(), 49000);

    Send("NxtAct#Ann");
    Send("UserCards#h3,h9:Ann:T9:Enable");
    EXPECT_EQ(t.State(), GameState::Start);
    EXPECT_TRUE(Round().isUserJackpotEnabled);
    EXPECT_TRUE(t.Shown("Canvas/Panel/JackpotSlider"));
    Send("HighlightPayout#1");
    EXPECT_FLOAT_EQ(Round().PayoutHighlightValue, 0.19f);

    // The side bet is allowed, so the raise may start at 0: half way is half the pot, in tenths.
    ASSERT_TRUE(t.Click("Footer/Right/Raise"));
    EXPECT_TRUE(t.Shown("Canvas/Panel/BetSlider"));
    t.Slide("BetSlider/BetSlider", 0.52f);
    t.Slide("JackpotSlider", 0.4f);
    EXPECT_EQ(t.Label("Canvas/Panel/JackpotSlider/Max/Text"), "50");
    ASSERT_TRUE(t.Click("Footer/Right/Draw"));
    Expect(R"(raise#Ann:T9:1:10000@20)");

    Send("raise#Ann:h5:10000:39000:30000:20:80:46");
    EXPECT_EQ(InBetweenTestWorld::User().InChips(), 39000);
    EXPECT_EQ(Seat("Ann").chips, 39000) << "rolled to the balance as the raise flies";
    EXPECT_EQ(Seat("Ann").cards[GameTablePlayerInfo::Middle], "h5");
    EXPECT_EQ(InBetweenTestWorld::User().Coins(), 80);
    EXPECT_EQ(Round().potAmount, 30000);
    EXPECT_FALSE(Round().isUserJackpotEnabled);
    // The acknowledgement waits 3.5 s for the third card to be shown.
    Expect(R"(raiseA#T9:1:h5)");

    Send("CU#1,Ann,RaiseAmount:40000,AtTable:79000,PrizePool:0,Rake:0,CS:0,CC:0,CW:0,CD:0@1,RaiseCoins:40,Coins:120,"
         "JokpotValue:FLUSH");
    EXPECT_EQ(t.State(), GameState::TurnOver);
    EXPECT_EQ(InBetweenTestWorld::User().InChips(), 79000);
    EXPECT_EQ(Round().winningPlayers, std::vector<std::string>{"Ann"});
    EXPECT_EQ(Round().chipsWon, 40000);
    EXPECT_EQ(Round().winningJackpotPlayer, "Ann");
    EXPECT_EQ(Round().coinsWon, 40);
    EXPECT_EQ(Round().jackpotValue, "FLUSH");
    EXPECT_EQ(InBetweenTestWorld::User().Coins(), 120);
    EXPECT_EQ(PlayerPrefData::GetStringValue(PlayerPrefData::GameWinInfo, ""), "win");
    t.world.Advance(0.2);
    EXPECT_TRUE(
t.Shown("TableWorldCanvas/Players/Ann/YouWon"));

    // Bob's turn: another player's turn start waits for him.
    Send("NxtAct#Bob");
    EXPECT_EQ(t.State(), GameState::WaitForTurn);
    Send("ActivePlayerCards#d2,s9:Bob:x:Disable");
    EXPECT_EQ(t.State(), GameState::WaitForTurn);
    EXPECT_EQ(Seat("Bob").cards[GameTablePlayerInfo::Left], "d2");
    EXPECT_FALSE(Seat("Bob").isJackpotEnable);
    Send("raise#Bob:c11:3000:6000:33000:0:5:45");
    EXPECT_EQ(Seat("Bob").chips, 6000);
    Send("CU#0,Bob,RaiseAmount:3000,AtTable:6000,PrizePool:33000,Rake:0,CS:0,CC:0,CW:0,CD:0@1,RaiseCoins:0,Coins:5,"
         "JokpotValue:FLUSH");
    EXPECT_TRUE(Round().winningPlayers.empty());
    EXPECT_EQ(Round().winningJackpotPlayer, "") << "no side bet, no jackpot";
    EXPECT_EQ(Seat("Bob").raiseChips, 3000);
    EXPECT_EQ(InBetweenTestWorld::User().InChips(), 79000);
    Send("ResultEnd#");
    EXPECT_EQ(t.State(), GameState::RoundEnd);
}

TEST_F(InBetweenProtocolTest, DropsByHandAndByTimerPushAndASimilarRank)
{
    JoinAndStart(1);
    // Ann drops by hand.
    Send("NxtAct#Ann");
    Send("UserCards#c2,c13:Ann:T9:Disable");
    EXPECT_FALSE(Round().isUserJackpotEnabled);
    EXPECT_FALSE(t.Shown("Canvas/Panel/JackpotSlider"));
    ASSERT_TRUE(t.Click("Footer/Right/Drop"));
    Expect(R"(Dr#G5@1)");
    Send("DR#Ann:49000");
    EXPECT_EQ(t.State(), GameState::TurnOver);
    EXPECT_EQ(Seat("Ann").chips, 49000);

    // Bob gets a similar rank: twice his raise is lost.
    Send("NxtAct#Bob");
    Send("ActivePlayerCards#d4,s9:Bob:x:Enable");
    EXPECT_TRUE(Seat("Bob").isJackpotEnable);
    Send("raise#Bob:h4:2000:7000:22000:0:5:44");
    Send("CU#0,Bob,RaiseAmount:2000,AtTable:5000,PrizePool:24000,Rake:0,CS:4000,CC:0,CW:0,CD:0");
    EXPECT_EQ(Round().extraBet, 2000);
    EXPECT_EQ(Seat("Bob").chips, 5000);
    t.world.Advance(0.2);
    EXPECT_TRUE(t.world.LogContains("Bob lost 2x bet amount as Bob got a similar rank card") ||
                t.Label("TableWorldCanvas/Table/DealerMsg/Text") == "Bob lost 2x bet amount as Bob got a similar rank card");
    Send("ResultEnd#");

    // Round 2: the turn timer runs out on Ann, then a push gives her ante back.
    Send("resultTime#17426:5");
    JoinAndStart(2);
    Send("NxtAct#Ann");
    Send("UserCards#h6,s10:Ann:T9:Enable");
    EXPECT_TRUE(Round().isUserJackpotEnabled) << "the side bet follows each turn's flag";
    Expect(R"(TDr#G5@2)");
    EXPECT_EQ(t.State(), GameState::WaitingForResponse);
    Send("DR#Ann:48000");
    Send("NxtAct#Ann");
    Send("UserCards#h7,s8:Ann:T9:Enable");
    const std::int64_t before = InBetweenTestWorld::User().InChips();
    Send("Push#1000");
    EXPECT_EQ(InBetweenTestWorld::User().InChips(), before + 1000);
    EXPECT_EQ(Round().chipsWon, 1000);
}

TEST_F(InBetweenProtocolTest, MalformedLinesAreDroppedAndTheTableGoesOn)
{
    JoinAndStart(1);
    Send("NxtAct#Ann");
    Send("UserCards#h3,h9:Ann:T9:Enable");
    Send("raise#Ann:h5:10000:39000"); // four fields of eight
    EXPECT_EQ(InBetweenTestWorld::User().InChips(), 49000);
    Send("HighlightPayout#256");
    Send("DR#Nobody:100");
    Send("CU#1,Ann,RaiseAmount:nan,AtTable:79000");
    EXPECT_EQ(t.State(), GameState::Start);
    Send("raise#Not enough chips to raise");
    EXPECT_FALSE(InBetweenTestWorld::Model()->cardsToDeal.has_value());
    EXPECT_EQ(InBetweenTestWorld::Data().serverMessage, "Not enough chips to raise");
    EXPECT_TRUE(InBetweenTestWorld::DialogShows("Not enough chips to raise"));
    Send("DR#Ann:49000");
    EXPECT_EQ(t.State(), GameState::TurnOver);
}

TEST_F(InBetweenProtocolTest, NumbersAtTheEndsOfTheirRangesSaturateInsteadOfWrapping)
{
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
    JoinAndStart(1);
    Send("NxtAct#Ann");
    Send("UserCards#h3,h9:Ann:T9:Enable");
    // The raise reply answers a raise of the user.
    InBetweenTestWorld::Controller()->raiseChips = 1000;
    GameServerRequest::SendToCurrentGame(ServerRequestBase::GameRequests::Raise);
    Expect(R"(raise#Ann:T9:1:1000@0)");
    struct Case {
        std::string line;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        // The seat shows the balance plus the raise still in flight.
        {"raise#Ann:h5:2147483647:9223372036854775807:30000:0:80:46",
         [&] {
             EXPECT_EQ(Seat("Ann").chips, top);
             EXPECT_EQ(InBetweenTestWorld::User().InChips(), top);
         }},
        // A won raise is taken off the seat until it has flown there; the side bet loses the raise.
        {"CU#1,Ann,RaiseAmount:2147483647,AtTable:-9223372036854775808,PrizePool:0,Rake:0,CS:-2147483648,CC:0,CW:0,"
         "CD:0",
         [&] {
             EXPECT_EQ(Seat("Ann").chips, bottom);
             EXPECT_EQ(Round().extraBet, std::numeric_limits<std::int32_t>::min());
         }},
        {"PotPrizeShare#Ann:-9223372036854775808@9223372036854775807", [&] { EXPECT_EQ(Seat("Ann").chips, bottom); }},
        {"Push#9223372036854775807", [&] { EXPECT_EQ(InBetweenTestWorld::User().InChips(), top); }},
        {"Push#9223372036854775807", [&] { EXPECT_EQ(InBetweenTestWorld::User().InChips(), top); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Send(c.line);
        c.check();
    }
}

// The slider's place between the ante and the pot is worked out from the pot the server sent; at the bottom
// of the 32-bit range that difference must not overflow (the sanitizer suite reports it if it does).
TEST_F(InBetweenProtocolTest, APotAtTheBottomOfItsRangeLeavesTheRaiseSliderInItsRange)
{
    JoinAndStart(1, "-2147483648");
    Send("NxtAct#Ann");
    Send("UserCards#c2,c13:Ann:T9:Disable");
    ASSERT_TRUE(t.Click("Footer/Right/Raise"));
    eng::Slider* slider = t.world.Find("Canvas/Panel/BetSlider/BetSlider")->GetComponent<eng::Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_GE(slider->Value(), 0.0f);
    EXPECT_LE(slider->Value(), 1.0f);
}

} // namespace

namespace {

TEST_F(InBetweenProtocolTest, LeavingBeforeTheRaiseIsAcknowledgedSendsNoAcknowledgement)
{
    JoinAndStart(1);
    Send("NxtAct#Ann");
    Send("UserCards#h3,h9:Ann:T9:Enable");
    InBetweenTestWorld::Controller()->raiseChips = 5000;
    GameServerRequest::SendToCurrentGame(ServerRequestBase::GameRequests::Raise);
    Expect(R"(raise#Ann:T9:1:5000@0)");
    Send("raise#Ann:h5:5000:44000:25000:0:100:46");
    // The user leaves at once: the delayed acknowledgement dies with the table.
    InBetweenTestWorld::View()->CloseSocketAndReturnToMainMenu();
    Expect(R"(close#.*)");
    for (int i = 0; i < 100; ++i) {
        t.world.Step();
    }
    EXPECT_EQ(table.Server().PendingLines(), 0u);
    EXPECT_EQ(InBetweenTestWorld::Controller(), nullptr);
}

} // namespace

namespace {

const std::string Footer = "Canvas/Panel/Footer/Right/BetAmountBG/Text";

// The amount "RAISE" shows is what Draw sends, in the short K form, at every turn start: a side-bet turn
// (minimum 0), then a turn without one (minimum the ante), the deal's flag arriving after the turn began.
TEST_F(InBetweenProtocolTest, TheFooterAmountIsWhatDrawSendsWhenTheDealsFlagArrivesAfterTheTurn)
{
    JoinAndStart(1);
    Send("NxtAct#Ann");
    Send("UserCards#h3,h9:Ann:T9:Enable");
    EXPECT_EQ(t.Label(Footer), "0");
    // The coin range is drawn as the side bet becomes possible, not at the first slide.
    EXPECT_EQ(t.Label("Canvas/Panel/JackpotSlider/Max/Text"), "50");
    EXPECT_EQ(t.Label("Canvas/Panel/JackpotSlider/Mid/Text"), "25");
    t.Slide("JackpotSlider", 0.4f);
    ASSERT_TRUE(t.Click("Footer/Right/Draw"));
    Expect(R"(raise#Ann:T9:1:0@20)");
    Send("raise#Ann:h5:0:49000:20000:20:80:46");
    Expect(R"(raiseA#T9:1:h5)");
    Send("CU#0,Ann,RaiseAmount:0,AtTable:49000,PrizePool:20000,Rake:0,CS:0,CC:0,CW:0,CD:0@0,RaiseCoins:20,Coins:80,"
         "JokpotValue:NA");

    Send("NxtAct#Ann");
    Send("UserCards#c2,c13:Ann:T9:Disable");
    EXPECT_EQ(t.Label(Footer), "1K");
    ASSERT_TRUE(t.Click("Footer/Right/Raise"));
    t.Slide("BetSlider/BetSlider", 0.5f);
    const std::string handle = t.Label("Canvas/Panel/BetSlider/BetSlider/Handle Slide Area/Handle/ValueText");
    ASSERT_TRUE(t.Click("Footer/Right/Raise"));
    EXPECT_EQ(t.Label(Footer), handle);
    EXPECT_EQ(t.Label(Footer), "10K");
    ASSERT_TRUE(t.Click("Footer/Right/Draw"));
    // 10,500 in the short K form.
    Expect(R"(raise#Ann:T9:1:10500@0)");
}

// A pot below 0 from the server counts as no pot: nothing to raise, so Draw without coins is refused and
// sends nothing (the next line the server reads is the drop).
TEST_F(InBetweenProtocolTest, ANegativePotGivesNoRaiseAndDrawWithoutCoinsSendsNothing)
{
    JoinAndStart(1, "-5000");
    Send("NxtAct#Ann");
    Send("UserCards#c2,c13:Ann:T9:Disable");
    EXPECT_EQ(t.Label(Footer), "0");
    ASSERT_TRUE(t.Click("Footer/Right/Draw"));
    EXPECT_TRUE(InBetweenTestWorld::DialogShows("Invalid!: Please place valid bet!"));
    ASSERT_TRUE(t.Click("Footer/Right/Drop"));
    Expect(R"(Dr#G5@1)");
}

// Once the user's raise or drop is sent, the end of the turn timer asks nothing more of the server, even
// when the server has not answered yet.
TEST_F(InBetweenProtocolTest, TheTurnTimersEndSendsNothingAfterARaiseOrADrop)
{
    for (const char* action : {"Footer/Right/Draw", "Footer/Right/Drop"}) {
        SCOPED_TRACE(action);
        JoinAndStart(std::string(action) == "Footer/Right/Draw" ? 1 : 2);
        Send("NxtAct#Ann");
        Send("UserCards#c2,c13:Ann:T9:Disable");
        ASSERT_TRUE(t.Click(action));
        Expect(std::string(action) == "Footer/Right/Draw" ? R"(raise#Ann:T9:1:1000@0)" : R"(Dr#G5@2)");
        t.world.Advance(9.0);
        Send("ResultEnd#");
    }
    // The next line the server reads after each turn is the next round's, not a timer drop.
    Send("resultTime#17426:5");
    Expect("NG#");
}

// A fast server names the active player's cards while the round-start deal is still in the air: that
// seat's deal is finished, and its two cards open for the turn.
TEST_F(InBetweenProtocolTest, ActivePlayerCardsDuringTheRoundStartDealOpenThatSeatsCards)
{
    JoinAndStart(1);
    Send("NxtAct#Bob");
    Send("ActivePlayerCards#d2,s9:Bob:x:Disable");
    t.world.Advance(2.0);
    InBetweenTableView* view = InBetweenTestWorld::View();
    ASSERT_NE(view, nullptr);
    for (const int position : {0, 2}) {
        InBetweenCard* card = view->CardOf("Bob", position);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->GetObject().ActiveInHierarchy()) << position;
        EXPECT_TRUE(card->IsFaceUp()) << position;
        EXPECT_EQ(card->Face(), position == 0 ? "Art/InbetweenCards/d2" : "Art/InbetweenCards/s9");
    }
}

} // namespace

namespace {

// A reply to a raise of the user counts once, for a raise he sent in this turn; any other is dropped.
struct RaiseReplyCase {
    const char* name;
    const char* action; // what the user pressed before the replies ("" for nothing)
    int replies;        // how many times the server sends the same reply
    bool acknowledged;  // the reply is acted on: one "raiseA#", the card, the chips
};

const RaiseReplyCase RaiseReplyCases[] = {
    {"OneReplyToADraw", "Footer/Right/Draw", 1, true},
    {"ARepeatedReplyCountsOnce", "Footer/Right/Draw", 2, true},
    {"AReplyAfterADropIsDropped", "Footer/Right/Drop", 1, false},
    {"AReplyBeforeAnyAnswerIsDropped", "", 1, false},
};

class InBetweenRaiseReplyTest : public InBetweenProtocolTest, public ::testing::WithParamInterface<RaiseReplyCase> {};

TEST_P(InBetweenRaiseReplyTest, AReplyIsActedOnOncePerRaiseSent)
{
    const RaiseReplyCase& c = GetParam();
    JoinAndStart(1);
    Send("NxtAct#Ann");
    Send("UserCards#c2,c13:Ann:T9:Disable");
    if (std::string(c.action) == "Footer/Right/Draw") {
        ASSERT_TRUE(t.Click(c.action));
        Expect(R"(raise#Ann:T9:1:1000@0)");
    } else if (*c.action != '\0') {
        ASSERT_TRUE(t.Click(c.action));
        Expect(R"(Dr#G5@1)");
    }
    for (int i = 0; i < c.replies; ++i) {
        Send("raise#Ann:d7:1000:48000:21000:0:100:45");
    }
    EXPECT_EQ(InBetweenTestWorld::User().InChips(), c.acknowledged ? 48000 : 49000);
    t.world.Advance(4.0);
    InBetweenCard* middle = InBetweenTestWorld::View()->CardOf("Ann", 1);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->GetObject().ActiveInHierarchy(), c.acknowledged);
    if (c.acknowledged) {
        Expect(R"(raiseA#T9:1:d7)");
    }
    EXPECT_EQ(c.replies - (c.acknowledged ? 1 : 0), t.world.LogCount("who has no raise waiting"));
    // The next line the server reads is the round's next: no second acknowledgement came before it.
    Send("ResultEnd#");
    Send("resultTime#17426:5");
    Send("Stime#tbID:T9,leftTime:5");
    Expect("NG#");
}

INSTANTIATE_TEST_SUITE_P(Orders, InBetweenRaiseReplyTest, ::testing::ValuesIn(RaiseReplyCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The round ends while the user's turn stands, before or after his answer: RAISE, DRAW, DROP and MAX go
// off, the turn timer stops, and nothing is sent for the ended turn.
struct TurnEndCase {
    const char* name;
    bool answered;       // DRAW was pressed before the round's end
    bool refreshed;      // the turn was named again by a refresh while its timer ran
    bool opponentLeaves; // a walk-over: the other player leaves, then the round ends
};

const TurnEndCase TurnEndCases[] = {
    {"BeforeTheAnswer", false, false, false},
    {"AfterTheAnswer", true, false, false},
    {"AfterARefreshWithTheTimerRunning", false, true, false},
    {"AWalkOverBeforeTheAnswer", false, false, true},
    {"AWalkOverAfterTheAnswer", true, false, true},
};

class InBetweenRoundEndTest : public InBetweenProtocolTest, public ::testing::WithParamInterface<TurnEndCase> {};

TEST_P(InBetweenRoundEndTest, TheRoundsEndEndsTheUsersTurn)
{
    const TurnEndCase& c = GetParam();
    JoinAndStart(1);
    Send("NxtAct#Ann");
    Send("UserCards#c2,c13:Ann:T9:Disable");
    if (c.refreshed) {
        t.world.Advance(3.0);
        Send("Refresh#gid:G5-rdNum:1~pos:1,plN:Ann,ch:49000,co:100,ps:p,picId:3,lv:4,lg:Gold$"
             "pos:2,plN:Bob,ch:9000,co:5,ps:p,picId:5,lv:2,lg:Bronze~actUsr:Ann,time:5,prize:20000");
    }
    if (c.answered) {
        ASSERT_TRUE(t.Click("Footer/Right/Draw"));
        Expect(R"(raise#Ann:T9:1:1000@0)");
    }
    if (c.opponentLeaves) {
        Send("SeatCancel#Bob");
    }
    Send("ResultEnd#");
    Send("resultTime#17426:17");
    Send("Stime#tbID:T9,leftTime:17");
    for (const char* button : {"Footer/Right/Raise", "Footer/Right/Draw", "Footer/Right/Drop", "Footer/Right/MaxBet"}) {
        EXPECT_FALSE(t.Click(button)) << button;
    }
    t.world.Advance(10.0);
    EXPECT_EQ(table.Server().NextLine(std::chrono::milliseconds(300)), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Orders, InBetweenRoundEndTest, ::testing::ValuesIn(TurnEndCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The server refuses the user's raise: its text is shown and the turn is his again for the time it has left,
// to draw another raise or drop. A refusal that answers no raise of his (after a drop) gives nothing back.
TEST_F(InBetweenProtocolTest, ARefusedRaiseShowsWhyAndGivesTheTurnBack)
{
    const auto dialogWith = [](const std::string& text) {
        const PopupQueueManager* popups = PopupQueueManager::Existing();
        return popups != nullptr && std::ranges::any_of(popups->Dialogs(), [&text](const PopupWindow* window) {
                   return window->message == text;
               });
    };
    JoinAndStart(1);
    Send("NxtAct#Ann");
    Send("UserCards#c2,c13:Ann:T9:Disable");
    ASSERT_TRUE(t.Click("Footer/Right/Draw"));
    Expect(R"(raise#Ann:T9:1:1000@0)");
    Send("raise#Bet not accepted");
    EXPECT_TRUE(dialogWith("Bet not accepted"));
    ASSERT_TRUE(t.Click("Footer/Right/Draw"));
    Expect(R"(raise#Ann:T9:1:1000@0)");
    Send("raise#Ann:d7:1000:48000:21000:0:100:45");
    Expect(R"(raiseA#T9:1:d7)");
    Send("ResultEnd#");
    Send("resultTime#17426:5");

    JoinAndStart(2);
    Send("NxtAct#Ann");
    Send("UserCards#c3,c12:Ann:T9:Disable");
    ASSERT_TRUE(t.Click("Footer/Right/Drop"));
    Expect(R"(Dr#G5@2)");
    Send("raise#Bet not accepted");
    for (const char* button : {"Footer/Right/Raise", "Footer/Right/Draw", "Footer/Right/Drop"}) {
        EXPECT_FALSE(t.Click(button)) << button;
    }
}

// A side bet of coins alone has no chips to fly: its Middle card is dealt and opened when the reply comes.
TEST_F(InBetweenProtocolTest, ACoinsOnlySideBetShowsItsMiddleCard)
{
    JoinAndStart(1);
    Send("NxtAct#Ann");
    Send("UserCards#h3,h9:Ann:T9:Enable");
    t.Slide("JackpotSlider", 0.5f);
    ASSERT_TRUE(t.Click("Footer/Right/Draw"));
    Expect(R"(raise#Ann:T9:1:0@25)");
    Send("raise#Ann:h5:0:49000:20000:25:75:46");
    t.world.Advance(1.5);
    InBetweenCard* middle = InBetweenTestWorld::View()->CardOf("Ann", 1);
    ASSERT_NE(middle, nullptr);
    EXPECT_TRUE(middle->GetObject().ActiveInHierarchy());
    EXPECT_TRUE(middle->IsFaceUp());
    EXPECT_EQ(middle->Face(), "Art/InbetweenCards/h5");
    Expect(R"(raiseA#T9:1:h5)");
}

} // namespace

namespace {

// A jackpot is paid in coins from the jackpot: the chips in the pot stay as they were.
TEST_F(InBetweenProtocolTest, AJackpotsCoinsLeaveTheChipsPotAsItWas)
{
    const std::string pot = "TableWorldCanvas/Table/PotAmountBG/PotAmount";
    JoinAndStart(1, "12000.0");
    Send("NxtAct#Ann");
    Send("UserCards#h4,h6:Ann:T9:Enable");
    t.Slide("JackpotSlider", 0.5f);
    ASSERT_TRUE(t.Click("Footer/Right/Draw"));
    Expect(R"(raise#Ann:T9:1:0@25)");
    Send("raise#Ann:h5:0:49000:14000:25:75:46");
    Expect(R"(raiseA#T9:1:h5)");
    // The pot of 12K and the two boots: the boots' flights count the label on for as many frames as the lines
    // took to arrive, so it is read once they landed.
    t.world.Advance(2.0);
    EXPECT_EQ(t.Label(pot), "14K");
    Send("CU#0,Ann,RaiseAmount:0,AtTable:49000,PrizePool:14000,Rake:0,CS:0,CC:0,CW:0,CD:0@1,RaiseCoins:125,"
         "Coins:200,JokpotValue:STRAIGHT FLUSH");
    ASSERT_TRUE(t.AdvanceUntil([&] { return t.Shown("WinPopupCanvas/JackpotWin"); }, 6.0));
    t.world.Advance(4.0);
    EXPECT_FALSE(t.Shown("WinPopupCanvas/JackpotWin"));
    EXPECT_EQ(t.Label(pot), "14K");
    EXPECT_EQ(InBetweenTestWorld::User().Coins(), 200);
}

} // namespace
