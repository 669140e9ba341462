#include "tables/SixDiceTestWorld.h"

#include "engine/core/Log.h"
#include "net/ServerResponseBase.h"
#include "net/SocketCommunicationBase.h"
#include "net/WireGrammar.h"
#include "support/ScriptedTableServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace {

using B = ServerResponseBase;
using GameState = MiniGameManager::GameState;
// Generous, for slow instrumented builds; game time passes only by the frames run.
constexpr std::chrono::seconds RealTimeGuard{60};

// Every command word a server line may start with; the table interpreter must survive each of them with
// any payload, whether or not the word belongs to the table.
constexpr std::string_view Commands[] = {
    B::Pulse, B::GamesData, B::LoginAck, B::FcBnsAck, B::PicChange, B::Gifts, B::TableGift, B::AnimatedGift,
    B::DealerData, B::Dealer, B::ChatMessages, B::PlayerInfo, B::AccountData, B::FBSignIn, B::GuestLoginSuccess,
    B::ReportAck, B::CartData, B::LatestCartData, B::IapInitAck, B::IAPUpdateAck, B::RateUsAck, B::InvalidLogin,
    B::StartTime, B::UserCoins, B::SeatCancel, B::Update, B::GrabBonusAck, B::DeliverBns, B::CoinsLimit, B::Logout,
    B::Cupd, B::RateUs, B::WatchVideoAck, B::LevelUp, B::LeaderboardAck, B::LeagueData, B::LeaderboardRewardAck,
    B::AmateurLeaderboardRewardAck, B::LeaderboardEnd, B::LeaderboardBonus, B::Sale, B::SaleValue, B::ReferCodeAck,
    B::ClaimReferBonus, B::ReferralBonus, B::ClaimRefereeBonus, B::IAPIDS, B::IAPStatus, B::VideoRewardChips,
    B::Slide, B::VersionUpgrade, B::RefreshToken, B::AdsSwitch, B::AdRotator, B::SplashSwitch, B::GamesOrder,
    B::UXSwitch, B::RandomNumbers, B::DiceWinnings, B::ResultTime, B::ResultEnd, B::NonZeroNumbers,
    B::FinalAmount, B::Refresh, B::Start, B::Seats, B::GameInitAcknowledge, B::CumulativeAck, B::Reserved,
    B::Waiting, B::GameTime, B::ReFail, B::PlayersBal, B::HotDice, B::Gift, B::GiftAtpAck, B::GiftAll,
    B::GiftToAll, B::NextActiveUser, B::DPRandomNumber, B::Winner, B::WalkOver, B::NextGameCancel, B::ShowRaise,
    B::DPWinner, B::SideShowRaise, B::OpponentSideShowReq, B::SideShowWinner, B::SideShowRequest,
    B::PlayerStatus, B::CutForSeat, B::Raise, B::Drop, B::UserCards, B::ActivePlayerCards, B::DeckCount,
    B::ResultInbetween, B::BurnCard, B::PotZero, B::PotMax, B::ServerCard, B::PotPrizeShare, B::NoWinner,
    B::ReloadChips, B::HighlightPayout, B::Push, B::AmateurLB, B::SlotCards, B::SlotCardsResult,
    B::SlotWinAmount, B::FreeSpin, B::Chat, B::UserXP,
};

std::string Seat(const std::string& position, const std::string& name, const std::string& chips = "1000")
{
    return "pos:" + position + ",plN:" + name + ",ch:" + chips + ",co:1,ps:p,gd:m,picId:2,lv:1,lg:Bronze";
}

