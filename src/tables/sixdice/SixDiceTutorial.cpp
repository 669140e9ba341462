/*
 * Plays a scripted Six Dice lesson by handing ready-made server lines to the table's own
 * interpreter at timed intervals, so the table screen reacts as it would to a real table. Showing
 * the object saves the player's balances, applies the offline level, files a request object that
 * answers bets and leaving, and starts the script. The script seats the user and then repeats
 * rounds until its routines stop. The clock, the filed request and the balances are changed for
 * the lesson, and each must be put back when it is left or hidden.
 */
#include "tables/sixdice/SixDiceTutorial.h"

#include "core/GameBetData.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "net/SocketManager.h"
#include "tables/sixdice/SixDiceGameController.h"
#include "tables/sixdice/SixDiceOffline.h"
#include "tables/sixdice/SixDiceTutorialRequest.h"

#include <algorithm>
#include <exception>
#include <memory>

ENG_REGISTER_COMPONENT(SixDiceTutorial);

namespace {

using GameType = GameManager::GameType;
using GameRequests = ServerRequestBase::GameRequests;

UserDetails& User()
{
    return GameModelFactory::Instance().userDetails;
}

void SetActive(eng::Object* object, bool active)
{
    if (object != nullptr) {
        object->SetActive(active);
    }
}

// The tutorial table plays the offline level's chips and maximum stake, with no minimum balance: the
// script seats the user with fewer chips than an offline table asks for.
void UseOfflineLevel()
{
    GameManager* manager = GameManager::Existing();
    const auto& levels = GameModelFactory::Instance().gameData.gameBetData;
    const auto found = levels.find(GameType::SixDice);
    if (manager == nullptr || found == levels.end() || found->second.empty()) {
        return;
    }
    // The level is copied so that removing the minimum balance affects the lesson only and leaves
    // the shared level list as it was.
    manager->gameBetData = std::make_unique<GameBetData>(found->second.front());
    manager->gameBetData->minimumChipsToEnter = 0;
    User().maxTableBetAmt = static_cast<float>(manager->gameBetData->maxBet);
}

} // namespace

void SixDiceTutorial::OnCreate()
{
    eng::Object& self = GetObject();
    tutorialObject = eng::Ref<eng::Object>(self.FindChild("Tutorial"));
    if (eng::Object* overlay = tutorialObject.Get()) {
        stepOne = eng::Ref<eng::Object>(overlay->FindChild("Step1"));
        stepTwo = eng::Ref<eng::Object>(overlay->FindChild("Step2"));
    }
}

// The order matters: the balances are saved before the script can change them, and the request is
// filed before the script starts, because Hand looks up the interpreter on that entry. Both
// instruction steps stay hidden until StartTutorial picks one.
void SixDiceTutorial::OnShow()
{
    UserDetails& user = User();
    keptChips = user.Chips();
    keptInChips = user.InChips();
    keptCoins = user.Coins();
    balancesKept = true;
    UseOfflineLevel();
    InstallRequest();
    SetActive(tutorialObject.Get(), true);
    SetActive(stepOne.Get(), false);
    SetActive(stepTwo.Get(), false);
    StartRoutine(Script());
}

void SixDiceTutorial::OnFirstFrame()
{
    // The tutorial's table was loaded without a join; at a table the game is InGame, which is what makes
    // leaving return to the lobby. The scene is already loaded by now, so this loads nothing.
    GameManager* manager = GameManager::Existing();
    if (manager != nullptr && manager->GetGameState() != GameManager::GameState::InGame) {
        manager->SetGameState(GameManager::GameState::InGame);
    }
}

void SixDiceTutorial::OnHide()
{
    // The routines stop with the object; nothing may keep the clock stopped or the entry filed after it.
    SetTimeScale(1.0f);
    RemoveRequest();
    RestoreBalances();
    if (GameManager* manager = GameManager::Existing()) {
        manager->isSixDiceTutorial = false;
    }
}

