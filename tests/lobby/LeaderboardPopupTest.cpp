/*
 * Feeds server lines to the leaderboard and prize popups over the test socket and reads back
 * labels, sprites and visibility; the last two tests check the countdown text and the payload
 * parser without a scene. Open loads the lobby, shows the board and reads off the three requests
 * this causes, so that the next Request in a test belongs to the test's own step. After that a
 * test plays both sides: Answer is the server, Press and Click are the player. The prize tests
 * load the lobby without Open, because their popup comes up from the server's line alone.
 */
#include "LeaderboardTestWorld.h"

#include "core/WaitingLine.h"
#include "lobby/LeaderboardPayload.h"
#include "lobby/LeaderboardUI.h"

#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Screens = ScreenManager::UIScreens;

// The paths end in a slash so that a child's name can be put straight behind them. They are built
// in the order they are written, so Live and Completed have to stand before the row paths made
// from them.
const std::string Live = std::string(LeaderboardTestWorld::Board) + "DataLive/";
const std::string Completed = std::string(LeaderboardTestWorld::Board) + "DataCompleted/";
const std::string LiveRows = Live + "Scroll View/Viewport/Content/";
const std::string CompletedRows = Completed + "Scroll View/Viewport/Content/";
const std::string Tabs = std::string(LeaderboardTestWorld::Board) + "Tabs/";
const std::string Handle = std::string(LeaderboardTestWorld::Board) + "LiveToggle/Slider/Handle Slide Area/Handle";
const std::string Rewards = std::string(LeaderboardTestWorld::Board) + "RewardsPopup/";

// Rows are named by their index from zero, not by rank: LiveRows + Row(0) + "Player/Name" is the
// name in the top row.
std::string Row(int index)
{
    return std::to_string(index) + "/";
}

// The lobby scene, online, with the leaderboard popup opened through the screen manager.
class LeaderboardPopupTest : public ::testing::Test {
protected:
    // The division flag is set before the scene loads, as it decides which board is asked for
    // first: ALBoard with the Amateur division, LBoard without. Both prize tables are asked for
    // either way. A request left unread here would be taken for the answer to a later Press.
    void Open(bool amateur)
    {
        lobby.Data().isAmateurEnabled = amateur;
        lobby.OpenLobby();
        lobby.Show(Screens::Leaderboard);
        EXPECT_EQ(lobby.Request(), amateur ? "ALBoard#Tester" : "LBoard#Tester");
        EXPECT_EQ(lobby.Request(), "VR#Tester") << "the prize tables are asked for on the first frame";
        EXPECT_EQ(lobby.Request(), "AVR#U42");
    }
    // Switches a tab or a control on as the player would.
    void Press(const std::string& path)
    {
        // A failed ASSERT leaves Press but not the test that called it, so later checks may fail
        // as a consequence; the path in the message tells which click was the first to go wrong.
        eng::Object* object = lobby.Find(path);
        ASSERT_NE(object, nullptr) << path;
        std::string error;
        ASSERT_TRUE(eng::UiSystem::For(lobby.world.App()).Click(*object, error)) << path << ": " << error;
        lobby.world.Step();
    }
    // Counts the direct children whose own active flag is set, since rows are kept and hidden
    // rather than removed and the child count would be too high. ActiveSelf looks at the row
    // alone, so rows under a hidden board are counted too. A path with no object gives 0.
    int ShownRows(const std::string& rows) const
    {
        // Find gets the path without its closing slash: ".../Content/" becomes ".../Content".
        eng::Object* content = lobby.Find(rows.substr(0, rows.size() - 1));
        int shown = 0;
        for (int i = 0; content != nullptr && i < content->ChildCount(); ++i) {
            shown += content->GetChild(i)->ActiveSelf() ? 1 : 0;
        }
        return shown;
    }

    // The world is declared before the lobby because the lobby is built on a reference to it;
    // members are constructed in this order and destroyed in reverse.
    HeadlessWorld world{[] {
        HeadlessWorld::Options options;
        options.fixedStep = 0.02;
        return options;
    }()};
    LeaderboardTestWorld lobby{world, true};
};

