/*
 * Checks what single wire lines do to a Dice Poker table, with no server in between. The fixture
 * loads the scene, starts recording events and seats Ann (the user), Bob and Cara; each test then
 * passes lines through Feed and compares the model, the controller, the labels and the recorded
 * events. State builds up from line to line within a test, so the order of the lines matters and
 * many expected values come from an earlier line. Refused lines matter as much as accepted ones:
 * they raise no word event, but may leave behind what they stored before failing.
 */
#include "tables/DicePokerTestWorld.h"

#include "net/WireGrammar.h"
#include "tables/dicepoker/DicePokerServerResponse.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

namespace {

using GameState = MiniGameManager::GameState;
using Events = CustomEventManager::CustomEvents;

// The Dice Poker interpreter on the real table scene: lines handed to it directly, the round model, the
// controller and the screen read back, and the game events it raises written down.
class DicePokerInterpreterTest : public ::testing::Test {
protected:
    DicePokerInterpreterTest()
    {
        t.game->CurrentGameType(GameManager::GameType::DicePoker);
        // EXPECT, because a fatal ASSERT can't be used in a constructor; a failed load is reported
        // and the set-up goes on.
        EXPECT_TRUE(t.world.LoadScene("DicePoker"));
        t.world.Step();
        CustomEventManager& events = CustomEventManager::Instance();
        // The listeners capture this fixture, so the destructor has to take them off again.
        events.AddListener(Events::ResponseReceivedFromGame, Listener("words", [this](const CustomEventManager::Args& args) {
            words.push_back(std::any_cast<std::string>(args.at(0)));
        }));
        events.AddListener(Events::OnMiniGameStateChanged, Listener("states", [this](const CustomEventManager::Args& args) {
            states.push_back(std::any_cast<GameState>(args.at(0)));
        }));
        Feed("gameInitA#tbid:T7,gid:G1,gTime:30");
        Feed("Seats#pos:1,plN:Ann,ch:50000,co:5,ps:p,gd:f,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:10000,co:1,ps:p,gd:m,"
             "picId:5,lv:2,lg:Bronze$pos:3,plN:Cara,ch:20000,co:1,ps:p,gd:f,picId:6,lv:2,lg:Bronze");
        t.world.Step();
        // Drops the words of the two seating lines, so a test sees only its own. The states are
        // not cleared; counts of them run from the constructor on.
        words.clear();
    }
    ~DicePokerInterpreterTest() override
    {
        // Owner and key are enough to find the listener, so the function is null here. This must
        // happen in the destructor's body: the two vectors are destroyed before the world, and an
        // event raised during its teardown would write into a dead one.
        CustomEventManager::Instance().RemoveListener(Events::ResponseReceivedFromGame, Listener("words", nullptr));
        CustomEventManager::Instance().RemoveListener(Events::OnMiniGameStateChanged, Listener("states", nullptr));
    }
    CustomEventManager::Listener Listener(const char* key, std::function<void(const CustomEventManager::Args&)> f)
    {
        return CustomEventManager::Listener(this, key, std::move(f));
    }
    // True when the line was interpreted; a failing line is dropped as the connection drops it.
    bool Feed(const std::string& line)
    {
        // Only the grammar's own error counts as a refusal; any other exception leaves Feed and
        // fails the test.
        try {
            interpreter.ProcessResponse(line);
            return true;
        } catch (const WireGrammar::Error&) {
            return false;
        }
    }
    DicePokerGameData& Model() { return *DicePokerTestWorld::Model(); }
    DicePokerController& Controller() { return *DicePokerTestWorld::Controller(); }
    int Count(GameState state) const { return static_cast<int>(std::count(states.begin(), states.end(), state)); }