// Files the object that receives the table's requests during the lesson. SocketManager takes
// ownership, and the plain pointer kept in request serves only to recognise the entry later.
void SixDiceTutorial::InstallRequest()
{
    auto entry = std::make_unique<SixDiceTutorialRequest>();
    eng::Ref<SixDiceTutorial> self(this);
    entry->onRequest = [self](GameRequests code) {
        SixDiceTutorial* tutorial = self.Get();
        if (tutorial == nullptr) {
            return;
        }
        if (code == GameRequests::SendSixDiceBet) {
            // The reply runs as a routine of its own, so it can wait a frame and then a second
            // without holding up the bet that caused it or the main script.
            tutorial->StartRoutine(tutorial->BetAcknowledgement());
        } else if (code == GameRequests::LeaveGame) {
            // The table screen has just stored the table's chips as the balance; the lesson's chips are
            // not the player's. The way back to the lobby runs on game time, so the clock runs again.
            tutorial->StopAllRoutines();
            tutorial->SetTimeScale(1.0f);
            tutorial->RestoreBalances();
        }
    };
    request = entry.get();
    SocketManager::Instance().File(GameType::SixDice, std::move(entry));
}

void SixDiceTutorial::RemoveRequest()
{
    SocketManager& sockets = SocketManager::Instance();
    // A leave may already have closed it and filed nothing or another object since.
    if (request != nullptr && sockets.GetGameSocket(GameType::SixDice) == request) {
        sockets.File(GameType::SixDice, nullptr);
    }
    request = nullptr;
}

// Leaving and hiding both call this. The flag stays set, so the second call writes the same saved
// values again, which does no harm.
void SixDiceTutorial::RestoreBalances()
{
    if (!balancesKept) {
        return;
    }
    UserDetails& user = User();
    user.Chips(keptChips);
    user.InChips(keptInChips);
    user.Coins(keptCoins);
    const GameManager* manager = GameManager::Existing();
    if (manager != nullptr && !manager->isOnline) {
        user.StoreChips();
    }
}

// Remembers whether the lesson itself stopped the clock. A scale of 0 claims it and the next other
// value releases it, so a second call with 1 has no effect, and a scale set elsewhere is not
// overwritten.
void SixDiceTutorial::SetTimeScale(float scale)
{
    if (scale == 0.0f) {
        clockStopped = true;
    } else if (!clockStopped) {
        return; // the clock was not stopped here: leave any other owner's scale alone
    } else {
        clockStopped = false;
    }
    eng::Time::SetTimeScale(scale);
}

void SixDiceTutorial::Log(const std::string& text)
{
    eng::Log::Info(std::string(LogPrefix) + text);
}

// Gives one line to the interpreter filed for Six Dice. Errors end here: with no interpreter the
// line is logged and skipped, and a standard exception is caught so that it does not break off the
// routine that is playing the script.
void SixDiceTutorial::Hand(const std::string& line)
{
    SocketCommunicationBase* entry = SocketManager::Instance().GetGameSocket(GameType::SixDice);
    if (entry == nullptr || !entry->serverResponse) {
        eng::Log::Warning(std::string(LogPrefix) + "no Six Dice interpreter for: " + line);
        return;
    }
    try {
        entry->serverResponse->ProcessResponse(line);
    } catch (const std::exception& e) {
        eng::Log::Error("Dropped a tutorial line that could not be interpreted: " + line + " : " + e.what());
    }
}

void SixDiceTutorial::StartTutorial()
{
    SetActive(stepOne.Get(), !isStepOneCompleted);
    SetActive(stepTwo.Get(), isStepOneCompleted);
}

void SixDiceTutorial::SelectBetAmount()
{
    SetActive(stepOne.Get(), false);
    SetActive(stepTwo.Get(), true);
}

void SixDiceTutorial::DisableTutorialObject()
{
    SetActive(tutorialObject.Get(), false);
    // Marks the reading as done before the clock restarts; RoundStart checks this flag and would
    // otherwise stop the clock again at every new round.
    isStep2Complete = true;
    SetTimeScale(1.0f);
}

void SixDiceTutorial::StartBetOkButton()
{
    StartRoutine(RoundStart(1.0));
}

// Makes the dice favour the user's largest stake: three of that number, two of the next and one of
// the one after, wrapping past 6, which always adds up to six dice. With the largest stake on 5
// the throw is three fives, two sixes and a one. On a tie the lower number wins, and with no stake
// or no controller the favourite is 6.
std::vector<std::int32_t> SixDiceTutorial::FriendlyThrow()
{
    const SixDiceGameController* controller = SixDiceGameController::Instance();
    std::int32_t favourite = 6;
    std::int64_t most = 0;
    for (std::int32_t number = 1; number <= 6 && controller != nullptr; ++number) {
        const auto found = controller->sixDiceBetDetails.find(number);
        if (found != controller->sixDiceBetDetails.end() && found->second > most) {
            most = found->second;
            favourite = number;
        }
    }
    std::vector<std::int32_t> counts(6, 0);
    counts[static_cast<std::size_t>(favourite - 1)] = 3;
    counts[static_cast<std::size_t>(favourite % 6)] = 2;
    counts[static_cast<std::size_t>((favourite + 1) % 6)] = 1;
    return counts;
}