// Walks through the four boards by changing one choice at a time: live Amateur, live Global,
// completed Global, completed Amateur and back to live Amateur. Tab and toggle are independent, so
// each step keeps the other choice, and each sends its own request.
TEST_F(LeaderboardPopupTest, LiveAndCompletedBoardsOfBothDivisions)
{
    Open(true);
    // The kind stands before the @, the rows follow with commas between them, and the player's own
    // row comes after the ^. In a row the fields are split by colons: "1:Ann:x:7:15000:x:x:12" is
    // rank 1, avatar 7, score 15000 and level 12. The part after *, 49:00:00, is the time left,
    // and the 25000 after the next * is the prize shown on the live board.
    lobby.Answer("LBoardA#ALB@1:Ann:x:7:15000:x:x:12,2:Bob:x:1234567890:9000:x:x:8,3:Cid:x:0:500:x:x:3,"
                 "12000:Dan:x:2:10:x:x:1^40:Tester:x:4:77:x:x:2%a*49:00:00*25000~x");
    // The player's own row is not counted here; it has a place of its own under UserData.
    EXPECT_EQ(ShownRows(LiveRows), 4);
    EXPECT_EQ(lobby.Sprite(LiveRows + Row(0) + "Rank/RankImage"), "Art/Leaderboard/Medal1");
    EXPECT_EQ(lobby.Label(LiveRows + Row(0) + "Rank/RankImage/RankText"), "1");
    EXPECT_EQ(lobby.Label(LiveRows + Row(0) + "Player/Name"), "Ann");
    EXPECT_EQ(lobby.Label(LiveRows + Row(0) + "XP/XP"), "15K");
    EXPECT_EQ(lobby.Label(LiveRows + Row(0) + "Level/LevelBG/Level"), "12");
    EXPECT_EQ(lobby.Sprite(LiveRows + Row(0) + "Player/AvatarBG/Avatar"), "Art/Avatars/7");
    EXPECT_EQ(lobby.Sprite(LiveRows + Row(1) + "Rank/RankImage"), "Art/Leaderboard/Medal2");
    EXPECT_EQ(lobby.Sprite(LiveRows + Row(1) + "Player/AvatarBG/Avatar"), "Art/Avatars/1")
        << "a Facebook picture shows the first avatar until it has arrived";
    EXPECT_EQ(lobby.Sprite(LiveRows + Row(2) + "Rank/RankImage"), "Art/Leaderboard/Medal3") << "rank 3 has its own medal";
    EXPECT_EQ(lobby.Sprite(LiveRows + Row(2) + "Player/AvatarBG/Avatar"), "Art/Avatars/1") << "avatar 0 is the first";
    EXPECT_FALSE(lobby.Shown(LiveRows + Row(3) + "Rank/RankImage"));
    // From rank 4 on the medal gives way to a text, and large ranks are shortened like scores:
    // 12000 becomes "#12K".
    EXPECT_EQ(lobby.Label(LiveRows + Row(3) + "Rank/RankText"), "#12K");
    EXPECT_FALSE(lobby.Shown(LiveRows + Row(0) + "Reward")) << "a live board has no prizes";
    EXPECT_EQ(lobby.Label(Live + "UserData/Player/Name"), "You");
    EXPECT_EQ(lobby.Label(Live + "UserData/Rank/RankText"), "#40");
    EXPECT_EQ(lobby.Label(std::string(LeaderboardTestWorld::Board) + "DataLiveReward/RewardBG/RewardText"), "25K");
    lobby.world.Step();
    // A second may pass between the answer and this check, so the next value down is accepted as
    // well.
    const std::string countdown = lobby.Label(Live + "Timer/Text");
    EXPECT_TRUE(countdown == "49:00:00" || countdown == "48:59:59") << countdown << ": whole days stay in the hours";

    Press(Tabs + "Global");
    EXPECT_EQ(lobby.Request(), "LBoard#Tester");
    EXPECT_TRUE(lobby.Shown(Tabs + "Global/Active"));
    EXPECT_FALSE(lobby.Shown(Tabs + "Amateur/Active"));

    // The handle flips the period and leaves the division alone: Global was chosen, so the
    // completed Global board is asked for, not the Amateur one.
    ASSERT_TRUE(lobby.Click(Handle));
    EXPECT_EQ(lobby.Request(), "PLBoard#Tester");
    EXPECT_FALSE(lobby.Shown(Live));
    EXPECT_TRUE(lobby.Shown(Completed));
    // Rows of a completed board have a ninth field, the prize: 50000 shows as "50K", and the
    // player's own 100 stays "100" as it is below a thousand.
    lobby.Answer("LBoardA#YLB@1:Eve:x:3:900:x:x:20:50000^5:Tester:x:4:70:x:x:2:100%a");
    EXPECT_EQ(ShownRows(CompletedRows), 1);
    EXPECT_EQ(lobby.Label(CompletedRows + Row(0) + "Reward/Reward"), "50K");
    EXPECT_EQ(lobby.Label(Completed + "UserData/Reward/Reward"), "100");

    // The completed period survives the change of tab, hence PALBoard and not ALBoard; the next
    // click on the handle goes back to the live board of the same division.
    Press(Tabs + "Amateur");
    EXPECT_EQ(lobby.Request(), "PALBoard#Tester");
    ASSERT_TRUE(lobby.Click(Handle));
    EXPECT_EQ(lobby.Request(), "ALBoard#Tester");
    EXPECT_TRUE(lobby.Shown(Live));
}

