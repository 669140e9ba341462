/*
 * Drives one Dice Poker client and its table server in a single process, so a test can script the
 * server's lines and read the resulting screen. The constructor readies the managers and the user,
 * Rejoin opens the table connection, and from then on Send and Expect carry the two directions of
 * the talk. The remaining helpers press or read scene objects by path. Model, controller and user
 * come from process-wide instances, looked up afresh on each call.
 */
#pragma once

#include "core/GameBetData.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PopupQueueManager.h"
#include "core/PopupWindow.h"
#include "core/ScreenManager.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/SocketManager.h"
#include "support/FrameWait.h"
#include "support/HeadlessWorld.h"
#include "support/WholeRunManagers.h"
#include "support/ScriptedTableServer.h"
#include "tables/dicepoker/DicePokerController.h"
#include "tables/dicepoker/DicePokerGameData.h"
#include "tables/dicepoker/DicePokerServerRequest.h"
#include "tables/dicepoker/DicePokerTableView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

// A headless game world around the real Dice Poker scene with the whole-run managers, the connection
// manager wired and the real Dice Poker request objects, and a scripted table server on 127.0.0.1. The
// table is entered by the rejoin road: the bet level that "loginAck" named, rejoined.
class DicePokerTestWorld {
public:
    // Prefix that Find adds, so "Panel/Bet" means "Canvas/DicePokerTable/Panel/Bet"; objects
    // outside this canvas need world.Find with the full path.
    static constexpr const char* Table = "Canvas/DicePokerTable/";

    // The managers must exist before the user's fields are written. The name matches the "Ann"
    // seat in the tests' records, and the session id comes back as the sid of the client's join
    // lines.
    DicePokerTestWorld() : world(Options())
    {
        game = &CreateWholeRunManagers();
        DicePokerServerRequest::Register();
        world.Step();
        User().Name("Ann");
        User().Chips(50000);
        User().loginAckSessionId = "sessionsecret42";
        table.AnswerHeartbeats();
    }
    // This body runs before any member is destroyed, so the connection manager is reset while the
    // world and the server still exist.
    ~DicePokerTestWorld()
    {
        SocketManager::ResetInstance();
        table.Server().AllowUnread();
    }

    // Static because it supplies the initialiser of `world`, before any member is built.
    static HeadlessWorld::Options Options()
    {
        HeadlessWorld::Options options;
        options.fixedStep = 0.05;
        return options;
    }

    static UserDetails& User() { return GameModelFactory::Instance().userDetails; }
    // Borrowed pointer, null while the game data holds no Dice Poker model.
    static DicePokerGameData* Model() { return GameModelFactory::Instance().gameData.dicePokerGameData.get(); }
    static DicePokerController* Controller() { return DicePokerController::Instance(); }
    MiniGameManager::GameState State() const
    {
        // Without a controller the state reads None, so a comparison fails instead of crashing.
        const DicePokerController* c = Controller();
        return c != nullptr ? c->GetGameState() : MiniGameManager::GameState::None;
    }

    // What the lobby's "loginAck" naming a running Dice Poker table leaves behind, then the rejoin.
    void Rejoin()
    {
        GameModelFactory& models = GameModelFactory::Instance();
        // The port is the scripted server's own, and GID:31 agrees with the gameDefId set below.
        models.gameData.gameBetData[GameManager::GameType::DicePoker].emplace_back(
            "DicePoker", std::to_string(table.Port()), "127.0.0.1",
            "GID:31,ante:1000,bet1:1000,bet2:0,bet3:0,bet4:0,PL:5,MAX_BT:9000,maxRounds:0,entryAmt:0,LVL:1,LG:Bronze");
        User().gameId = "G1";
        User().gameDefId = "31";
        User().tableId = "T7";
        game->CurrentGameType(GameManager::GameType::DicePoker);
        game->isRejoin = true;
        // Comes last: the bet level, ids, game type and rejoin flag are all in place before the
        // connection manager acts.
        SocketManager::Instance().RejoinGame();
    }

    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::milliseconds(8000))
    {
        return RunFramesUntil(world, done, limit);
    }
    // Sends a server line and runs frames until the client has interpreted it.
    void Send(const std::string& line)
    {
        table.Deliver(world, line);
    }
    // Runs frames until the client has sent its next line, which must match.
    std::string Expect(const std::string& pattern)
    {
        return table.ExpectMatch(world, pattern);
    }

    eng::Object* Find(const std::string& path) const { return world.Find(std::string(Table) + path); }
    bool Click(const std::string& path)
    {
        eng::Object* object = Find(path);
        auto* button = object != nullptr ? object->GetComponent<eng::Button>() : nullptr;
        // The result is taken before the frame runs; that frame runs even when nothing was
        // pressed.
        const bool pressed = button != nullptr && button->Press();
        world.Step();
        return pressed;
    }
    // False also when the path names no object or no button.
    bool Interactable(const std::string& path) const
    {
        eng::Object* object = Find(path);
        auto* button = object != nullptr ? object->GetComponent<eng::Button>() : nullptr;
        return button != nullptr && button->IsInteractable();
    }
    std::string Label(const std::string& path) const
    {
        eng::Object* object = Find(path);
        auto* text = object != nullptr ? object->GetComponent<eng::Text>() : nullptr;
        return text != nullptr ? text->GetText() : std::string("<none>");
    }
    // An active object under an inactive parent counts as hidden.
    bool Shown(const std::string& path) const
    {
        eng::Object* object = Find(path);
        return object != nullptr && object->ActiveInHierarchy();
    }
    std::string Sprite(const std::string& path) const
    {
        eng::Object* object = Find(path);
        auto* image = object != nullptr ? object->GetComponent<eng::Image>() : nullptr;
        return image != nullptr ? image->Sprite() : std::string("<none>");
    }

    // Declared before `table`, so it is built first and destroyed last.
    HeadlessWorld world;
    ScriptedTableServer table;
    GameManager* game = nullptr;
};
