#pragma once

#include "core/RollingNumberCounter.h"
#include "engine/core/Ref.h"
#include "tables/TableViewBase.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace eng {
class Object;
class Slider;
class Text;
} // namespace eng
class ChipMovement;
class SixDiceGameController;
class SixDiceTutorial;

// The Six Dice table screen: six number buttons on which the user stakes the selected chip during the
// betting window, three chip toggles with the stake level's values, the betting timer bar, the stakes and
// the table's totals on the numbers, the other players' number markers, the hot-numbers panel, the
// result with its counting win, and the chips flying to the winners and to the dealer. It adds the round
// controller to its own object; the dice are shown by the scene's dice view.
//
// Layout lookup (OnCreate) reads the scene's objects by hierarchy path; the round reactions follow
// OnMiniGameStateChanged and ResponseReceivedFromGame while the screen is shown. Set with the scene:
// "selectedNumber", "userBetChipsParent", "dealerChipsParent", "hotNumbersPanel", "youwinPopup",
// "effectsCamera" (references) and "hotDiceNumbersDiceTextures" (six dice pictures).
class SixDiceTableView : public TableViewBase {
public:
    static constexpr const char* PlaceBets1Sound = "Audio/SixDice/PlaceBets1";
    static constexpr const char* PlaceBets2Sound = "Audio/SixDice/PlaceBets2";
    static constexpr const char* BettingClosedSound = "Audio/SixDice/BettingClosed";
    static constexpr const char* WinSound = "Audio/SixDice/winning_game";
    static constexpr const char* DealerPrompt = "Tap on numbers to Place your bets";
    static constexpr const char* IdleText = "You have been idle for {0} rounds. Please go to lobby & start playing again!";

    void ReadProperties(eng::Properties& properties) override;

    void OnClick(const std::string& name) override;
    void OnToggle(bool value, const std::string& toggleName) override;
    void OnCreate() override;
    void OnHide() override;
    void ClearGameData() override;
    void OnFirstFrame() override;
    void InitializeBetManager() override;
    void CollectAnte() override;
    void OnFrame() override;
    void ResponseReceivedFromServer(const Args& args) override;
    void OnMiniGameStateChanged(const Args& args) override;
    void OnTimerEnd() override;
    // The table's connection is down: the betting window closes with the stakes already placed kept, and
    // only the rejoin's answer opens it again, for the time it names.
    void SwitchOffTurnControls() override;

    // --- called by the controller ---
    // The dice holder's shake.
    void VibrateDiceHolder();
    // Number button k (0 to 5) shows its win effect.
    void HighlightWonNumber(int index);

    // --- the table's own steps ---
    void OnDiceNumbers(int number);
    void HighlightBetChip();
    // The "ClearBet" button in the betting window: the stakes go back to the user.
    void ClearStakes();
    void ClearBet(bool shouldReset);
    void EnableBetElements(bool enable);
    void DisableSelectedNumbers();
    void DisablePlayerBets();
    void ResetForNewRound();
    void ShowResult();
    void ShowHotNumbers();
    void FillHotNumbers();
    void ShowIdleWarning();

    SixDiceGameController* Controller() const;
    // The tutorial while it runs, else null (its steps are then skipped).
    SixDiceTutorial* Tutorial() const;

    // The chip sprite of a stake value ("Art/Chips/10K").
    static std::string ChipSprite(std::int64_t value);

    // --- fields ---
    eng::Ref<eng::Object> selectedNumber;
    std::array<eng::Ref<eng::Object>, 6> betAmountOnNumbers{};
    eng::Ref<eng::Object> userBetChipsParent;
    std::vector<eng::Ref<eng::Object>> betChips;
    std::vector<std::string> chipSprites;
    std::int32_t selectedChipIndex = 0;
    std::int64_t selectedAmount = 1;
    std::int64_t betAmount = 0;
    eng::Ref<eng::Text> placedBetAmount;
    eng::Ref<eng::Object> dealerChipsParent;
    std::vector<eng::Ref<eng::Object>> dealerChips;
    ChipMovement* chipMovement = nullptr;
    eng::Ref<eng::Slider> betTimerSlider;
    eng::Ref<eng::Text> timeLeft;
    eng::Ref<eng::Object> diceHolder;
    eng::Ref<eng::Object> userChipsDisplayIcon;
    eng::Ref<eng::Object> hotNumbersPanel;
    std::vector<eng::Ref<eng::Object>> hotDices;
    std::vector<std::string> hotDiceNumbersDiceTextures;
    eng::Ref<eng::Object> youwinPopup;
    eng::Ref<eng::Object> effectsCamera;
    eng::Ref<eng::Object> winNumberTransform;
    std::vector<std::string> numberSprites;
    RollingNumberCounter youWinRollingCounter;
    eng::Ref<eng::Object> settingsPanel;
    // The length of the running betting (or turn) window, for the timer bar.
    float bettingWindowSeconds = 0.0f;
    // The scene's tutorial, found and shown at creation only when the game manager asks for the tutorial.
    eng::Ref<SixDiceTutorial> sixDiceTutorial;

private:
    // The chip kinds and the spots of ChipMovement at the places the layout gave the chips and numbers;
    // again at every round's start, since the first frame comes before the first layout pass.
    void PlaceChipSpots();
    void StartBettingWindow(GameState roundState);
    void SendWinningChips(const std::vector<int>& wonSpots);
    void ShowCumulativeStakes();
    // Each winnings entry's seat shows the entry's chips.
    void ShowWinningsBalances();
    void ShowOtherPlayersNumbers();
    // `refreshSeconds`: the betting time the refresh names.
    void OnRefresh(std::int32_t refreshSeconds);
    void KeepBettingWindowFromStretching();
    // The user's stake on each number as a refresh names it, laid as tapped stakes lie.
    void RestoreStakes(const std::map<std::int32_t, std::int64_t>& stakes);
    eng::Object* SelectedChip() const;
    std::int64_t ChipValue(std::size_t index) const;
    std::int64_t SmallestStake() const;
    eng::Vec3 UserChipsPosition() const;
    eng::Vec3 DealerPosition() const;
    static void SetText(eng::Object* object, const std::string& text);
    static void SetActive(eng::Object* object, bool active);
    static void Play(const std::string& sound);
};
