#pragma once

#include "slots/SlotsGameController.h"
#include "slots/SlotsGameView.h"
#include "support/DesktopServicesStand.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedServer.h"

#include "engine/platform/Platform.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The whole client from its launch scene against a scripted lobby on the lobby port: a guest signs in with
// `chips` and a games list that holds a Slots entry (every league 10,000 to 100,000 a line, 20,000 to start,
// auto runs of 5) and a league table of two leagues, and the lobby's Slots tile opens the real slot scene. The test plays the lobby's side of
// each spin by hand; the guest is "Player7" with the user code "UC42".
// The lobby's balance line.
std::string SlotsBalance(std::int64_t chips);
std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& second);

// What the machine showed while a spin ran to its end.
struct SlotsSeen {
    bool fourOfAKind = false;
    bool bigWin = false;
};

class SlotsLobbyRoad {
public:
    // With `refereeChips`, the sign-ins name that referral bonus, which the lobby's claim then brings, and
    // owe no leaderboard reward.
    explicit SlotsLobbyRoad(std::int64_t chips = 2000000, std::int64_t refereeChips = 0);
    ~SlotsLobbyRoad();
    SlotsLobbyRoad(const SlotsLobbyRoad&) = delete;
    SlotsLobbyRoad& operator=(const SlotsLobbyRoad&) = delete;

    // Game time, in frames of the world's fixed step, with the desktop services pumped as the game does.
    void Run(double seconds);
    bool RunUntil(const std::function<bool()>& done, double gameSeconds);
    // Sends the lines and runs frames until the client has taken in the last of them.
    void Deliver(const std::vector<std::string>& lines);
    // The next "slotBetting#" line the client sends, running frames meanwhile (other lines are skipped).
    std::string NextSpinRequest();
    // Runs `seconds` of game time; the "slotBetting#" lines the client sent meanwhile.
    std::vector<std::string> SpinRequestsDuring(double seconds);

    // A finger on a HUD control ("Footer/Right/SpinButton") for `seconds`, then lifted.
    void Press(const std::string& hudPath, double seconds = 0.05);
    bool Click(const std::string& path);
    bool Shown(const std::string& path) const;
    bool Usable(const std::string& hudPath) const;
    std::string Label(const std::string& hudPath) const;
    // Whether any active text of the world shows `text` right now.
    bool TextShown(const std::string& text);
    // Clicks the active button labelled `label`.
    bool ClickLabel(const std::string& label);
    // Answers the client's sign-in lines (version check, guest sign-in with the games list; a resumed
    // session's version check with the sign-in at once) as they come, until `done` holds.
    bool ServeSignInUntil(const std::function<bool()>& done, double gameSeconds);
    // The guest's chips in the sign-in answers from now on (a sign-in after a reconnection).
    void SetSignInChips(std::int64_t chips) { signInChips = chips; }
    // A chip pack ("pack1", 10,000 chips) bought from the store: the store completes it and its report
    // ("iapUpdate#pack1:...") reaches the lobby, unanswered.
    void BuyAPack();
    // The next line the client sends that starts with `prefix`, running frames meanwhile ("" when none).
    std::string NextLineStarting(const std::string& prefix);
    // The "Slots balance: N" values logged so far, repeats merged.
    std::vector<std::int64_t> ShownBalances() const;

    // A spin left unanswered: the machine gives it up after 10 s and the player may tap again.
    void GiveUpTheNextSpin(const std::string& request = "slotBetting#20000,0,UC42");
    // A tap on the spin button at rest on `shown`: with `spins` a spin of 180,000 goes out and is charged from
    // `shown`; otherwise nothing goes out and the low-balance dialog says why.
    void TapSpinsFrom(std::int64_t shown, bool spins);
    // A tap on the spin button, which sends `request`.
    void TapToSpin(const std::string& request = "slotBetting#20000,0,UC42");
    // Half a second on, the spin button is usable again and a tap sends `request`.
    void TapOnceTheSpinButtonIsBack(const std::string& request = "slotBetting#20000,0,UC42");
    // The machine's Back and the leave dialog's "Leave": the lobby opens.
    void LeaveTheMachine();
    // The lobby's Slots tile, until the machine rests in Enter with its loading panel gone.
    void OpenTheMachine();
    // The lobby drops the connection; RETRY (unless the client retried by itself) and the sign-in are
    // answered until the machine has taken the new session's games list.
    void DropAndSignInAgain();

    SlotsGameController& Controller() const;
    SlotsGameView& View() const;
    SlotsGameController::State State() const { return Controller().GetGameState(); }
    // "Slots State: A --> B" lines logged so far whose new state is `state`.
    int Entered(SlotsGameController::State state) const;
    // Runs until the machine has entered EndSpin more than `endsBefore` times, noting what it showed.
    SlotsSeen RunToTheSpinsEnd(int endsBefore);
    // The spin runs to its end showing its own losing answer (SlotsLosingAnswer) and nothing of another:
    // no four of a kind, no big win, its own cards on the reels and no win a second later.
    void EndsOnItsOwnLosingAnswer(int endsBefore = 0);

    static constexpr const char* Hud = "Canvas/SlotsGameView/HUD/";
    static constexpr const char* SpinButton = "Footer/Right/SpinButton";
    static constexpr const char* WinAmount = "Footer/Right/WinBG/WinAmount";
    static constexpr const char* Chips = "ChipsBG/Chips";

    ScriptedServer lobby{ScriptedServer::LobbyPort};
    HeadlessWorld world;
    eng::Platform platform;
    eng::Platform::Scope platformScope{platform};
    DesktopServicesStand services;

private:
    void SignInToTheMachine(std::int64_t chips);
    std::vector<std::string> SignInAnswers() const;
    std::int64_t signInChips = 0;
    std::int64_t signInRefereeChips = 0;
    std::vector<std::string> unreadSpinRequests;
    std::vector<std::string> unreadOtherLines;
    bool storeOpen = false;
    void TakeClientLines();
};
