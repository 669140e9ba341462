#pragma once

#include "core/CustomEventManager.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PopupQueueManager.h"
#include "core/PopupWindow.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedTableServer.h"
#include "tables/DiceGamesResponseBase.h"
#include "tables/GameServerRequest.h"
#include "tables/MiniGameManager.h"
#include "tables/TablePlayerManager.h"
#include "tables/TableViewBase.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The table game of the framework's tests: a response class that runs the common commands and raises
// the game's end event, a request class that writes the common lines, a controller and a view that add
// nothing of their own beyond counting what the base hands them.
class FixtureTableResponse : public DiceGamesResponseBase {
public:
    void ProcessResponse(const std::string& line) override;
};

class FixtureTableRequest : public GameServerRequest {
public:
    FixtureTableRequest();
    void PingSocket() override;
    void SendRequest(const Args& args) override;
    using GameServerRequest::SendRequest;
};

class FixtureTableController : public MiniGameManager {
public:
    // Ignores a repeated state, stores it and raises OnMiniGameStateChanged, as the games' controllers do.
    void SetGameState(GameState state) override;
    // extraChips = table chips minus the chosen level's entry minimum.
    bool HasEnoughChipsToPlay(bool showPopup) override;
};

class FixtureTableView : public TableViewBase {
public:
    void OnCreate() override;
    void ClearGameData() override;
    void InitializeBetManager() override {}
    void CollectAnte() override { ++antesCollected; }
    int antesCollected = 0;
};

// A headless world with the game manager, the popup queue and the connection manager wired, the user
// "Ann" with a balance, one Six Dice bet level served by `server`, and a seat list the test owns. The
// fixture assets hold the table scene (scene "SixDice") and an empty lobby.
class TableTestWorld {
public:
    explicit TableTestWorld(std::int64_t chips = 50000);
    ~TableTestWorld();

    // Runs single frames until `done` holds; a real-time guard fails the test instead of hanging.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
    // Runs one frame at a time, each followed by a short wait for the client's line to cross the
    // connection, until the server has a line; then expects it. Game time passes only by the frames run.
    std::string ExpectLine(const std::string& line);
    std::string ExpectMatch(const std::string& pattern);
    // Runs frames, only while the table connection holds lines, until it has interpreted the last line the
    // server sent and all before it.
    void Deliver();
    // Sends a line from the server and delivers it.
    void SendAndDeliver(const std::string& line);
    // Joins the table: the connection, the scene, "gameInit#" (returned) and "gameInitA".
    std::string Join();

    FixtureTableView* View() const;
    FixtureTableController* Controller() const;
    eng::Object* Seat(int index) const;
    std::string SeatName(int index) const;
    // The dialogs queued so far (title, text, first button).
    struct Dialog {
        std::string title;
        std::string message;
        std::string button1;
    };
    std::vector<Dialog> Dialogs() const;
    // Presses the first button of the oldest dialog.
    void PressDialogButton1();

    GameManager& Game() { return *game; }
    UserDetails& User() { return GameModelFactory::Instance().userDetails; }

    HeadlessWorld world;
    ScriptedTableServer table;
    TablePlayerManager seats;
    GameManager* game = nullptr;
};
