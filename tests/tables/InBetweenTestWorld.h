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
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "net/SocketManager.h"
#include "support/FrameWait.h"
#include "support/HeadlessWorld.h"
#include "support/WholeRunManagers.h"
#include "tables/inbetween/InBetweenController.h"
#include "tables/inbetween/InBetweenGameData.h"
#include "tables/inbetween/InBetweenOffline.h"
#include "tables/inbetween/InBetweenServerRequest.h"
#include "tables/inbetween/InBetweenTableView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// A headless game world around the real In Between scene: the whole-run managers on a persistent object,
// the connection manager wired and the real In Between request objects. Online, the table is joined on a
// local scripted server; offline, through the offline start and the first offline level.
class InBetweenTestWorld {
public:
    static constexpr const char* Panel = "Canvas/Panel/";

    explicit InBetweenTestWorld(double fixedStep = 0.05, bool withLoadingPanel = false) : world(Options(fixedStep))
    {
        game = &CreateWholeRunManagers(withLoadingPanel);
        InBetweenServerRequest::Register();
        world.Step();
    }

    ~InBetweenTestWorld() { SocketManager::ResetInstance(); }

    static HeadlessWorld::Options Options(double fixedStep)
    {
        HeadlessWorld::Options options;
        options.fixedStep = fixedStep;
        return options;
    }

    static UserDetails& User() { return GameModelFactory::Instance().userDetails; }
    static GameData& Data() { return GameModelFactory::Instance().gameData; }
    static InBetweenGameData* Model() { return Data().inbetweenGameData.get(); }
    static InBetweenController* Controller() { return InBetweenController::Instance(); }
    static InBetweenTableView* View() { return eng::Object::FindObjectOfType<InBetweenTableView>(true); }
    static InBetweenOffline* Dealer()
    {
        return dynamic_cast<InBetweenOffline*>(SocketManager::Instance().GetGameSocket(GameManager::GameType::Inbetween));
    }
    MiniGameManager::GameState State() const
    {
        const InBetweenController* c = Controller();
        return c != nullptr ? c->GetGameState() : MiniGameManager::GameState::None;
    }

    // Offline: the offline start, then the first In Between level as the lobby's tile joins it; true once the
    // table scene runs.
    bool EnterOffline()
    {
        SocketManager& sockets = SocketManager::Instance();
        if (!sockets.lobbySocket) {
            sockets.Init();
        }
        game->PlayOffline(true);
        game->CurrentGameType(GameManager::GameType::Inbetween);
        game->JoinGame(0);
        return PumpUntil([] { return Controller() != nullptr; });
    }

    // Online: one In Between level served at 127.0.0.1:port, chosen and joined.
    void JoinOnline(std::uint16_t port)
    {
        GameModelFactory& models = GameModelFactory::Instance();
        models.gameData.gameBetData[GameManager::GameType::Inbetween].emplace_back(
            "Inbetween", std::to_string(port), "127.0.0.1",
            "GID:2001,GC:IB1,dspName:Pot,ante:1000,bet1:5000,bet2:0,bet3:0,bet4:0,PL:5,MAX_BT:100000,maxRounds:0,"
            "entryAmt:0,LVL:1,LG:Bronze,MPOT:100000");
        game->CurrentGameType(GameManager::GameType::Inbetween);
        game->gameBetData =
            std::make_unique<GameBetData>(models.gameData.gameBetData[GameManager::GameType::Inbetween].front());
        game->JoinGame(0);
    }

    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::milliseconds(8000))
    {
        return RunFramesUntil(world, done, limit);
    }

    // Runs frames of game time until `done` holds, at most `seconds` of game time.
    bool AdvanceUntil(const std::function<bool()>& done, double seconds)
    {
        for (double t = 0; t < seconds; t += 0.05) {
            if (done()) {
                return true;
            }
            world.Advance(0.05);
        }
        return done();
    }

    bool Click(const std::string& path)
    {
        eng::Object* object = world.Find(std::string(Panel) + path);
        auto* button = object != nullptr ? object->GetComponent<eng::Button>() : nullptr;
        const bool pressed = button != nullptr && button->Press();
        world.Step();
        return pressed;
    }
    void Slide(const std::string& path, float value)
    {
        eng::Object* object = world.Find(std::string(Panel) + path);
        if (auto* slider = object != nullptr ? object->GetComponent<eng::Slider>() : nullptr) {
            slider->SetValue(value);
        }
        world.Step();
    }
    std::string Label(const std::string& path) const
    {
        eng::Object* object = world.Find(path);
        auto* text = object != nullptr ? object->GetComponent<eng::Text>() : nullptr;
        return text != nullptr ? text->GetText() : std::string("<none>");
    }
    bool Shown(const std::string& path) const
    {
        eng::Object* object = world.Find(path);
        return object != nullptr && object->ActiveInHierarchy();
    }
    // The dealer's lines so far ("Response : " log lines), without the prefix, that start with `command`.
    std::vector<std::string> DealerLines(const std::string& command) const
    {
        std::vector<std::string> lines;
        const std::string prefix = "Response : " + command;
        for (const std::string& line : world.LogLines()) {
            const std::size_t at = line.find(prefix);
            if (at != std::string::npos) {
                lines.push_back(line.substr(at + 11));
            }
        }
        return lines;
    }

    // The messages of the dialogs queued so far.
    static std::vector<std::string> DialogMessages()
    {
        std::vector<std::string> out;
        if (PopupQueueManager* popups = PopupQueueManager::Existing()) {
            for (const PopupWindow* window : popups->Dialogs()) {
                out.push_back(window->title + ": " + window->message);
            }
        }
        return out;
    }
    static bool DialogShows(const std::string& text)
    {
        for (const std::string& message : DialogMessages()) {
            if (message.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    HeadlessWorld world;
    GameManager* game = nullptr;
};