// Payloads no server should send: separators alone, numbers out of every range, seats and dice beyond
// the table, long texts, broken UTF-8, NUL and CR. Each is tried after every command word.
std::vector<std::string> HostilePayloads()
{
    const std::string huge = "99999999999999999999";
    std::vector<std::string> payloads = {
        "", "#", "##", "~", "~~~", "$$$", ",,,", ":::", "@@@", "&&&", "---", ":", "~:~", "@:@", "&~&",
        huge, "-" + huge, "-1", "-2147483648", "2147483647", "2147483648", "NaN", "nan", "inf", "-inf", "1e999",
        "-1e999", "0x10", "1.5e308",
        // Countdowns, identifiers and rounds.
        "tbID:T7,leftTime:" + huge, "tbID:T7,leftTime:-5", "tbid:,gid:,gTime:-1", "tbid:T7,gid:G1,gTime:" + huge,
        "17426:" + huge, "17426:-9", "name:" + huge, "a:b:c:inf", "1:2:3:NaN", "1:2:3:1e39", "x:y:z:99999999999",
        ",,,:" + huge + "," + huge, "a,b,c," + huge + "," + huge, "a,b,c,NaN,inf",
        // Seats beyond five, a negative seat, more records than seats, the same name twice.
        Seat("6", "Eve") + "$" + Seat("99", "Max") + "$" + Seat("-1", "Neg") + "$" + Seat(huge, "Big"),
        Seat("1", "A") + "$" + Seat("2", "B") + "$" + Seat("3", "C") + "$" + Seat("4", "D") + "$" + Seat("5", "E") +
            "$" + Seat("6", "F") + "$" + Seat("7", "G") + "$" + Seat("8", "H"),
        Seat("1", "Ann", huge) + "$" + Seat("1", "Ann", "-" + huge),
        "gid:G1-rdNum:" + huge + "~" + Seat("9", "Zed") + "~actUsr:Zed,time:" + huge + ",prize:inf",
        "gid:G1-rdNum:-1~" + Seat("0", "Ann", "NaN") + "~actUsr:NA,prize:-1e999",
        "gid-rdNum~~~", "-~$~,", "gid:G1-rdNum:1~$$$~actUsr:NA,time:-1,prize:0",
        // Dice: seven and more faces, counts past the dice, negative and huge counts.
        "1:1,2:1,3:1,4:1,5:1,6:1,7:1", "1:1,2:1,3:1,4:1,5:1,6:1,7:1,8:1,9:1,10:1", "1:6,2:6,3:6,4:6,5:6,6:6",
        "1:-6,2:0,3:0,4:0,5:0,6:0", "1:" + huge + ",2:0,3:0,4:0,5:0,6:0", "1:2147483647,2:0,3:0,4:0,5:0,6:0",
        "1:,2:,3:,4:,5:,6:", "1,2,3,4,5,6", "1:0,2:0,3:0,4:0,5:0,6:6,",
        "rdNum:1-1:2147483647,2:2147483647,3:2147483647,4:2147483647,5:2147483647,6:2147483647",
        "rdNum:1-1:-2147483648,2:-1,3:-1,4:-1,5:-1,6:-1", "rdNum:" + huge + "-1:" + huge, "rdNum:1-",
        // Stakes, winnings and balances.
        "1:" + huge + ",2:-" + huge + ",3:NaN,4:inf,5:1e999,6:-1", "1:0,2:0,3:0,4:0,5:0,6:0,7:5,8:9",
        "Ann~1,2,3,4,5,6,7,8,9,0,-1," + huge + "&Bob~&~&Ann", "Ann~99&Ann~-5&Ann~NaN",
        "Ann@1:" + huge + ",2:-1,7:5~inf,NaN&Bob@~~&@&Ann@1:0~" + huge + "," + huge,
        "Ann@9:1,-1:1,0:1~1,1~1", "Ann@1:0,2:0,3:0,4:0,5:0,6:0,7:0,8:0~1e999,-1e999",
        "Ann:" + huge + "&Bob:-" + huge + "&:&Ann:NaN&Ann:inf", "Ann:" + huge + ",Bob:-1,,:@" + huge,
        "Ann:1@-" + huge, "NoChips", "NoChips:Ann:99", "Ann:Bob:" + huge, "Ann:Bob:-1", "Ann:" + huge,
        // Broken UTF-8, NUL and CR inside fields.
        "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xC0\xAF\x80\x80\xFF\xFE", "Ann\xC3:1\xE2\x82",
        std::string("1:2\0,2:3,3:1\0", 14), std::string("\0", 1), std::string("Ann\0:5000", 9), "1:2\r,2:3\r,3:1\r",
        "\r", "\r\n", "tbID:T7\r,leftTime:5\r",
        // Well-formed but odd throws: fewer dice, dice left without a face.
        "1:1,2:1", "1:0,2:0,3:0,4:0,5:0,6:0", "1:0,2:0,3:0,4:0,5:0,6:1",
    };
    // Long texts: one field, many fields, many records and many dice.
    payloads.push_back(std::string(100 * 1024, 'x'));
    payloads.push_back(std::string(100 * 1024, ':'));
    payloads.push_back(std::string(100 * 1024, '9'));
    std::string manyFields;
    std::string manyRecords;
    std::string manyDice;
    for (int i = 0; manyFields.size() < 100 * 1024; ++i) {
        manyFields += "k" + std::to_string(i) + ":" + std::to_string(i) + ",";
        manyRecords += Seat(std::to_string(i % 9), "P" + std::to_string(i)) + "$";
        manyDice += std::to_string(i + 1) + ":1,";
    }
    payloads.push_back(manyFields);
    payloads.push_back(manyRecords);
    payloads.push_back(manyDice);
    payloads.push_back("gid:G1-rdNum:1~" + manyRecords + "~actUsr:NA,prize:0");
    payloads.push_back(std::string(100 * 1024, '&'));
    return payloads;
}