    // Declared first, so the world exists before the interpreter is made and is destroyed after
    // it.
    DicePokerTestWorld t;
    DicePokerServerResponse interpreter;
    std::vector<std::string> words;
    std::vector<GameState> states;
};

TEST_F(DicePokerInterpreterTest, TurnParametersSetTheOfferTheBoundsAndTheTurn)
{
    struct Case {
        const char* line;
        bool interpreted;
        bool isShow;
        bool enabled;
        const char* caption;
    };
    // The rows share one controller. A show field selects SHOW whatever its value, but only
    // "enable" enables the button: "maybe" gives SHOW, disabled. With both fields present, show
    // wins. The last three rows are refused, for a bound that is no number, a missing max and a
    // Start without its bounds, and so expect what the fourth row left.
    const Case cases[] = {
        {"NxtAct#pn:Bob,min:100,max:200", true, false, false, "SIDE SHOW"},
        {"NxtAct#pn:Cara,min:100,max:200,show:maybe", true, true, false, "SHOW"},
        {"NxtAct#pn:Bob,min:100,max:200,sideshow:enable", true, false, true, "SIDE SHOW"},
        {"NxtAct#pn:Cara,min:150,max:300,show:enable,sideshow:enable", true, true, true, "SHOW"},
        {"NxtAct#pn:Bob,min:x,max:200,show:enable", false, true, true, "SHOW"},
        {"NxtAct#pn:Bob,min:100", false, true, true, "SHOW"},
        {"Start#gid:G1-rdNum:2~pos:1,plN:Ann,ch:1,ps:p~actUsr:Bob,prize:0.0", false, true, true, "SHOW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        words.clear();
        EXPECT_EQ(Feed(c.line), c.interpreted);
        // The word event comes exactly once for an accepted line and not at all for a refused one.
        EXPECT_EQ(words.size(), c.interpreted ? 1u : 0u);
        EXPECT_EQ(Controller().IsShow(), c.isShow);
        EXPECT_EQ(Controller().isShowButtonEnabled, c.enabled);
        EXPECT_EQ(t.Label("Panel/Show/Text"), c.caption);
    }
    // Both bounds are the fourth row's. The refused "min:100" after it carried a readable minimum,
    // yet 150 stands, so neither bound is stored unless both can be read.
    EXPECT_EQ(Controller().minBet, 150);
    EXPECT_EQ(Controller().maxBet, 300);
    // Turns of other players only: never a Start event; the interpreter's turn and the screen's "NxtAct"
    // step each make one WaitForTurn.
    EXPECT_EQ(Count(GameState::WaitForTurn), 8);
    // The 8 above is four accepted rows times two; the refused rows add nothing, not even the
    // Start line that names Bob.
    EXPECT_EQ(Count(GameState::Start), 0);
    EXPECT_FALSE(t.Interactable("Panel/Bet"));
}

TEST_F(DicePokerInterpreterTest, TheUsersTurnTwiceInARowChangesNothingTheSecondTime)
{
    ASSERT_TRUE(Feed("NxtAct#pn:Ann,min:100,max:400,show:enable"));
    EXPECT_EQ(Count(GameState::Start), 1);
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), "100");
    // One press goes from the minimum 100 to the maximum 400, where the plus button goes dead;
    // minus leads back to 100.
    ASSERT_TRUE(t.Click("Panel/BetBG/BetPlus"));
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), "400");
    EXPECT_FALSE(t.Interactable("Panel/BetBG/BetPlus"));
    ASSERT_TRUE(t.Click("Panel/BetBG/BetMinus"));
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), "100");
    // The amount is moved off its minimum first, so that a repeated turn which reset it to 100
    // would show.
    ASSERT_TRUE(t.Click("Panel/BetBG/BetPlus"));
    ASSERT_TRUE(Feed("NxtAct#pn:Ann,min:100,max:400,show:enable"));
    EXPECT_EQ(Count(GameState::Start), 1);
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), "400");
    // The user folds and the server moves on to Bob, then Cara: the turn timer moves on to each, and the
    // user's standing turn does not swallow Bob's.
    ASSERT_TRUE(t.Click("Panel/Fold"));
    ASSERT_TRUE(Feed("NxtAct#pn:Bob,min:100,max:400"));
    EXPECT_EQ(t.State(), GameState::WaitForTurn);
    EXPECT_TRUE(t.Shown("Players/Bob/TimerBG"));
    ASSERT_TRUE(Feed("NxtAct#pn:Cara,min:100,max:400"));
    // Two each for Bob and Cara; the user's own turns and the fold add none.
    EXPECT_EQ(Count(GameState::WaitForTurn), 4);
    EXPECT_TRUE(t.Shown("Players/Cara/TimerBG"));
    // The timer of a seat is hidden only by that player's raise.
    EXPECT_TRUE(t.Shown("Players/Bob/TimerBG"));
    ASSERT_TRUE(Feed("raise#pn:Cara,br:100,chips:19900,pa:300"));
    EXPECT_FALSE(t.Shown("Players/Cara/TimerBG"));
    EXPECT_TRUE(t.Shown("Players/Bob/TimerBG"));
}