// The main course of the lesson: the table, the seat, the start countdown, then rounds without
// end. The loop has no exit of its own and runs until the routines are stopped.
eng::Routine SixDiceTutorial::Script()
{
    const std::string name = User().Name();
    co_await eng::WaitSeconds(1.0);
    Hand("gameInitA#tbid:SDM24,gid:17422,gTime:20");
    co_await eng::NextFrame{};
    Log("Seat");

    co_await eng::NextFrame{};
    Hand("Seats#pos:1,plN:" + name + ",ch:" + TableChips + ",co:" + TableCoins + ",ps:w,gd:M" + PlayerFields + "$");
    co_await eng::NextFrame{};
    Log("Seat");

    co_await eng::WaitSeconds(1.0);
    Hand("Stime#tbID:SDM10,leftTime:10");
    co_await eng::NextFrame{};
    Log("StartTime");
    // One second longer than the 10 announced in the line above, so the table's countdown can
    // finish before the lesson goes on.
    co_await eng::WaitSeconds(11.0);
    // The first instruction shows 1 s before the round starts.
    StartTutorial();
    co_await RoundStart(1.0);
    for (;;) {
        co_await Round();
        co_await RoundStart(0.0);
    }
}

// Hands over the lines that open a round: the start, the final amounts and the betting time. Until
// the second step is complete it also stops the clock, and DisableTutorialObject starts it again.
eng::Routine SixDiceTutorial::RoundStart(double delay)
{
    const std::string name = User().Name();
    co_await eng::WaitSeconds(delay);
    Hand("Start#gid:" + std::string(SixDiceOffline::GameId) + "-rdNum:1~pos:1,plN:" + name + ",ch:" + TableChips +
         ",co:" + TableCoins + ",Gender:M" + PlayerFields + "~actUsr:" + name +
         ",prize:" + SixDiceOffline::Prize);
    Log("StartGame");
    if (!isStep2Complete) {
        // The betting time stands still while the player reads; frame waits still run.
        SetTimeScale(0.0f);
    }
    co_await eng::NextFrame{};
    Hand("FinalAmount#" + name + ":128000.00@1000.0");
    co_await eng::NextFrame{};
    const std::string gameTime = "G#T:10:" + name;
    Hand(gameTime);
    eng::Log::Info("<<Offline>> GameTimeReq : " + gameTime);
}

eng::Routine SixDiceTutorial::Round()
{
    // Matches the betting time of 10 that RoundStart announced. The throw is chosen only after
    // this wait, so it takes account of stakes placed up to the end of the window.
    co_await eng::WaitSeconds(10.0);
    thrown = FriendlyThrow();
    const std::string dice = SixDiceOffline::DiceLine(thrown);
    Hand(dice);
    eng::Log::Info("<<Offline>> RandomNumber : " + dice);

    co_await eng::WaitSeconds(15.0);
    bool won = false;
    const std::string winnings = SixDiceOffline::WinningsLine(SixDiceOffline::UserWinnings(thrown, won));
    Hand(winnings);
    Log("DiceWinning : " + winnings);

    co_await eng::WaitSeconds(1.0);
    Hand("ResultEnd#");
    co_await eng::WaitSeconds(5.0);
    Hand("resultTime#" + std::string(SixDiceOffline::ResultTimeKey) + ":10");
    // Waits a second past the announced 10, so the result countdown is over before Script starts
    // the next round.
    co_await eng::WaitSeconds(11.0);
}

// Answers a bet with two lines, the acknowledgement first and the staked numbers a second later.
// Each is built just before it is handed over, not when the bet was made.
eng::Routine SixDiceTutorial::BetAcknowledgement()
{
    co_await eng::NextFrame{};
    const std::string ack = SixDiceOffline::CumulativeAckLine();
    Hand(ack);
    eng::Log::Info("<<Offline>> CummulativeAck" + ack);
    co_await eng::WaitSeconds(1.0);
    const std::string numbers = SixDiceOffline::NonZeroNumbersLine();
    Hand(numbers);
    Log("NonZeroNumber : " + numbers);
}
