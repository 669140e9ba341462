#pragma once

#include "core/CustomEventManager.h"
#include "core/TimerRef.h"
#include "net/SessionBalance.h"
#include "slots/SlotsGameData.h"
#include "slots/SlotsHandEvaluator.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class SlotsMachineView;

// The slot machine's spin controller: one spin after another on the slot screen, over the lobby
// connection online and against its own simulator offline. It keeps the balance the screen shows and the
// per-line stake within the league's limits, charges a spin, waits for the result with a time-out, hands
// the reels their cards, steps through the scored paylines, pays the win, and reacts to a reconnection,
// a level-up, a balance reload and a purchase during play. The screen (SlotsMachineView) is a component on
// the same object; SlotsMachineView.h lists what each side calls on the other.
//
// A spin starts only from Enter or EndSpin, or after the wait for its predecessor's result was given up
// (time-out, disconnection); every other OnClickSpin is ignored. `Instance()` is the controller of the
// loaded slot scene, null once it is destroyed.
class SlotsGameController : public eng::Component {
public:
    enum class State : std::int32_t {
        Enter = 0,
        StartSpin = 1,
        Spinning = 2,
        Result = 3,
        PostResult = 4,
        EndSpin = 5,
        Exit = 6,
        Reconnected = 7,
    };

    // Draws a uniformly random index in [0, count): the offline deal's random source.
    using RandomIndex = std::function<int(int count)>;

    static constexpr float ResultTimeOutSeconds = 10.0f;
    static constexpr float LinePauseSeconds = 1.0f;
    static constexpr float OfflineResultDelaySeconds = 0.5f;
    static constexpr std::string_view AutoSpinCountPath = "HUD/Footer/Right/StopAutoSpin/AutoSpinCount";
    // Highlight codes no card has: the red lines highlight nothing.
    static constexpr std::array<std::string_view, 2> RedLineCards = {"k1", "k2"};

    SlotsGameController();
    ~SlotsGameController() override;

    static SlotsGameController* Instance() { return instance; }
    static std::string_view StateName(State state);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroyed() override;

    // --- what the screen calls ---
    void OnClickSpin();
    void OnClickLeave();
    void OnSlotsStopped();
    // The screen stopped the reels of a cancelled spin.
    void OnSpinCancelled();
    void OnResultLineDrawComplete();
    void OnResultGratificationsComplete();
    void OnPostResultEnd();
    void IncrementBet(bool isIncrementing);
    void SetMinBet();
    void SetMaxBet();

    void SetBetAmount(std::int64_t amount);
    void SetWinAmount(std::int64_t amount);
    // userChips += amount, counted up on the screen; with matchChips the balance is matched afterwards.
    void IncrementChips(std::int64_t amount, bool matchChips);
    // Online the screen's balance takes the player's; offline the player's takes the screen's.
    void MatchChipsToBackendValue();
    // Bought chips during play (the lobby's purchase answer in the slot scene).
    void AddUserChips(std::int64_t value);

    bool IsMinBet() const;
    bool IsMaxBet() const;
    // Before each spin: raises a stake below the minimum; false (with the low-balance dialog) when the
    // spin is neither affordable nor free.
    bool HasEnoughChips();
    // The offline price of a line: the hand's multiplier times the stake.
    std::int64_t GetWinAmount(SlotsGameData::Suit hand) const;
    State GetGameState() const { return gameState; }
    void SetMinMaxBools();
    // At a spin's end: this scene's level-up popup shows the pending level-up (hiding itself) and the spin
    // cycle waits for it to close; without a popup the cycle goes on and the level-up stays for the lobby.
    void ShowLevelUp();

    void SetGameState(State state);
    void OnResultTimedOut();
    // Whether a spin request may go out on the lobby connection now: the lobby session is live, the machine
    // has had the resumed session's games list after any loss, and no disconnection is being shown. A spin that may not go out waits
    // for the resumed session instead of being written into a closed connection.
    bool CanSendSpinRequest() const;
    // The machine rests: no spin is waiting for or showing its answer.
    bool AtRest() const;

    // --- the offline simulator ---
    void GenrateRandCard();
    // One offline spin: deal, build the lines, hand over "SlotCards" (and "FreeSpin"), score 0.5 s later.
    void SlotsCards();
    void CreatePattern();
    // Scores the nine lines and hands over "SlotCardsResult".
    void SlotsCardResult();
    // What the dealt grid's nine lines pay.
    std::int64_t DealtWin() const;
    static std::string SetPatterTypeForJokerCrad(std::string_view patternKey, std::int32_t jokerCount);