// The real Six Dice table on a scripted server, joined and in a round; hostile lines go to the table
// connection's interpreter as the connection's frame step hands them over, with the same catch.
class TableHostileLinesTest : public ::testing::Test {
protected:
    TableHostileLinesTest()
    {
        SixDiceTestWorld::User().Name("Ann");
        SixDiceTestWorld::User().Chips(50000);
        SixDiceTestWorld::User().loginAckSessionId = "sessionsecret42";
        table.AnswerHeartbeats();
    }
    ~TableHostileLinesTest() override { table.Server().AllowUnread(); }

    // Sends a server line over the connection and runs frames until the client has interpreted it.
    void Send(const std::string& line)
    {
        table.Deliver(t.world, line, RealTimeGuard);
    }

    void Join()
    {
        t.JoinOnline(table.Port());
        ASSERT_TRUE(table.Server().WaitForClient());
        ASSERT_TRUE(t.PumpUntil([&] { return table.Server().PendingLines() > 0; }, RealTimeGuard));
        Send("gameInitA#tbid:T7,gid:G1,gTime:6");
        Send("Seats#" + Seat("1", "Ann", "50000") + "$" + Seat("2", "Bob", "10000"));
    }

    // A well-formed round over the connection from the countdown, stopped once the round reaches
    // `phase` (RoundEnd plays it whole).
    void PlayRound(int round, GameState phase = GameState::RoundEnd)
    {
        Send("gameInitA#tbid:T7,gid:G1,gTime:6");
        Send("Stime#tbID:T7,leftTime:5");
        ASSERT_EQ(t.State(), GameState::WaitingToStart);
        Send("Start#gid:G1-rdNum:" + std::to_string(round) + "~" + Seat("1", "Ann", "50000") + "$" +
             Seat("2", "Bob", "10000") + "~actUsr:NA,prize:0.0");
        Send("FinalAmount#Ann:48000,Bob:8000@2000");
        ASSERT_EQ(t.State(), GameState::BettingTime);
        if (phase == GameState::BettingTime) {
            return;
        }
        // The betting window is the table's game time less 2 s, unless a time line asked for longer.
        ASSERT_TRUE(t.AdvanceUntil([&] { return t.State() == GameState::WaitingForRandomNumbers; }, 10.0));
        if (phase == GameState::WaitingForRandomNumbers) {
            return;
        }
        Send("RANDOM_NUMS#1:0,2:3,3:1,4:0,5:2,6:0");
        ASSERT_EQ(t.State(), GameState::DiceRoll);
        if (phase == GameState::DiceRoll) {
            return;
        }
        Send("DiceWinnings#Ann@1:0,2:0,3:0,4:0,5:0,6:0~48000,5&Bob@1:0,2:0,3:0,4:0,5:0,6:0~8000,1");
        EXPECT_EQ(t.State(), GameState::DiceWinnings);
        if (phase == GameState::DiceWinnings) {
            return;
        }
        t.world.Advance(3.0);
        Send("ResultEnd#");
        EXPECT_EQ(t.State(), GameState::RoundEnd);
        t.world.Advance(2.0);
    }

