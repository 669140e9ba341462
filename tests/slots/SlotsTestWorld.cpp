/*
 * Builds a headless slot machine for tests and stands in for its screen. The world's constructor
 * loads the scene, connects to a scripted lobby when online, feeds in the games list and enters
 * the Slots game. From then on the controller calls the scripted view, which logs each call as
 * text and uses timed invokes to call the controller back when reels, lines and effects would have
 * finished, so a spin runs through its states as game time advances. The constructor and
 * destructor both reset the shared singletons, so only one world can be in use at a time.
 */
#include "slots/SlotsTestWorld.h"

#include "core/LobbyModel.h"
#include "net/LobbyServerRequest.h"
#include "net/LobbyServerResponse.h"
#include "net/SocketManager.h"
#include "slots/SlotsGameView.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "support/FrameWait.h"
#include "support/StdRegex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>

// Lets the scene text below create the view by its type name.
ENG_REGISTER_COMPONENT(ScriptedSlotsView);

namespace {

using Effect = SlotsGameData::WinEffect;
using State = SlotsGameController::State;

using Screen = SlotsGameView;

// The screen's own timing: a line is drawn, then its hand effect starts; the win is counted, then held.
constexpr float LineShownSeconds = Screen::LineDrawSeconds + Screen::HandEffectDelay;
constexpr float WinShownSeconds = Screen::WinCountSeconds + Screen::WinHoldSeconds;

} // namespace

void DealInOrder(SlotsGameController& controller, std::vector<std::string> codes)
{
    // Shared because a std::function may be copied, and each copy must take from the same queue.
    auto queue = std::make_shared<std::deque<std::string>>(codes.begin(), codes.end());
    SlotsGameController* self = &controller;
    controller.drawIndex = [self, queue](int) {
        if (queue->empty()) {
            return 0;
        }
        const std::string code = queue->front();
        queue->pop_front();
        const auto& deck = self->deck;
        // The index is looked up in the deck as it stands at this draw, since a card's place
        // changes once others have been dealt.
        const auto at = std::find_if(deck.begin(), deck.end(),
                                     [&](SlotsHandEvaluator::CardId id) { return SlotsHandEvaluator::CardCode(id) == code; });
        EXPECT_NE(at, deck.end()) << code << " is not left in the deck";
        return static_cast<int>(at - deck.begin());
    };
}

SlotsGameController* ScriptedSlotsView::Controller() const
{
    // Works because the scene puts the view and its controller on the same object.
    return GetObject().GetComponent<SlotsGameController>();
}

void ScriptedSlotsView::StartSpin()
{
    calls.push_back("StartSpin");
    spinButtonsOn = false;
    // Drops a waiting next spin; otherwise its timer would click the spin button again during the
    // spin that has just begun.
    CancelInvoke(nextSpin);
}

void ScriptedSlotsView::UpdateWinAmount()
{
    calls.push_back("Win " + std::to_string(Controller()->winAmount));
}

void ScriptedSlotsView::UpdateChips()
{
    calls.push_back("Chips " + std::to_string(Controller()->userChips));
}

void ScriptedSlotsView::UpdateChips(std::int64_t from, std::int64_t to, std::function<void()> counted)
{
    calls.push_back("Count " + std::to_string(from) + ">" + std::to_string(to));
    // The controller's continuation runs only after this delay, so whatever it does next waits for
    // the count.
    Invoke(0.6, std::move(counted));
}

void ScriptedSlotsView::UpdateBetAmount()
{
    // Logs the whole spin's stake rather than the line's: 5,000 a line gives "Bet 45000".
    calls.push_back("Bet " + std::to_string(Controller()->betAmount * SlotsGameData::Lines));
}

void ScriptedSlotsView::ShowNotEnoughChipsPopup(bool hasMinimum)
{
    calls.push_back(hasMinimum ? "LowBalance lower" : "LowBalance leave");
    SetAutoSpin(false);
    // The buttons come back only if a lower stake is affordable; otherwise the player can only
    // leave.
    spinButtonsOn = hasMinimum;
}

void ScriptedSlotsView::ResetButtons()
{
    calls.push_back("ResetButtons");
    SetAutoSpin(false);
    spinButtonsOn = true;
}

void ScriptedSlotsView::SetReelCardsAndSpinTime(int reel, const std::array<std::string, SlotsGameData::Rows>& cards,
                                                float spinTime)
{
    calls.push_back("Reel " + std::to_string(reel) + " " + cards[0] + "," + cards[1] + "," + cards[2]);
    // The last reel's time alone decides when the machine rests, so the controller has to set that
    // reel for the spin to go on.
    if (reel == SlotsGameData::Reels - 1) {
        reelsStop = Invoke(spinTime, [this] {
            // Forgotten before the callback, so that a later cancel does not use the id of a timer
            // that has already fired.
            reelsStop = -1;
            Controller()->OnSlotsStopped();
        });
    }
}