    // The screen on this object, or null.
    SlotsMachineView* View() const;
    // The Slots model (GameData::slotsGameData), looked up at each use: a reload of the launch scene
    // replaces the models while a slot scene may still be tearing down.
    static SlotsGameData& Model();

    State gameState = State::Enter;
    std::int64_t minBet = 1000;
    std::int64_t maxBet = 10000;
    std::int64_t defaultBet = 5000;
    SlotsGameData::Grid selectedCards;
    std::deque<SlotsGameData::SlotLineResult> slotLineResults;
    std::int64_t betAmount = 0;
    std::int64_t winAmount = 0;
    std::int64_t userChips = 0;
    bool isMinBet = false;
    bool isMaxBet = false;
    TimerRef spinTimeOutTimer;
    bool showLevelUp = false;
    std::int32_t lastLeagueIndex = -1;
    bool resultReceived = false;
    // Offline simulator: the undealt cards, the dealt grid [row][reel], each payline's five cards by key.
    std::vector<SlotsHandEvaluator::CardId> deck;
    std::array<std::array<SlotsHandEvaluator::CardId, SlotsGameData::Reels>, SlotsGameData::Rows> slotDeck{};
    std::map<std::string, std::array<SlotsHandEvaluator::CardId, 5>> pattern;
    RandomIndex drawIndex;

private:
    static inline SlotsGameController* instance = nullptr;

    void OnEnterState(State state);
    void StartSpinNow();
    void ShowResult();
    void ShowRedLines();
    void InitBetLimits();
    std::int64_t MaxAffordableBet() const;
    // The screen's balance covers this many per-line stakes.
    std::int64_t Cap() const { return userChips / SlotsGameData::Lines; }
    void ResponseReceivedFromServer(const CustomEventManager::Args& args);
    void OnGameStateChanged(const CustomEventManager::Args& args);
    void OnLevelUpClosed(const CustomEventManager::Args& args);
    // A closed popup lets a level-up that waited for it open.
    void OnScreenChanged(const CustomEventManager::Args& args);
    // A popup the player opened (not a level-up or league-up) is on top.
    static bool PlayersPopupOpen();
    // A free spin or the next spin of an auto run starts by itself after this one.
    bool NextSpinDue() const;
    // A simulated lobby line, handed to the lobby interpreter as if the server had sent it.
    static void HandToLobby(const std::string& line);
    // Offline, leaving writes the balance to the player's record and the stored settings, with the win of a
    // spin that is dealt but not yet paid: the chips stay with the player when the lobby comes back.
    void KeepOfflineChips();
    // The running spin stops waiting for its answer (a time-out, a leave); online that answer is still owed.
    void GiveUpTheWait();
    // A balance line of the lobby while the machine rests: the screen's balance and stake buttons take it.
    void FollowLobbyBalance();
    // The one way a new balance reaches the machine outside a spin's own count: the texts, the stake buttons
    // and the low-balance dialog it answers.
    void TakeBalance(std::int64_t chips);

    // The running spin still waits for its result (false once it arrived or the wait was given up).
    bool awaitingResult = false;
    // Offline: the running spin is dealt and its win is not in userChips yet.
    bool offlineWinUnpaid = false;
    // The screen's balance right after the running spin was charged.
    std::int64_t chargedChips = 0;
    // What the running spin charged (0 for a free spin).
    std::int64_t runningCharge = 0;
    // The running spin in the session's balance (0 offline).
    SessionBalance::Id runningSpin = 0;
    // The running spin's win is on the screen.
    bool winPaid = false;
    // Online, the balance the machine shows at rest: the session's figure, less a win the lobby has counted
    // that the running spin has not paid on the screen yet.
    std::int64_t SessionFigure() const;
    // The level-up popup this machine opened is up; its closing lets the spin cycle go on.
    bool levelUpShown = false;
    // The lobby connection was lost and no sign-in has answered since: no spin request goes out.
    bool sessionLost = false;
    // A spin (a pending free spin, the next of an auto run) was due while no request could go out; the
    // resumed session starts it.
    bool spinWaitsForSession = false;
    // A level-up was due while the player had a popup open (the shop); it opens when that closes.
    bool levelUpWaitsForPopup = false;
    // The level-up came at a spin's end: the next spin waits for it.
    bool levelUpHoldsCycle = false;
    void GoOnAfterLevelUp();
};
