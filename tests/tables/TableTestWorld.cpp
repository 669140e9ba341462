/*
 * Runs a headless game against a scripted table server on the local machine, so table tests
 * exchange real lines with the client. The constructor resets the shared managers, registers the
 * fixture's request class and points the single Six Dice level at the server's port. A test then
 * usually calls Join, sends lines with SendAndDeliver and reads the client's answers with
 * ExpectLine or ExpectMatch. Game time moves only with the frames run; real-time waits merely let
 * a line cross the connection.
 */
#include "tables/TableTestWorld.h"
#include "support/FrameWait.h"
#include "support/TestPaths.h"

#include "core/GameBetData.h"
#include "core/ScreenManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "net/SocketManager.h"
#include "net/WireGrammar.h"

#include <gtest/gtest.h>

#include <thread>

// Nothing here adds these two components by hand; they are registered for the fixture's table
// scene, where View() and Controller() look for them.
ENG_REGISTER_COMPONENT(FixtureTableView);
ENG_REGISTER_COMPONENT(FixtureTableController);

void FixtureTableResponse::ProcessResponse(const std::string& line)
{
    // The base runs first, so listeners of the event find the models already updated by the line.
    // If the base throws on a bad record, the event is not raised.
    DiceGamesResponseBase::ProcessResponse(line);
    const auto parts = WireGrammar::SplitLine(line);
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::ResponseReceivedFromGame,
                                          {std::string(parts.command)});
}

FixtureTableRequest::FixtureTableRequest()
{
    serverResponse = std::make_unique<FixtureTableResponse>();
}

void FixtureTableRequest::PingSocket()
{
    SendRequest(Args{GameRequests::PingSocket});
}

void FixtureTableRequest::SendRequest(const Args& args)
{
    GameServerRequest::SendRequest(args);
    SendCommonRequest(args);
}

void FixtureTableController::SetGameState(GameState state)
{
    // Leaving here keeps a repeated state from raising the event again.
    if (state == currentState) {
        return;
    }
    // Stored before the event, so a listener that asks for the state gets the new one.
    currentState = state;
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::OnMiniGameStateChanged, {state});
}

bool FixtureTableController::HasEnoughChipsToPlay(bool showPopup)
{
    const auto& models = GameModelFactory::Instance();
    const auto levels = models.gameData.gameBetData.find(GameManager::GameType::SixDice);
    const std::size_t index = static_cast<std::size_t>(models.userDetails.currentGameIndex);
    // The minimum is 0 when the game has no levels or the index lies past the last one; a negative
    // index becomes a huge unsigned value and ends up there too.
    const std::int64_t minimum =
        levels == models.gameData.gameBetData.end() || index >= levels->second.size()
            ? 0
            : levels->second[index].minimumChipsToEnter;
    // Set before the base's check so that it is current when that runs. With 50000 table chips and
    // a minimum of 2000 it is 48000; below the minimum it is negative.
    extraChips = models.userDetails.InChips() - minimum;
    return MiniGameManager::HasEnoughChipsToPlay(showPopup);
}

void FixtureTableView::OnCreate()
{
    // The paths have to be in place before the base's OnCreate runs.
    playerNamePath = "Name";
    playerChipsPath = "Chips";
    playerWaitingPath = "Waiting";
    playerImagePath = "Pic";
    playerLevelPath = "Level";
    TableViewBase::OnCreate();
    controller = GetObject().GetComponent<FixtureTableController>();
}

void FixtureTableView::ClearGameData()
{
    if (TablePlayerManager* seats = GameModelFactory::Instance().gameData.GetDiceGamesData()) {
        seats->ClearPlayerTable();
    }
}

namespace {

HeadlessWorld::Options WorldOptions()
{
    HeadlessWorld::Options options;
    options.assetsDir = testpaths::FixturesDir() + "/tables";
    // One frame is 0.05 s of game time, so 20 frames make a second and the 100-frame loops below
    // cover at most 5 s.
    options.fixedStep = 0.05;
    return options;
}

} // namespace

TableTestWorld::TableTestWorld(std::int64_t chips)
    : world(WorldOptions())
{
    // The shared objects outlive a single test, so they are reset before this world's GameManager
    // is created; otherwise state from an earlier test would leak in.
    GameManager::ResetSharedObjects();
    GameModelFactory::ResetInstance();
    SocketManager::ResetInstance();
    eng::Object& root = eng::Object::Create("Managers");
    game = &root.AddComponent<GameManager>();
    root.AddComponent<PopupQueueManager>();
    SocketManager::Wire(*game);
    // The factory gives each connection a request object of its own.
    SocketManager::RegisterGameRequest(GameManager::GameType::SixDice,
                                       [](bool) { return std::make_unique<FixtureTableRequest>(); });
    world.Step();
    table.AnswerHeartbeats();

    GameModelFactory& models = GameModelFactory::Instance();
    models.userDetails.Name("Ann");
    models.userDetails.Chips(chips);
    models.userDetails.loginAckSessionId = "sessionsecret42";
    // The level carries the port the server really listens on, so JoinGame(0) connects to this
    // world's own server.
    models.gameData.gameBetData[GameManager::GameType::SixDice].emplace_back(
        "SixDice", std::to_string(table.Port()), "127.0.0.1",
        "GID:1001,ante:2000,bet1:10000,bet2:20000,bet3:50000,bet4:0,PL:5,MAX_BT:500000,maxRounds:0,entryAmt:0,"
        "LVL:1,LG:Bronze");
    // The model keeps a plain pointer to a member of this world, which the destructor has to take
    // back.
    models.gameData.RecordSeatList(GameManager::GameType::SixDice, &seats);
}