void ScriptedSlotsView::ShowResult(const SlotsGameData::SlotLineResult* line)
{
    // Null means there is no line to show: nothing is logged and no completion follows.
    if (line == nullptr) {
        return;
    }
    calls.push_back("Line " + std::string(SlotsGameData::SuitWireName(line->result)));
    // A single pair has no hand effect, so it completes after the line's 1.2 s; any other hand
    // takes 3.08 s more.
    const bool effect = line->result != SlotsGameData::Suit::OnePair;
    Invoke(LineShownSeconds + (effect ? Screen::HandEffectSeconds : 0.0f), [this] { Controller()->OnResultLineDrawComplete(); });
}

void ScriptedSlotsView::HideResult()
{
    calls.push_back("HideResult");
}

void ScriptedSlotsView::SetLineMarkerColour(LineMarkerColour colour)
{
    calls.push_back(colour == LineMarkerColour::Red ? "Marker Red" : "Marker White");
}

void ScriptedSlotsView::ShowWinEffect(SlotsGameData::WinEffect effect)
{
    calls.push_back("WinEffect " + std::string(SlotsGameData::WinEffectName(effect)));
    // The free-spin banner is timed by OnPostResult, so no completion is scheduled here; one would
    // report the win's effects as finished a second time.
    if (effect == Effect::FreeSpins) {
        return;
    }
    Invoke(WinShownSeconds, [this] { Controller()->OnResultGratificationsComplete(); });
}

void ScriptedSlotsView::OnPostResult()
{
    const bool free = Screen::FreeSpinPending();
    if (free) {
        ShowWinEffect(Effect::FreeSpins);
    }
    Invoke(free ? Screen::FreeSpinBannerSeconds : 0.0f, [this] { Controller()->OnPostResultEnd(); });
}

void ScriptedSlotsView::DoSpinOrAutoSpin()
{
    calls.push_back("DoSpinOrAutoSpin");
    const GameManager* manager = GameManager::Existing();
    // Outside a running game nothing is scheduled and the buttons stay as they are.
    if (manager == nullptr || manager->GetGameState() != GameManager::GameState::InGame) {
        return;
    }
    // With no next spin due, an auto-spin run ends here and the player gets the buttons back at
    // once.
    if (!Screen::NextSpinDue(*this)) {
        SetAutoSpin(false);
        spinButtonsOn = true;
        return;
    }
    // At most one next spin waits at a time, even if this is called twice.
    CancelInvoke(nextSpin);
    nextSpin = Invoke(Screen::NextSpinSeconds, [this] {
        nextSpin = -1;
        // Read when the timer fires, not when it is set, so auto-spin turned off during the wait
        // gives the buttons back instead of spinning.
        if (!isAutoSpin && !Screen::FreeSpinPending()) {
            spinButtonsOn = true;
        } else {
            Controller()->OnClickSpin();
        }
    });
}

void ScriptedSlotsView::EnableCancelSpin()
{
    calls.push_back("EnableCancelSpin");
    // Only marks the request; OnFrame carries it out, so the reels' timer is not cancelled in the
    // middle of the controller's own call.
    cancelSpin = true;
}

void ScriptedSlotsView::SetButtonsOnPurchaseSuccess()
{
    const State state = Controller()->GetGameState();
    const bool spinRuns = state == State::Spinning || state == State::Result || state == State::PostResult;
    calls.push_back(spinRuns ? "ButtonsKept" : "ButtonsOn");
    // Can turn the buttons on but never off: during a spin they keep their state.
    spinButtonsOn = spinButtonsOn || !spinRuns;
}

void ScriptedSlotsView::OnFrame()
{
    if (!cancelSpin) {
        return;
    }
    cancelSpin = false;
    // Without this the cancelled spin would still report its reels as stopped.
    CancelInvoke(reelsStop);
    reelsStop = -1;
    // A machine already at EndSpin gets no follow-up, so neither a next spin nor the buttons are
    // set from here.
    if (Controller()->GetGameState() != State::EndSpin) {
        DoSpinOrAutoSpin();
    }
}

void ScriptedSlotsView::SetAutoSpin(bool on)
{
    isAutoSpin = on;
    if (!on) {
        autoSpinCounter = 0;
        return;
    }
    const State state = Controller()->GetGameState();
    // A spin starts at once only from rest. Turned on in the middle of a spin, the flag is picked
    // up by DoSpinOrAutoSpin's timer.
    if (state == State::Enter || state == State::EndSpin) {
        Controller()->OnClickSpin();
    }
}

// ---------------------------------------------------------------------------------------------------------