TEST_F(DicePokerInterpreterTest, BetsWinnersCutCardsAndSideShowsInTheModel)
{
    // A bet naming the user in another letter case finds the seat but leaves the user's table chips.
    t.User().InChips(50000);
    ASSERT_TRUE(Feed("showraise#pn:ann,br:300,chips:49700,pa:900"));
    EXPECT_EQ(Model().GetTablePlayerInfo("Ann")->chips, 49700);
    EXPECT_EQ(t.User().InChips(), 50000);
    EXPECT_EQ(Controller().raiseChips, 300);
    EXPECT_FALSE(Feed("raise#pn:Zed,br:100,chips:1,pa:1000")); // nobody of that name is seated
    // Zed's line carried pa:1000, but the pot keeps the 900 of the bet before: an unknown name
    // stops the line before the pot is stored.
    EXPECT_EQ(Controller().potAmount, 900);

    // The cut: names not seated are ignored, a seat named twice takes its first card.
    ASSERT_TRUE(Feed("CFS#Zed:h1,Bob:s2,Bob:s3,,Cara:d13@Cara"));
    // The empty item between the two commas is skipped without refusing the line.
    EXPECT_EQ(Model().GetTablePlayerInfo("Bob")->cfsCard, "s2");
    EXPECT_EQ(Model().GetTablePlayerInfo("Cara")->cfsCard, "d13");
    // The name after the @ becomes the active user.
    EXPECT_EQ(GameModelFactory::Instance().gameData.activeUserName, "Cara");

    // A side show between two others stores only its winner.
    ASSERT_TRUE(Feed("sideshowWinner#pn:Bob@x:1@pn:Bob~uc:1,2,3,4,5$pn:Cara~uc:6,6,6,6,6"));
    EXPECT_EQ(Model().sideShowWinner, "Bob");
    EXPECT_TRUE(Model().GetTablePlayerInfo("Bob")->dpRandomDiceNumbers.empty());
    // With the user in the pair the dice are read too, and the 0 among Ann's gets the line
    // refused.
    EXPECT_FALSE(Feed("sideshowWinner#pn:Ann@x:1@pn:Ann~uc:1,2,3,4,0$pn:Bob~uc:1,2,3,4,5"));

    // A walk-over: the whole item 1 wins; the user's table chips come from "AtTable" winner or not.
    ASSERT_TRUE(Feed("CU#x:1,Bob,RaiseAmount:500,AtTable:7777"));
    // Items count from 0, so item 1 is the bare "Bob". The 7777 goes to Ann's table chips although
    // Bob won.
    EXPECT_EQ(Model().wonUserName, (std::vector<std::string>{"Bob"}));
    EXPECT_EQ(Model().wonChips, (std::vector<std::int32_t>{500}));
    EXPECT_EQ(Model().suit, "Opponent Left");
    EXPECT_EQ(t.User().InChips(), 7777);
    EXPECT_TRUE(t.Shown("Players/Bob/WinnerImage"));

    // Two winners: both marks, both payouts, the pot emptied.
    ASSERT_TRUE(Feed("ResultEnd#"));
    ASSERT_TRUE(Feed("dpWinner#Ann:100,Cara:200,"));
    // Only the two new winners are listed, with Bob and his 500 gone; the comma at the end adds no
    // third, empty one.
    EXPECT_EQ(Model().wonUserName, (std::vector<std::string>{"Ann", "Cara"}));
    EXPECT_EQ(Model().wonChips, (std::vector<std::int32_t>{100, 200}));
    EXPECT_TRUE(Model().randomNumbers.empty());
    EXPECT_TRUE(t.Shown("Players/Ann/WinnerImage"));
    EXPECT_TRUE(t.Shown("Players/Cara/WinnerImage"));
    t.world.Step(2);
    EXPECT_EQ(Controller().potAmount, 0);
    EXPECT_EQ(t.Label("Pot/PotAmount"), "0");
}