// A long name is cut as the header cuts the player's own; without the Amateur tab the others move up to
// the left edge.
TEST_F(LeaderboardPopupTest, LongNamesAreCutAndAHiddenAmateurTabLeavesNoGap)
{
    Open(false);
    lobby.Answer("LBoardA#DLB@1:Maximilian Wolfgang Amadeus:x:7:15000:x:x:12^40:Tester:x:4:77:x:x:2%a*1:00:00*10");
    // The cut falls after twelve characters, the space included: ten for the first name, the
    // space, and one letter of the next.
    EXPECT_EQ(lobby.Label(LiveRows + Row(0) + "Player/Name"), "Maximilian W");
    lobby.world.Step(2);
    EXPECT_FALSE(lobby.Shown(Tabs + "Amateur"));
    const float left = lobby.Find(Tabs + "Global")->Rect().anchoredPosition.x;
    EXPECT_FLOAT_EQ(left, 0.0f) << "Global takes the first place";
    // The distance between the two tabs is one tab's width plus a gap of 20, taken from Global's
    // own size so that the check holds for whatever width the scene gives it.
    EXPECT_FLOAT_EQ(lobby.Find(Tabs + "Friends")->Rect().anchoredPosition.x - left,
                    lobby.Find(Tabs + "Global")->Rect().sizeDelta.x + 20.0f);
}

// An answer is matched by its kind against the tab and the period open at the moment it arrives,
// not against the request that was sent. ALB and DLB are the live boards of Amateur and Global,
// YALB and YLB the completed ones.
TEST_F(LeaderboardPopupTest, ALateAnswerForAnotherTabOrBoardFillsNothing)
{
    Open(true);
    Press(Tabs + "Global");
    EXPECT_EQ(lobby.Request(), "LBoard#Tester");
    // Both lines miss the open board by one choice: the first has the right period but the wrong
    // division, the second the right division but the wrong period.
    lobby.Answer("LBoardA#ALB@1:Ann:x:7:15000:x:x:12^40:Tester:x:4:77:x:x:2%a*1:00:00*10");
    lobby.Answer("LBoardA#YLB@1:Eve:x:3:900:x:x:20:50000^5:Tester:x:4:70:x:x:2:100%a");
    EXPECT_EQ(ShownRows(LiveRows), 0) << "the Amateur answer came after the Global tab was chosen";
    EXPECT_EQ(lobby.Label(Live + "UserData/Player/Name"), "") << "nor does it fill the player's row";

    lobby.Answer("LBoardA#DLB@1:Gus:x:5:100:x:x:4^9:Tester:x:4:77:x:x:2%a*1:00:00*10");
    EXPECT_EQ(ShownRows(LiveRows), 1);
    EXPECT_EQ(lobby.Label(LiveRows + Row(0) + "Player/Name"), "Gus");

    Press(Tabs + "Friends");
    EXPECT_TRUE(lobby.Shown(std::string(LeaderboardTestWorld::Board) + "ComingSoon"));
    // The request for the Global board was read above, so nothing old can be waiting; 50
    // milliseconds without a line count as no request.
    EXPECT_EQ(lobby.server.NextLine(std::chrono::milliseconds(50)), std::nullopt) << "Friends asks for nothing";
    lobby.Answer("LBoardA#DLB@1:Hal:x:5:100:x:x:4^9:Tester:x:4:77:x:x:2%a*1:00:00*10");
    EXPECT_EQ(ShownRows(CompletedRows), 0);
}

