/*
 * Plays the server's side of an offline Six Dice round: a step formats a protocol line, hands it
 * to the interpreter and, where time must pass, puts the next step on the object's single timer. A
 * round runs StartGame, FinalAmount, RandomNumber, DiceWinning, ResultEnd and ResultTime, which
 * leads back to StartGame. RandomNumber computes the throw and its winnings and leaves them in the
 * round model, offlineRandNu, hasWon and thrownRoundWins, from which DiceWinning works one delay
 * later. Stakes laid meanwhile come in through SendRequest and are answered without touching the
 * timer. SettleLeftRound pays what is still open when the user leaves.
 */
#include "tables/sixdice/SixDiceOffline.h"

#include "core/GameData.h"
#include "core/GameModelFactory.h"
#include "core/SaturatingMath.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "net/SocketManager.h"
#include "tables/sixdice/SixDiceGameController.h"
#include "tables/sixdice/SixDiceGameData.h"
#include "tables/sixdice/SixDiceServerResponse.h"

#include <cmath>
#include <limits>

namespace {

UserDetails& User()
{
    return GameModelFactory::Instance().userDetails;
}

GameData& Data()
{
    return GameModelFactory::Instance().gameData;
}

// The user's stake on a number, 0 without a table.
std::int64_t StakeOn(std::int32_t number)
{
    SixDiceGameController* controller = SixDiceGameController::Instance();
    // The index operator adds a missing number with a stake of 0, so even this read can grow the
    // map.
    return controller == nullptr ? 0 : controller->sixDiceBetDetails[number];
}

} // namespace

SixDiceOffline::SixDiceOffline() : OfflineTableServer(GameManager::GameType::SixDice)
{
    // Replaces the header's default of 2000. The ante is read once, so a later change of
    // sdOfflineAnte does not reach a server already made.
    ante = Data().sdOfflineAnte;
    serverResponse = std::make_unique<SixDiceServerResponse>();
}

std::string SixDiceOffline::Seconds(float value)
{
    // The interpreter reads these times as integers, so they are written as integers ("5", not "5.000000").
    return std::to_string(static_cast<long long>(std::lround(value)));
}

bool SixDiceOffline::TableAlive()
{
    if (SixDiceGameController::Instance() == nullptr) {
        eng::Log::Warning("<<Offline>> step skipped: the Six Dice table is gone");
        return false;
    }
    return true;
}

void SixDiceOffline::Next(float seconds, void (SixDiceOffline::*step)())
{
    // The lambda holds a bare this, so the pending call must not outlive the object.
    Invoke(seconds, [this, step] { (this->*step)(); });
}

void SixDiceOffline::SendRequest(const Args& args)
{
    GameServerRequest::SendRequest(args);
    switch (CodeOf(args)) {
    case GameRequests::GameInit: Next(2.0f, &SixDiceOffline::GameInItAck); break;
    // Answered inside the request itself, from the controller's stakes: the new stake must be in
    // sixDiceBetDetails before the request is sent.
    case GameRequests::SendSixDiceBet: CummulativeAck(); break;
    case GameRequests::StopOffline:
        // The flag is needed beside the cancel: a stop raised while a step hands its line comes
        // before that step schedules its successor, and StartGame then finds the flag up.
        isStopped = true;
        CancelInvoke();
        break;
    case GameRequests::ResumeOffline:
        // A round still under way keeps its pending step; only a stopped loop restarts.
        if (isStopped && !IsInvokePending()) {
            // ResultTime does not look at isStopped, and StartGame comes startTime seconds later,
            // when the flag is down again. StartTime would return at once here, because the flag
            // is still up.
            ResultTime();
        }
        isStopped = false;
        break;
    case GameRequests::LeaveGame:
        // The table is being torn down; nothing more may run against it before this object is closed.
        CancelInvoke();
        SettleLeftRound();
        break;
    default: break;
    }
}

// The init, seat and countdown lines go out in this order within one call; the first wait is the
// one StartTime sets.
void SixDiceOffline::GameInItAck()
{
    if (!TableAlive()) {
        return;
    }
    const UserDetails& user = User();
    HandToInterpreter("gameInitA#tbid:" + user.tableId + ",gid:" + user.gameId + ",gTime:" + GameTimeText);
    LogStep("Seat");
    OfflineSeat();
}