    // The connection's frame step for one line: a failure is logged and the line dropped. Only a field
    // failure is an accepted failure; anything else is a fault of the client.
    void Interpret(const std::string& line)
    {
        SocketCommunicationBase* connection = SocketManager::Instance().GetGameSocket(GameManager::GameType::SixDice);
        ASSERT_NE(connection, nullptr);
        ASSERT_NE(connection->serverResponse, nullptr);
        const std::string shown = line.size() > 160 ? line.substr(0, 160) + "..." : line;
        try {
            connection->serverResponse->ProcessResponse(line);
        } catch (const WireGrammar::Error& e) {
            ++dropped;
            eng::Log::Error("Dropped a line that could not be interpreted (" + connection->SocketName() +
                            "): " + SocketCommunicationBase::LogCopy(shown) + " : " + e.what());
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not a field failure for " << shown << ": " << e.what();
        } catch (...) {
            ADD_FAILURE() << "a non-standard exception for " << shown;
        }
    }

    ScriptedTableServer table;
    SixDiceTestWorld t;
    int dropped = 0;
};

} // namespace

TEST_F(TableHostileLinesTest, EveryCommandWithHostilePayloadsFailsOnlyAtAFieldAndTheTablePlaysOn)
{
    ASSERT_NO_FATAL_FAILURE(Join());
    ASSERT_NO_FATAL_FAILURE(PlayRound(1));
    const std::vector<std::string> payloads = HostilePayloads();
    // The betting window of a round in play, so the stakes, throw and winnings lines meet a live screen.
    Send("Stime#tbID:T7,leftTime:5");
    Send("Start#gid:G1-rdNum:2~" + Seat("1", "Ann", "50000") + "$" + Seat("2", "Bob", "10000") +
         "~actUsr:NA,prize:0.0");

    for (std::string_view command : Commands) {
        SCOPED_TRACE(std::string(command));
        Interpret(std::string(command));
        for (const std::string& payload : payloads) {
            Interpret(std::string(command) + "#" + payload);
            t.world.Step();
        }
        // Timers, chip flights and the dice replay run on whatever the lines left.
        t.world.Advance(3.0);
        ASSERT_NE(SixDiceTestWorld::Controller(), nullptr);
        ASSERT_NE(SixDiceTestWorld::View(), nullptr);
        // The log is searched for each delivered line; what the sweep logged is not needed again.
        t.world.ClearLog();
    }
    EXPECT_GT(dropped, 0);

    // A hostile line over the real connection too: long, with a NUL and a CR inside.
    table.SendLine("RANDOM_NUMS#" + std::string("1:1\0,2:1\r,", 10) + std::string(100 * 1024, '7'));
    t.world.Advance(1.0);

    // The sweep's well-formed time lines (such as "G#Ann\0:5000") left a refresh time that the next betting
    // window rightly honours; the server's time line of 0 clears it.
    Send("G#T7:0");
    // The connection is still open and a well-formed round still plays.
    t.world.Advance(5.0);
    ASSERT_NE(SixDiceTestWorld::Controller(), nullptr);
    ASSERT_NO_FATAL_FAILURE(PlayRound(3));
}

TEST_F(TableHostileLinesTest, RoundLinesWithHostilePayloadsInEachPhaseOfARound)
{
    // The lines that drive the round, each met while the wait for the throw, the dice replay or the winnings
    // show is running (the first test meets the betting window); a frame after each line lets the screen
    // react in between.
    constexpr std::string_view roundCommands[] = {
        B::RandomNumbers, B::DiceWinnings, B::CumulativeAck, B::NonZeroNumbers, B::HotDice, B::PlayersBal,
        B::FinalAmount, B::Start, B::ResultEnd,
    };
    const GameState phases[] = {GameState::WaitingForRandomNumbers, GameState::DiceRoll, GameState::DiceWinnings};
    const std::vector<std::string> payloads = HostilePayloads();
    ASSERT_NO_FATAL_FAILURE(Join());
    int round = 1;
    for (GameState phase : phases) {
        for (std::string_view command : roundCommands) {
            SCOPED_TRACE(std::string(MiniGameManager::GameStateName(phase)) + " " + std::string(command));
            ASSERT_NO_FATAL_FAILURE(PlayRound(round++, phase));
            for (const std::string& payload : payloads) {
                Interpret(std::string(command) + "#" + payload);
                t.world.Step();
            }
            t.world.Advance(3.0);
            ASSERT_NE(SixDiceTestWorld::Controller(), nullptr);
            ASSERT_NE(SixDiceTestWorld::View(), nullptr);
            // The log is searched for each delivered line; what the sweep logged is not needed again.
            t.world.ClearLog();
        }
    }
    ASSERT_NO_FATAL_FAILURE(PlayRound(round));
}