TEST_F(DicePokerInterpreterTest, AFailingLineKeepsWhatItSetBeforeItsBadField)
{
    // A marker value that the lines below don't carry, so an overwritten minimum would show.
    Controller().minBet = 7;
    EXPECT_FALSE(Feed("UserCards#uc:1,2,3,4,5@pn:Bob@x:0@min:abc@max:400"));
    EXPECT_EQ(Model().randomNumbers, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(GameModelFactory::Instance().gameData.activeUserName, "Bob");
    EXPECT_EQ(Controller().minBet, 7);
    EXPECT_FALSE(Feed("UserCards#uc:6,6,6,6,6@pn:Cara@x:0@min:100")); // four items: nothing is taken
    EXPECT_EQ(Model().randomNumbers, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));

    // The fields are stored in turn: br gives 250, then "lots" fails, so the chips stay at the
    // 10000 Bob was seated with and the turn isn't ended.
    EXPECT_FALSE(Feed("raise#pn:Bob,br:250,chips:lots,pa:900"));
    EXPECT_EQ(Model().GetTablePlayerInfo("Bob")->raiseChips, 250);
    EXPECT_EQ(Model().GetTablePlayerInfo("Bob")->chips, 10000);
    EXPECT_NE(t.State(), GameState::TurnOver);

    // The name is stored before the missing status is noticed.
    EXPECT_FALSE(Feed("PlayerStatus#pn:Cara"));
    EXPECT_EQ(Model().seenPlayerName, "Cara");
    // None of the four refused lines raised its word, even though three of them changed the model.
    EXPECT_TRUE(words.empty());
}

TEST_F(DicePokerInterpreterTest, SideShowDialogsByWhoIsAsked)
{
    PopupQueueManager& popups = *PopupQueueManager::Existing();
    // Ann neither asks nor is asked, so this word raises no dialog; the same pair is announced to
    // her by oppSideShowReq below.
    ASSERT_TRUE(Feed("sideshowReq#pn:Bob,opp:Cara"));
    EXPECT_TRUE(popups.Dialogs().empty());
    ASSERT_TRUE(Feed("sideshowReq#pn:Ann,opp:Bob"));
    ASSERT_EQ(popups.Dialogs().size(), 1u);
    EXPECT_EQ(popups.Dialogs().back()->message, "Side show request has been sent");
    EXPECT_EQ(popups.Dialogs().back()->buttonName1, "OK");
    // Nothing closes the earlier dialogs, so they add up to 1, 2 and 3, and back() is the newest.
    // The size is asserted first because back() on an empty list is undefined.
    ASSERT_TRUE(Feed("sideshowReq#pn:Cara,opp:Ann"));
    ASSERT_EQ(popups.Dialogs().size(), 2u);
    EXPECT_EQ(popups.Dialogs().back()->title, "Side Show");
    EXPECT_EQ(popups.Dialogs().back()->message, "Cara requesting a side show");
    EXPECT_EQ(popups.Dialogs().back()->autoHideDelay, DicePokerTableView::SideShowAnswerSeconds);
    ASSERT_TRUE(Feed("oppSideShowReq#reqpn:Bob,opppn:Cara"));
    ASSERT_EQ(popups.Dialogs().size(), 3u);
    EXPECT_EQ(popups.Dialogs().back()->message, "Bob is requesting a side show to Cara");
    EXPECT_EQ(popups.Dialogs().back()->buttonName1, "");
}

TEST_F(DicePokerInterpreterTest, GiftsWithoutTheirFullFormEndAfterTheCommonHandlingAndOtherWordsOnlyRaiseTheEvent)
{
    EXPECT_FALSE(Feed("GIFT#Bob:Ann"));
    EXPECT_FALSE(Feed("GFTALL#NoChips"));
    EXPECT_FALSE(Feed("GftAtpAck#Bob"));
    EXPECT_TRUE(words.empty());
    // The text after the # isn't checked here, and a word the game doesn't know is accepted as
    // well; the event carries just the part before the #.
    EXPECT_TRUE(Feed("NGC#whatever"));
    EXPECT_TRUE(Feed("SomethingNew#1"));
    EXPECT_EQ(words, (std::vector<std::string>{"NGC", "SomethingNew"}));
    EXPECT_TRUE(Feed("PlayerStatus#pn:Bob,st:Seen"));
    EXPECT_EQ(t.Label("Players/Bob/SeenBG/Seen"), "Seen");
    // Stime names no player, yet it turns Bob's mark from "Seen" back to "Blind".
    ASSERT_TRUE(Feed("Stime#tbID:T7,leftTime:5"));
    EXPECT_EQ(t.Label("Players/Bob/SeenBG/Seen"), "Blind");
}

} // namespace