void SixDiceOffline::OfflineSeat()
{
    if (!TableAlive()) {
        return;
    }
    UserDetails& user = User();
    HandToInterpreter("Seats#pos:1,plN:" + user.Name() + ",ch:" + std::to_string(user.InChips()) + ",co:" +
         std::to_string(user.Coins()) + ",ps:w,gd:" + user.gender + ",picId:" + SeatPictureValue() +
         ",lv:" + std::to_string(user.currentLevel) + ",lg:Bronze,pt:g$");
    LogStep("Seat");
    StartTime();
}

void SixDiceOffline::StartTime()
{
    if (isStopped || !TableAlive()) {
        return;
    }
    // The same startTime goes into the line and onto the timer, so the countdown shown and the
    // real wait agree: 5.0 is sent as "5" and StartGame follows five seconds later.
    HandToInterpreter("Stime#tbID:" + User().tableId + ",leftTime:" + Seconds(startTime));
    LogStep("StartTime");
    Next(startTime, &SixDiceOffline::StartGame);
}

void SixDiceOffline::StartGame()
{
    // A stop raised while the round's end or the countdown line was handled comes before the start this
    // step is; a player the table screen stopped for too few chips must not pay another ante before
    // reloading, even while the chips would still cover it.
    if (isStopped || !TableAlive()) {
        return;
    }
    // The table screen's own rule decides whether the player may play this round, so a round is never
    // started (and its ante taken) for a player the screen then stops for too few chips; refused, the
    // screen shows its low-balance dialog and stops the loop until RELOAD CHIPS or the lobby.
    if (!SixDiceGameController::Instance()->HasEnoughChipsToPlay(true)) {
        return;
    }
    UserDetails& user = User();
    // Twice the ante must be there: with an ante of 2000, 3999 chips wait and 4000 play. Widening
    // the ante before the product keeps a large one from overflowing 32 bits.
    if (user.InChips() < 2 * static_cast<std::int64_t>(ante)) {
        return; // waits for ResumeOffline; the table screen has shown the low-balance dialog
    }
    const std::string name = user.Name();
    HandToInterpreter("Start#gid:" + std::string(GameId) + "-rdNum:1~pos:1,plN:" + name + ",ch:" + std::to_string(user.InChips()) +
         ",co:" + std::to_string(user.Coins()) + ",Gender:" + user.gender + ",picId:" + SeatPictureValue() +
         ",lv:" + std::to_string(user.currentLevel) + ",lg:Bronze,pt:g~actUsr:" + name + ",prize:" + Prize);
    LogStep("StartGame");
    // Called directly, with no delay: the Start line makes the controller owe the ante and the
    // FinalAmount line marks it taken, so the two belong together.
    FinalAmount();
}

void SixDiceOffline::FinalAmount()
{
    if (!TableAlive()) {
        return;
    }
    const UserDetails& user = User();
    // The ante is taken off in the text only; no balance is written here. With 10000 chips and an
    // ante of 2000 the line ends in "8000@2000". StartGame's test for twice the ante keeps the
    // difference from going below zero.
    HandToInterpreter("FinalAmount#" + user.Name() + ":" + std::to_string(user.InChips() - ante) + "@" + std::to_string(ante));
    LogStep("FinalAmount");
    // gameTime is the time the user has to lay stakes, since the throw that ends it is computed on
    // the stakes as they then stand.
    Next(static_cast<float>(Data().gameTime), &SixDiceOffline::RandomNumber);
}

void SixDiceOffline::RandomNumber()
{
    if (!TableAlive()) {
        return;
    }
    GenerateRandomnumber();
    if (const SixDiceGameData* model = Data().sixDiceGameData.get(); model != nullptr && !model->playersWinningDetails.empty()) {
        // GenerateRandomnumber has just appended the entry, so it is the last one. A lost throw
        // stores 0 rather than nothing: SettleLeftRound must see that the dice were thrown and not
        // give the stakes back. It is noted before the line is handed, so a leave during handling
        // already finds it.
        thrownRoundWins = hasWon ? model->playersWinningDetails.back().TotalWin() : 0;
    }
    const std::string line = DiceLine(offlineRandNu);
    HandToInterpreter(line);
    LogStep("RandomNumber : " + line);
    Next(diceWinningDelay, &SixDiceOffline::DiceWinning);
}