// While the board is on its way the popup says so, in place of the rows; a board that does not come is
// said to have failed, and one that comes takes the line away.
TEST_F(LeaderboardPopupTest, TheBoardSaysItIsLoadingAndWhenItDidNotCome)
{
    const std::string waiting = std::string(LeaderboardTestWorld::Board) + "Waiting";
    Open(false);
    EXPECT_TRUE(lobby.Shown(waiting));
    EXPECT_EQ(lobby.Label(waiting + "/Text"), "Loading...");
    EXPECT_FALSE(lobby.Shown(Live + "Timer")) << "no countdown before the board tells it";
    lobby.Answer("LBoardA#DLB@1:Gus:x:5:100:x:x:4^9:Tester:x:4:77:x:x:2%a*1:00:00*10");
    EXPECT_FALSE(lobby.Shown(waiting));
    EXPECT_TRUE(lobby.Shown(Live + "Timer"));
    EXPECT_EQ(ShownRows(LiveRows), 1);

    // Another board asked for: the rows of the last one go, and without an answer the line says so.
    Press(Tabs + "Friends");
    // Friends sends no request, so the next one read comes from the return to Global.
    Press(Tabs + "Global");
    EXPECT_EQ(lobby.Request(), "LBoard#Tester");
    EXPECT_EQ(lobby.Label(waiting + "/Text"), "Loading...");
    EXPECT_EQ(ShownRows(LiveRows), 0);
    // Waits half a second past the limit the popup itself uses, so the test follows when that
    // constant changes.
    lobby.world.Advance(WaitingLine::PatienceSeconds + 0.5);
    EXPECT_TRUE(lobby.Shown(waiting));
    EXPECT_EQ(lobby.Label(waiting + "/Text"), "The leaderboard did not load. Please try again later.");
}

// Three boards arrive one after the other at the same open popup, so each answer also shows that
// nothing is left over from the one before.
TEST_F(LeaderboardPopupTest, MalformedRowsAreLeftOutAndAnEmptyBoardHidesEveryRow)
{
    Open(false);
    EXPECT_FALSE(lobby.Shown(Tabs + "Amateur")) << "the Amateur division is off";
    // Of five rows three remain. "bad:row" has too few fields and "x:C" has no number for a rank,
    // so both are dropped; "4:D" keeps its place because a bad score alone does not spoil a row.
    // The rows close up, which puts B at index 1 and D at index 2.
    lobby.Answer("LBoardA#DLB@1:A:x:1:10:x:x:1,bad:row,2:B:x:1:20:x:x:2,x:C:x:1:5:x:x:3,4:D:x:1:abc:x:x:4^"
                 "7:Tester:x:1:5:x:x:1%a*0:10:00");
    ASSERT_EQ(ShownRows(LiveRows), 3);
    EXPECT_EQ(lobby.Label(LiveRows + Row(1) + "Player/Name"), "B");
    EXPECT_EQ(lobby.Label(LiveRows + Row(2) + "XP/XP"), "0") << "a score that is no number shows 0";

    // The word "nolb" in place of the rows marks a board without entries. This line has no part
    // after a *, so the time left falls back to the default as well.
    lobby.Answer("LBoardA#DLB@nolb^8:Tester:x:1:5:x:x:1%a");
    EXPECT_EQ(ShownRows(LiveRows), 0);
    EXPECT_EQ(lobby.Label(Live + "UserData/Rank/RankText"), "#8") << "the player's own row is still filled";
    lobby.world.Step();
    // The prefix takes in 12:12:10 to 12:12:19, which leaves room for the seconds that pass before
    // the label is read.
    EXPECT_TRUE(lobby.Label(Live + "Timer/Text").starts_with("12:12:1")) << "no time left counts down from 12:12:12";

    lobby.Answer("LBoardA#DLB@1:Z:x:1:10:x:x:1^8:Tester:x:1:5:x:x:1%a");
    EXPECT_EQ(ShownRows(LiveRows), 1) << "a shorter board reuses the first row and hides the rest";
    EXPECT_EQ(lobby.Label(LiveRows + Row(0) + "Player/Name"), "Z");
}

