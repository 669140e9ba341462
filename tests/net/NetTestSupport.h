#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/CustomEventManager.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/LobbyModel.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Prefs.h"
#include "net/SocketManager.h"
#include "support/TempDir.h"
#include "net/ServerResponseBase.h"
#include "net/SocketCommunicationBase.h"
#include "net/WireGrammar.h"

namespace nettest {

// A fresh game world for connection tests: a running App, a settings store in a temporary folder, fresh
// shared objects and the game manager as a component of an object in the world.
class World {
public:
    World()
        : prefs(dir / "settings.db")
        , prefsScope(prefs)
        , app(Options(dir))
    {
        GameManager::ResetSharedObjects();
        GameModelFactory::ResetInstance();
        LobbyModel::ResetInstance();
        SocketManager::ResetInstance();
        gameManager = &eng::Object::Create("GameManager").AddComponent<GameManager>();
    }
    ~World() { SocketManager::ResetInstance(); }

    static eng::App::Options Options(const TempDir& folder)
    {
        eng::App::Options options;
        options.dataDir = folder.Path();
        options.fixedStep = 0.1;
        return options;
    }

    TempDir dir;
    eng::Prefs prefs;
    eng::Prefs::Scope prefsScope;
    eng::App app;
    GameManager* gameManager = nullptr;
};

// Every log line written while it lives.
class LogCapture {
public:
    LogCapture()
    {
        id = eng::Log::AddListener([this](eng::Log::Level, const std::string& line) {
            std::lock_guard guard(mutex);
            lines.push_back(line);
        });
    }
    ~LogCapture() { eng::Log::RemoveListener(id); }

    std::vector<std::string> Lines() const
    {
        std::lock_guard guard(mutex);
        return lines;
    }
    std::size_t Count(const std::string& part) const
    {
        auto all = Lines();
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    bool Has(const std::string& part) const { return Count(part) > 0; }
    void Clear()
    {
        std::lock_guard guard(mutex);
        lines.clear();
    }

private:
    mutable std::mutex mutex;
    std::vector<std::string> lines;
    int id = 0;
};

// An interpreter that records the lines it is handed, raises the lobby's end event with the command word
// (as the lobby's interpreter does) and fails on the command word "bad".
class RecordingResponse : public ServerResponseBase {
public:
    void ProcessResponse(const std::string& line) override
    {
        auto parts = WireGrammar::SplitLine(line);
        if (parts.command == "bad") {
            throw WireGrammar::Error("field 3 missing");
        }
        lines.push_back(line);
        CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::ResponseReceivedFromLobby,
                                              {std::string(parts.command)});
    }
    std::vector<std::string> lines;
};

// A connection with the recording interpreter and the lobby's ping.
class TestConnection : public SocketCommunicationBase {
public:
    TestConnection()
    {
        auto response = std::make_unique<RecordingResponse>();
        recorder = response.get();
        serverResponse = std::move(response);
    }
    void PingSocket() override { Send("pulse#"); }
    RecordingResponse* recorder = nullptr;
};

// Runs frames (with `deltaTime` of game time each) until `done` holds; the real-time limit only guards
// against a hang and fails the test (generous: an unoptimised build on a loaded machine needs seconds to
// take in the flood tests' 20 MiB).
inline bool PumpUntil(const std::function<void()>& frame, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(60000))
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "condition not reached while pumping frames";
            return false;
        }
        frame();
        std::this_thread::yield();
    }
    return true;
}

// Waits (without running frames) until the reader has completed `reads` reads.
inline bool WaitForReads(const SocketCommunicationBase& connection, std::uint64_t reads)
{
    return PumpUntil([] {}, [&] { return connection.ReadCount() >= reads; });
}

} // namespace nettest