void SixDiceOffline::DiceWinning()
{
    if (!TableAlive()) {
        return;
    }
    SixDiceGameData* model = Data().sixDiceGameData.get();
    if (model == nullptr || model->playersWinningDetails.empty()) {
        // Without an entry there is nothing to announce, yet ResultEnd is still scheduled, so the
        // loop does not stall here.
        eng::Log::Warning("<<Offline>> DiceWinning without a computed entry; the round ends without winnings");
        thrownRoundWins.reset();
        resultEndDelay = 1.0f;
        Next(resultEndDelay, &SixDiceOffline::ResultEnd);
        return;
    }
    // The balance the winnings name is today's: a reload since the throw stays in it.
    PlayerDiceWinnings& computed = model->playersWinningDetails.front();
    computed.totalChips = SaturatingMath::Add(User().InChips(), hasWon ? computed.TotalWin() : 0);
    // From here the winnings line settles the round. Were the value still set, a leave while that
    // line is handled would pay the same win a second time.
    thrownRoundWins.reset();
    // A copy: the line appends the parsed entry to the same list.
    const PlayerDiceWinnings entry = computed;
    const std::string line = WinningsLine(entry);
    HandToInterpreter(line);
    LogStep("DiceWinning : " + line);
    // A win of at least 1 chip holds the result for six seconds; a round without one moves on
    // after one second.
    resultEndDelay = entry.TotalWin() < 1 ? 1.0f : 6.0f;
    // Counted before ResultEnd runs, because that step decides by idleGameCount whether another
    // round follows.
    SetIdleGameCount();
    Next(resultEndDelay, &SixDiceOffline::ResultEnd);
}

void SixDiceOffline::ResultEnd()
{
    if (!TableAlive()) {
        return;
    }
    HandToInterpreter("ResultEnd#");
    LogStep("ResultEnd");
    const SixDiceGameData* model = Data().sixDiceGameData.get();
    // Past the idle limit no step is scheduled and the loop rests. Without a round model there is
    // no count to go by, and the loop goes on.
    if (model == nullptr || model->idleGameCount <= SixDiceGameData::MaxIdleCountOffline) {
        ResultTime();
    }
}

void SixDiceOffline::ResultTime()
{
    if (!TableAlive()) {
        return;
    }
    HandToInterpreter("resultTime#" + std::string(ResultTimeKey) + ":" + Seconds(startTime));
    Next(startTime, &SixDiceOffline::StartGame);
}

void SixDiceOffline::CummulativeAck()
{
    if (!TableAlive()) {
        return;
    }
    const std::string line = CumulativeAckLine();
    HandToInterpreter(line);
    LogStep("CummulativeAck" + line);
    // The two answers go as a pair: first how much lies on each number, then which numbers the
    // user is on.
    NonZeroNumber();
}

void SixDiceOffline::NonZeroNumber()
{
    if (!TableAlive()) {
        return;
    }
    const std::string line = NonZeroNumbersLine();
    HandToInterpreter(line);
    LogStep("NonZeroNumber : " + line);
}

// Counts of 2,0,1,0,0,3 give "RANDOM_NUMS#1:2,2:0,3:1,4:0,5:0,6:3". A list shorter than six is
// filled up with zeros, so the line names six faces whatever comes in.
std::string SixDiceOffline::DiceLine(const std::vector<std::int32_t>& counts)
{
    std::string line = "RANDOM_NUMS#";
    for (std::size_t i = 0; i < 6; ++i) {
        line += (i == 0 ? "" : ",") + std::to_string(i + 1) + ":" + std::to_string(i < counts.size() ? counts[i] : 0);
    }
    return line;
}

// Works each number out by itself. With 500 on 3 and 100 on 5, and a throw showing two 3s and one
// 5, number 3 wins 500 times payout[2], number 5 wins 0, and won is true because of the 3. The
// flag follows from stake and count alone, not from the size of the payout.
PlayerDiceWinnings SixDiceOffline::UserWinnings(const std::vector<std::int32_t>& counts, bool& won)
{
    PlayerDiceWinnings entry;
    won = false;
    std::int64_t sum = 0;
    for (std::int32_t number = 1; number <= 6; ++number) {
        const std::int64_t stake = StakeOn(number);
        const auto index = static_cast<std::size_t>(number - 1);
        const std::int32_t count = index < counts.size() ? counts[index] : 0;
        if (count >= 2 && stake > 0) {
            won = true;
        }
        const std::int64_t win = Payout(stake, count);
        entry.valueOnNumber.push_back(std::to_string(win));
        if (__builtin_add_overflow(sum, win, &sum)) {
            // The builtin leaves a wrapped result on overflow, so it is replaced by the largest
            // value instead of turning negative.
            sum = std::numeric_limits<std::int64_t>::max();
        }
    }
    std::int64_t total = User().InChips();
    if (won && __builtin_add_overflow(total, sum, &total)) {
        total = std::numeric_limits<std::int64_t>::max();
    }
    entry.totalChips = total;
    return entry;
}