// Both tables arrive while the Amateur tab is open and are kept apart: VRA belongs to Global with
// three prizes, VARA to Amateur with two. The order Amateur, Global, Amateur makes the list grow
// and then shrink again.
TEST_F(LeaderboardPopupTest, PrizeTablesFollowTheOpenTab)
{
    Open(true);
    lobby.Answer("VRA#1:100000,2:50000,3:25000");
    lobby.Answer("VARA#1:5000,2:2500");
    ASSERT_TRUE(lobby.Click(std::string(LeaderboardTestWorld::Board) + "DataLiveReward/Rewards"));
    ASSERT_TRUE(lobby.Shown(Rewards));
    const std::string rows = Rewards + "Scroll View/Viewport/Content/";
    EXPECT_EQ(ShownRows(rows), 2);
    EXPECT_EQ(lobby.Label(rows + "0/Rank"), "#1");
    EXPECT_EQ(lobby.Label(rows + "0/Chips"), "5000");

    // The table is closed and opened again around each change of tab, so every check looks at rows
    // filled for the tab just chosen.
    ASSERT_TRUE(lobby.Click(Rewards + "RewardClose"));
    EXPECT_FALSE(lobby.Shown(Rewards));
    Press(Tabs + "Global");
    ASSERT_TRUE(lobby.Click(std::string(LeaderboardTestWorld::Board) + "DataLiveReward/Rewards"));
    EXPECT_EQ(ShownRows(rows), 3);
    ASSERT_TRUE(lobby.Click(Rewards + "RewardClose"));
    Press(Tabs + "Amateur");
    ASSERT_TRUE(lobby.Click(std::string(LeaderboardTestWorld::Board) + "DataLiveReward/Rewards"));
    EXPECT_EQ(ShownRows(rows), 2) << "rows of the longer Global table are not left standing";
}

// The notice has its own close button and lies inside the board's content, so closing it leaves
// the popup open beneath it.
TEST_F(LeaderboardPopupTest, ThePeriodEndNoticeShowsWhileTheBoardIsOpen)
{
    Open(true);
    lobby.Answer("LBEnd#");
    const std::string notice = std::string(LeaderboardTestWorld::Board) + "LeaderboardEnded";
    ASSERT_TRUE(lobby.Shown(notice));
    ASSERT_TRUE(lobby.Click(notice + "/LBEndedClose"));
    EXPECT_FALSE(lobby.Shown(notice));
}

TEST_F(LeaderboardPopupTest, ThePrizePopupCreditsOnceWhenClosedOnline)
{
    lobby.OpenLobby();
    lobby.User().Chips(1000);
    lobby.User().Coins(2);
    // The fields checked here are the rank first, then the chips and the coins last: rank 3, 20000
    // chips and 5 coins.
    lobby.Answer("lbBonus#3:0:20000:5");
    lobby.world.Step(20);
    const std::string popup = "Canvas/Popups/LeaderboardResultPopup/PopupBG/";
    ASSERT_TRUE(lobby.Shown(popup));
    EXPECT_EQ(lobby.Label(popup + "Content/RankText"), "Well done you secured Rank 3 in Global Leaderboard.");
    EXPECT_EQ(lobby.Label(popup + "Content/ChipBG/Value"), "20K");
    EXPECT_EQ(lobby.Label(popup + "Content/CoinsBG/Value"), "5");
    // A stray amount is put into the user's bonus field while the popup is open. The credit has to
    // come from the prize on display, 1000 + 20000 = 21000, and the field has to be back at 0
    // afterwards.
    lobby.User().bonusChips = 999999;
    ASSERT_TRUE(lobby.Click(popup + "Close"));
    // The result of the second click is not checked, because the popup may already refuse it while
    // closing; what counts is that the balance does not grow twice.
    lobby.Click(popup + "Close");
    lobby.world.Step(30);
    EXPECT_EQ(lobby.User().Chips(), 21000) << "the prize shown is credited, once";
    EXPECT_EQ(lobby.User().Coins(), 7);
    EXPECT_EQ(lobby.User().bonusChips, 0);
    EXPECT_FALSE(lobby.Shown(popup));
    EXPECT_TRUE(LobbyModel::Instance().pendingBonus.empty());
}

// Both lines come in before the first popup is closed, so the second prize has to wait in the
// queue. The first is closed with Back and the second with Close, and both ways credit: 0 + 1000 +
// 300 = 1300.
TEST_F(LeaderboardPopupTest, TwoPrizesShowOneAfterTheOther)
{
    lobby.OpenLobby();
    lobby.User().Chips(0);
    lobby.Answer("lbBonus#2:0:1000:0");
    lobby.Answer("lbBonus#7:0:300:0");
    lobby.world.Step(20);
    const std::string popup = "Canvas/Popups/LeaderboardResultPopup/PopupBG/";
    ASSERT_EQ(lobby.Label(popup + "Content/Rank"), "2");
    ASSERT_TRUE(lobby.Click(popup + "Content/Back"));
    lobby.world.Step(40);
    ASSERT_TRUE(lobby.Shown(popup)) << "the second prize opens once the first popup is gone";
    EXPECT_EQ(lobby.Label(popup + "Content/Rank"), "7");
    ASSERT_TRUE(lobby.Click(popup + "Close"));
    lobby.world.Step(40);
    EXPECT_FALSE(lobby.Shown(popup));
    EXPECT_EQ(lobby.User().Chips(), 1300);
    EXPECT_FALSE(LobbyModel::Instance().currentBonus.has_value());
}

