#pragma once

#include "core/DeviceInfo.h"
#include "core/GameData.h"
#include "core/UserDetails.h"
#include "net/ServerModel.h"

#include <functional>
#include <memory>
#include <string>

// The model root: the player record, the game data, the connection settings and the device record, shared
// by every subsystem through Instance().
//
// The records are members, so their addresses never change: Init rebuilds them in place and a reference
// taken before a reload reads the fresh record after it.
class GameModelFactory {
public:
    // Fresh records, the device record from the installed eng::Platform.
    GameModelFactory();
    GameModelFactory(const GameModelFactory&) = delete;
    GameModelFactory& operator=(const GameModelFactory&) = delete;

    // The shared root, made on first use with freshly read records and never released.
    static GameModelFactory& Instance();
    // For tests: replaces the shared root by a new one, dropping every record, run setting and hook. Any
    // reference to the old root or its records dangles afterwards.
    static void ResetInstance();

    // Starts from fresh models (each launch-scene load does this): a new GameData, a new UserDetails that
    // re-reads the stored profile (session identifiers "NA"), a new ServerModel, and the device record from
    // the installed eng::Platform (kept as it was when none is installed). The lobby address, a run setting,
    // survives.
    void Init();

    UserDetails userDetails;
    DeviceInfo deviceInfo;
    ServerModel serverModel;
    GameData gameData;

    // Hands a simulated line to the current table connection's interpreter (offline chip reload). Set by
    // the connection manager; survives Init.
    std::function<void(const std::string&)> interpretTableLine;

private:
    static std::unique_ptr<GameModelFactory>& InstanceSlot();
};