namespace {

std::string SlotScene(bool online)
{
    return std::string(R"({ "objects": [
      { "name": "GameManager", "components": [ { "type": "GameManager", "properties": { "isOnline": )") +
           (online ? "true" : "false") + R"( } }, { "type": "ScreenManager" }, { "type": "PopupQueueManager" } ] },
      { "name": "Canvas", "tag": "Canvas", "components": [ { "type": "Canvas" } ] },
      { "name": "SlotsGameView", "components": [ { "type": "ScriptedSlotsView" }, { "type": "SlotsGameController" } ],
        "children": [ { "name": "HUD", "children": [ { "name": "Footer", "children": [ { "name": "Right", "children": [
          { "name": "StopAutoSpin", "children": [ { "name": "AutoSpinCount", "components": [ { "type": "Text" } ] } ] }
        ] } ] } ] } ] }
    ] })";
}

HeadlessWorld::Options WorldOptions()
{
    HeadlessWorld::Options options;
    options.fixedStep = 0.02;
    return options;
}

} // namespace

SlotsTestWorld::SlotsTestWorld(Options options)
    : world(WorldOptions())
{
    // Cleared before the scene loads, so that its objects start from fresh shared state and not
    // from what an earlier test left.
    GameManager::ResetSharedObjects();
    GameModelFactory::ResetInstance();
    SocketManager::ResetInstance();
    LobbyModel::ResetInstance();
    LobbyServerResponse::Services() = {};
    EXPECT_TRUE(world.LoadSceneText(SlotScene(options.online), "SlotMachine"));
    game = GameManager::Existing();
    auto connection = std::make_unique<LobbyServerRequest>();
    if (options.online) {
        lobby = std::make_unique<ScriptedServer>();
        // The replies are set before connecting, so the client's first lines already find them.
        lobby->Reply("pulse#", "pulse");
        lobby->Ignore("(FTUE|RTUE|FTUE_TECH)#.*");
        connection->ConnectToServer("127.0.0.1", lobby->Port(), "Lobby");
        EXPECT_TRUE(lobby->WaitForClient());
        // The guest came to the machine signed in on this connection.
        connection->MarkSessionReady();
    }
    // Handed over offline as well, just never connected, so the lobby socket is present in both
    // modes.
    SocketManager::Instance().lobbySocket = std::move(connection);

    // The balance and league have to be in place before the game is entered, as the opening stake
    // is worked out from them.
    UserDetails& user = User();
    user.UserCode("U77");
    user.Chips(options.chips);
    user.currentLeague = options.league;
    std::string games = game->OfflineGamesDataLine();
    if (!options.slotsEntry.empty()) {
        // Skips the six characters of "Slots@" and replaces up to the next '*', leaving the other
        // games' entries alone: "Slots@old*" becomes "Slots@new*".
        const std::size_t at = games.find("Slots@") + 6;
        games.replace(at, games.find('*', at) - at, options.slotsEntry);
    }
    // Interpreted directly, not sent through the socket, so it works offline too.
    game->services.interpretLobbyLine(games);
    world.Step();
    // Going through None makes the later switch to Slots a real change of game, made while the
    // state is already InGame.
    game->CurrentGameType(GameManager::GameType::None);
    game->SetGameState(GameManager::GameState::InGame);
    game->CurrentGameType(GameManager::GameType::Slots);
    world.Step();
}

SlotsTestWorld::~SlotsTestWorld()
{
    if (lobby) {
        // A test may end with client lines it never looked at; those are not to count against it.
        lobby->AllowUnread();
    }
    // The connection goes first, while the scripted server and the world still exist, since
    // members are destroyed after this body.
    SocketManager::ResetInstance();
    LobbyServerResponse::Services() = {};
}

SlotsGameController& SlotsTestWorld::Controller() const
{
    return *world.Find("SlotsGameView")->GetComponent<SlotsGameController>();
}

ScriptedSlotsView& SlotsTestWorld::View() const
{
    return *world.Find("SlotsGameView")->GetComponent<ScriptedSlotsView>();
}

void SlotsTestWorld::Send(const std::vector<std::string>& lines)
{
    // The wait below is for the last line, so there has to be one.
    if (lines.empty()) {
        return;
    }
    LobbyServerRequest* connection = SocketManager::Instance().lobbySocket.get();
    for (const std::string& line : lines) {
        lobby->SendLine(line);
    }
    // Lines are taken in one a frame and in order: once the last is, the rest have been.
    EXPECT_TRUE(RunFramesUntilInterpreted(world, lines.back(), FrameWhileQueued(world, *connection)))
        << "the server's lines did not arrive";
    // Gives the queue up to 100 more frames to empty, so a test goes on with no line half handled.
    for (int frame = 0; frame < 100 && connection->QueuedLineCount() > 0; ++frame) {
        world.Step();
    }
}

std::string SlotsTestWorld::ExpectLine(const std::string& line)
{
    return lobby->ExpectLine(line);
}

std::vector<std::string> SlotsTestWorld::StateChanges() const
{
    // Turns "Slots State: StartSpin --> EndSpin" into "StartSpin>EndSpin". The whole log is read
    // again on each call, so the last entry is the latest change.
    static const std::regex change("Slots State: (\\w+) --> (\\w+)");
    std::vector<std::string> out;
    for (const std::string& text : world.LogLines()) {
        std::smatch match;
        if (std::regex_search(text, match, change)) {
            out.push_back(match[1].str() + ">" + match[2].str());
        }
    }
    return out;
}