TEST_F(LeaderboardPopupTest, ThePrizePopupClosedOfflineCreditsNothingAndIsDone)
{
    lobby.OpenLobby();
    lobby.User().Chips(1000);
    lobby.Answer("lbBonus#1:0:20000:5");
    lobby.world.Step(20);
    const std::string popup = "Canvas/Popups/LeaderboardResultPopup/PopupBG/";
    ASSERT_TRUE(lobby.Shown(popup));
    // The connection is dropped after the popup has opened, which shows that the state at the
    // moment of closing decides about the credit. The bonus is discarded rather than put back in
    // the queue, so it does not show again.
    lobby.game->isOnline = false;
    ASSERT_TRUE(lobby.Click(popup + "Close"));
    lobby.world.Step(30);
    EXPECT_EQ(lobby.User().Chips(), 1000);
    EXPECT_TRUE(LobbyModel::Instance().pendingBonus.empty());
    EXPECT_FALSE(LobbyModel::Instance().currentBonus.has_value());
}

// Hours are not wrapped at 24 and may take three digits, as in 100:00:59; minutes and seconds keep
// two. A negative time is shown as zero.
TEST(LeaderboardPayloadTest, CountdownKeepsWholeDaysInTheHours)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "00:00:00"}, {3661, "01:01:01"}, {49 * 3600, "49:00:00"}, {100 * 3600 + 59, "100:00:59"}, {-5, "00:00:00"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(LeaderboardUI::CountdownText(seconds), text) << seconds;
    }
}

TEST(LeaderboardPayloadTest, RowsTimesAndKinds)
{
    // Seven fields are one too few, as the level is the eighth; the prize is the ninth and may be
    // missing.
    EXPECT_FALSE(LeaderboardPayload::ParseRow("1:A:x:1:10:x:x").has_value()) << "no level";
    EXPECT_FALSE(LeaderboardPayload::ParseRow("one:A:x:1:10:x:x:1").has_value());
    // The score is the largest 64-bit value, so a narrower type on the way would spoil it. The
    // level is kept as text and need not be a number.
    const auto row = LeaderboardPayload::ParseRow("2:A:x:123:9223372036854775807:x:x:Lv9:zz");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->score, INT64_MAX);
    EXPECT_EQ(row->level, "Lv9");
    EXPECT_EQ(row->prize, 0) << "a prize that is no number is 0";

    // Each part is read by itself: 1 * 3600 + 2 * 60 + 3 = 3723, while an unreadable hour counts
    // as 0 and leaves the ten minutes, 600. A negative time gives 0.
    EXPECT_EQ(LeaderboardPayload::ParseTimeLeft("1:02:03"), 3723);
    EXPECT_EQ(LeaderboardPayload::ParseTimeLeft("x:10:00"), 600);
    EXPECT_EQ(LeaderboardPayload::ParseTimeLeft("-5:00:00"), 0);

    // A kind that is not known and a line without an @ both yield no board at all, unlike an empty
    // board, which is a valid result.
    EXPECT_FALSE(LeaderboardPayload::Parse("XLB@1:A:x:1:10:x:x:1").has_value());
    EXPECT_FALSE(LeaderboardPayload::Parse("no separator").has_value());
    // The completed Amateur board has its own word for no entries. With neither an own row nor a
    // time in the line, the first stays unset and the second takes the default of 12:12:12.
    const auto board = LeaderboardPayload::Parse("YALB@NoYaLb");
    ASSERT_TRUE(board.has_value());
    EXPECT_TRUE(board->isEmpty);
    EXPECT_FALSE(board->own.has_value());
    EXPECT_EQ(board->secondsLeft, 12 * 3600 + 12 * 60 + 12);
    EXPECT_FALSE(board->livePrize.has_value());
}

} // namespace
