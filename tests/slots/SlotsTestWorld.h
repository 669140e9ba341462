#pragma once

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "slots/SlotsGameController.h"
#include "slots/SlotsMachineView.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedServer.h"

#include "engine/core/Component.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The slot screen as the controller sees it, without pictures: it writes down every call and keeps the
// screen's timing (reels resting after the result's last reel time, 0.5 + 0.7 s per line, 3.08 s more for
// a hand effect, the win counted in 4.2 s, 3.5 s for a free spin, the next spin 2 s after a spin).
class ScriptedSlotsView : public eng::Component, public SlotsMachineView {
public:
    void StartSpin() override;
    void UpdateWinAmount() override;
    void UpdateChips() override;
    void UpdateChips(std::int64_t from, std::int64_t to, std::function<void()> counted) override;
    void UpdateBetAmount() override;
    void ShowNotEnoughChipsPopup(bool hasMinimum) override;
    void ResetButtons() override;
    void SetReelCardsAndSpinTime(int reel, const std::array<std::string, SlotsGameData::Rows>& cards,
                                 float spinTime) override;
    void ShowResult(const SlotsGameData::SlotLineResult* line) override;
    void HideResult() override;
    void SetLineMarkerColour(LineMarkerColour colour) override;
    void ShowWinEffect(SlotsGameData::WinEffect effect) override;
    void OnPostResult() override;
    void DoSpinOrAutoSpin() override;
    void EnableCancelSpin() override;
    void SetButtonsOnPurchaseSuccess() override;
    void OnFrame() override;

    SlotsGameController* Controller() const;
    // Auto-spin on while the machine rests: the run starts (the hold gesture's end).
    void SetAutoSpin(bool on);

    std::vector<std::string> calls;
    bool spinButtonsOn = true;
    bool cancelSpin = false;

private:
    int reelsStop = -1;
    int nextSpin = -1;
};

// The offline dealer deals the given codes in order (row 0 reels 0 to 4, then rows 1 and 2), then the
// deck's first card.
void DealInOrder(SlotsGameController& controller, std::vector<std::string> codes);

// A headless world with the game manager and a slot scene ("SlotMachine": the scripted view and the
// controller on one object); online, its lobby connection is connected to `lobby`, a scripted server that
// answers the heartbeat.
class SlotsTestWorld {
public:
    struct Options {
        bool online = false;
        std::int64_t chips = 500000;
        std::int32_t league = 1;
        // The games list's Slots entry; empty: the offline games list.
        std::string slotsEntry;
    };

    explicit SlotsTestWorld(Options options);
    ~SlotsTestWorld();

    SlotsGameController& Controller() const;
    ScriptedSlotsView& View() const;
    UserDetails& User() { return GameModelFactory::Instance().userDetails; }
    GameData& Data() { return GameModelFactory::Instance().gameData; }
    SlotsGameData& Model() { return *Data().slotsGameData; }

    // Lines the lobby server sends, each interpreted in a frame of its own (online).
    void Send(const std::vector<std::string>& lines);
    // Runs frames while waiting in real time for the client's next line to reach the server.
    std::string ExpectLine(const std::string& line);
    // The "Slots State: A --> B" log lines so far, as "A>B".
    std::vector<std::string> StateChanges() const;

    HeadlessWorld world;
    std::unique_ptr<ScriptedServer> lobby;
    GameManager* game = nullptr;
};