// The six wins stand before '~', the balance after the win and the coins behind it. The coins are
// read when the line is built, not at the throw.
std::string SixDiceOffline::WinningsLine(const PlayerDiceWinnings& entry)
{
    std::string line = "DiceWinnings#" + entry.name + "@";
    for (int number = 1; number <= 6; ++number) {
        line += (number == 1 ? "" : ",") + std::to_string(number) + ":" + std::to_string(entry.WinOnNumber(number));
    }
    return line + "~" + std::to_string(entry.totalChips) + "," + std::to_string(User().Coins());
}

// The user plays alone offline, so the table's total on a number is the user's own stake.
std::string SixDiceOffline::CumulativeAckLine()
{
    std::string line = "cummulativeAck#";
    for (std::int32_t number = 1; number <= 6; ++number) {
        line += (number == 1 ? "" : ",") + std::to_string(number) + ":" + std::to_string(StakeOn(number));
    }
    return line;
}

// Stakes on 2 and 5 end the line in "~2,5"; with no stake nothing follows the '~'.
std::string SixDiceOffline::NonZeroNumbersLine()
{
    std::string numbers;
    for (std::int32_t number = 1; number <= 6; ++number) {
        if (StakeOn(number) > 0) {
            numbers += (numbers.empty() ? "" : ",") + std::to_string(number);
        }
    }
    return "NonZeroNums#" + User().Name() + "~" + numbers;
}

std::int64_t SixDiceOffline::Payout(std::int64_t stake, std::int32_t count)
{
    const auto& payout = Data().sdOfflinePayout;
    // The table is indexed by the count itself: if payout[3] were 4, a stake of 500 on a number
    // shown by three dice would win 2000. Counts past its end win nothing. The test below 2 comes
    // first, so a negative count never reaches the unsigned cast.
    if (count < 2 || stake <= 0 || static_cast<std::size_t>(count) >= payout.size()) {
        return 0;
    }
    std::int64_t win = 0;
    if (__builtin_mul_overflow(stake, static_cast<std::int64_t>(payout[static_cast<std::size_t>(count)]), &win)) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return win;
}

void SixDiceOffline::GenerateRandomnumber()
{
    offlineRandNu.assign(6, 0);
    for (int die = 0; die < 6; ++die) {
        // The face less one is the index: a throw of 3,3,5,1,6,3 becomes 1,0,3,0,1,1. Range has to
        // exclude its upper bound for the index to stay within 0 to 5.
        offlineRandNu[static_cast<std::size_t>(eng::Random::Range(1, 7) - 1)] += 1;
    }
    PlayerDiceWinnings entry = UserWinnings(offlineRandNu, hasWon);
    if (SixDiceGameData* model = Data().sixDiceGameData.get()) {
        model->playersWinningDetails.push_back(std::move(entry));
    }
}

void SixDiceOffline::SettleLeftRound()
{
    std::int64_t owed = 0;
    // The value being set, not its size, tells whether dice were thrown: a thrown loss owes 0 and
    // must not fall through to the stakes.
    if (thrownRoundWins) {
        owed = *thrownRoundWins;
    } else if (const SixDiceGameController* controller = SixDiceGameController::Instance()) {
        owed = controller->UnsettledStakes();
    }
    const bool thrown = thrownRoundWins.has_value();
    thrownRoundWins.reset();
    if (owed <= 0) {
        return;
    }
    UserDetails& user = User();
    // With 12000 chips stored and 1500 staked but not thrown, the user leaves with 13500.
    const std::int64_t balance = SaturatingMath::Add(user.Chips(), owed);
    eng::Log::Info(std::string("<<Offline>> the round left on the table is settled: ") +
                   (thrown ? "the throw pays " : "the stakes not thrown come back, ") + std::to_string(owed) +
                   " chips; balance " + std::to_string(balance));
    user.InChips(balance);
    user.Chips(balance);
    user.StoreChips();
}

void SixDiceOffline::SetIdleGameCount()
{
    SixDiceGameData* model = Data().sixDiceGameData.get();
    if (model == nullptr || model->gameTablePlayers.empty()) {
        return;
    }
    // The first seat is the user's, and its betNumbers come from the NonZeroNums line that answers
    // each stake.
    if (model->gameTablePlayers.front().betNumbers.empty()) {
        model->idleGameCount += 1;
    } else {
        model->idleGameCount = 0;
    }
}