TableTestWorld::~TableTestWorld()
{
    // The pointer goes first, since the shared model lives on after `seats` is destroyed. The
    // client's connections are then dropped while the server member still exists.
    GameModelFactory::Instance().gameData.RecordSeatList(GameManager::GameType::SixDice, nullptr);
    SocketManager::ResetInstance();
    table.Server().AllowUnread();
}

bool TableTestWorld::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    return RunFramesUntil(world, done, limit);
}

namespace {

// Polls a condition in real time while a line crosses the local connection.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    // Runs no frames, so game timers stand still while it waits. The condition is tested before
    // the deadline, so one that already holds returns at once.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

std::string TableTestWorld::ExpectLine(const std::string& line)
{
    // With a line already pending no frame is run. Otherwise each frame is followed by up to 20 ms
    // of waiting, so a slow connection does not needlessly advance the game's timers. If 100
    // frames bring nothing, the server's own check below deals with the missing line.
    for (int frame = 0; frame < 100 && table.Server().PendingLines() == 0; ++frame) {
        world.Step();
        WaitFor([this] { return table.Server().PendingLines() > 0; }, std::chrono::milliseconds(20));
    }
    return table.Server().ExpectLine(line, std::chrono::milliseconds(100));
}

std::string TableTestWorld::ExpectMatch(const std::string& pattern)
{
    // Same pacing as ExpectLine, for lines whose full text a test cannot know beforehand.
    for (int frame = 0; frame < 100 && table.Server().PendingLines() == 0; ++frame) {
        world.Step();
        WaitFor([this] { return table.Server().PendingLines() > 0; }, std::chrono::milliseconds(20));
    }
    return table.Server().ExpectMatch(pattern, std::chrono::milliseconds(100));
}

void TableTestWorld::Deliver()
{
    SocketCommunicationBase* connection = SocketManager::Instance().GetGameSocket(GameManager::GameType::SixDice);
    // Without a connection there is nothing to interpret the lines, so the test is marked failed
    // here instead of dereferencing null.
    if (connection == nullptr) {
        ADD_FAILURE() << "no table connection to deliver to";
        return;
    }
    // Lines are taken in one a frame and in order: once the last one sent is, the rest have been.
    RunFramesUntilInterpreted(world, table.LastSent(), FrameWhileQueued(world, *connection));
    // Drains what is still queued after the last sent line; the bound keeps a queue that never
    // empties from hanging the test.
    for (int frame = 0; frame < 100 && connection->QueuedLineCount() > 0; ++frame) {
        world.Step();
    }
}

void TableTestWorld::SendAndDeliver(const std::string& line)
{
    table.SendLine(line);
    Deliver();
}

std::string TableTestWorld::Join()
{
    game->CurrentGameType(GameManager::GameType::SixDice);
    game->JoinGame(0);
    EXPECT_TRUE(table.Server().WaitForClient());
    // The client's gameInit# is taken off the server before the acceptance is sent, so it is not
    // left pending for the next ExpectLine.
    const std::string join = ExpectMatch("gameInit#.*");
    table.AcceptJoin("77", "9170");
    Deliver();
    return join;
}

FixtureTableView* TableTestWorld::View() const
{
    // Searched for on every call, not kept, because the view comes with the scene; callers must
    // expect null before the table is loaded.
    return eng::Object::FindObjectOfType<FixtureTableView>(true);
}

FixtureTableController* TableTestWorld::Controller() const
{
    return eng::Object::FindObjectOfType<FixtureTableController>(true);
}

eng::Object* TableTestWorld::Seat(int index) const
{
    FixtureTableView* view = View();
    return view == nullptr ? nullptr : view->SeatAt(index);
}

std::string TableTestWorld::SeatName(int index) const
{
    eng::Object* seat = Seat(index);
    // A missing seat and a hidden one both read "-"; otherwise this is the name of the seat's
    // object.
    return seat == nullptr || !seat->ActiveSelf() ? std::string("-") : seat->Name();
}

std::vector<TableTestWorld::Dialog> TableTestWorld::Dialogs() const
{
    std::vector<Dialog> out;
    if (PopupQueueManager* popups = PopupQueueManager::Existing()) {
        for (const PopupWindow* window : popups->Dialogs()) {
            // The texts are copied, so the result stays usable after a dialog closes.
            out.push_back({window->title, window->message, window->buttonName1});
        }
    }
    return out;
}

void TableTestWorld::PressDialogButton1()
{
    // Does nothing when no dialog is queued, so a test that relies on the press should check
    // Dialogs() first.
    if (PopupQueueManager* popups = PopupQueueManager::Existing(); popups != nullptr && !popups->Dialogs().empty()) {
        popups->Dialogs().front()->Button1Action();
    }
}
