#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Object;
}
class SixDiceTutorialRequest;

// The scripted first round of Six Dice: while shown it plays the table server with fixed lines and fixed
// delays, in an endless loop of rounds, handing each line to the Six Dice interpreter; over the table it
// shows two instruction steps (choose a chip, tap a number) and stops the frame clock at the first round's
// start until the player has done both.
//
// The Six Dice table screen shows it only when GameManager::isSixDiceTutorial is set. While shown it
// files a silent Six Dice request object (removed again when hidden) and keeps the player's own balances
// aside: the table plays with the script's chips under the user's own name, and leaving restores them,
// so the lesson neither costs nor pays. Children: "Tutorial" with "Step1" and "Step2".
class SixDiceTutorial : public eng::Component {
public:
    static constexpr const char* LogPrefix = "<<SixDiceTutorial>> ";
    static constexpr const char* TableChips = "10000.00";
    static constexpr const char* TableCoins = "50";
    // The script's player record after its gender: picture, level, league and player type.
    static constexpr const char* PlayerFields = ",picId:0,lv:1,lg:Bronze,pt:g";

    void OnCreate() override;
    void OnShow() override;
    void OnFirstFrame() override;
    void OnHide() override;

    // The first instruction: choose a chip (the second instead when a chip is already chosen).
    void StartTutorial();
    // The chip is chosen: the second instruction, tap a number.
    void SelectBetAmount();
    // A number was tapped: the overlay hides and game time runs again, for the rest of the tutorial.
    void DisableTutorialObject();
    // The round-start step after 1 s, for a control of the scene.
    void StartBetOkButton();

    // The throw for the user's stakes: counts[k] dice show k + 1. The most staked number (6 without a
    // stake) shows three dice and the next two numbers two and one, so a lesson's stake always wins.
    static std::vector<std::int32_t> FriendlyThrow();

    eng::Ref<eng::Object> tutorialObject;
    eng::Ref<eng::Object> stepOne;
    eng::Ref<eng::Object> stepTwo;
    // The player chose a chip during the tutorial; set by the Six Dice table screen.
    bool isStepOneCompleted = false;
    // The player placed the first stake; no round start stops the clock after that.
    bool isStep2Complete = false;

private:
    eng::Routine Script();
    eng::Routine RoundStart(double delay);
    eng::Routine Round();
    eng::Routine BetAcknowledgement();

    // Hands a line to the interpreter of the filed Six Dice request object; a line that fails is logged
    // and dropped, as a connection drops it.
    static void Hand(const std::string& line);
    static void Log(const std::string& text);
    void InstallRequest();
    void RemoveRequest();
    // Back to the balances the player had before the tutorial (and the stored chips offline).
    void RestoreBalances();
    void SetTimeScale(float scale);

    SixDiceTutorialRequest* request = nullptr;
    std::vector<std::int32_t> thrown;
    std::int64_t keptChips = 0;
    std::int64_t keptInChips = 0;
    std::int64_t keptCoins = 0;
    bool balancesKept = false;
    bool clockStopped = false;
};
