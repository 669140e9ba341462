#pragma once

#include "core/AssetBundleManager.h"
#include "core/AudioManager.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/LobbyModel.h"
#include "net/SocketManager.h"

#include "support/HeadlessWorld.h"
#include "support/ScriptedServer.h"

#include <gtest/gtest.h>

// Options for a launch test's world, taken after clearing what an earlier launch left in the whole-run
// objects (managers, bundle and sound records, models, sockets), so that every test starts a fresh client.
inline HeadlessWorld::Options FreshLaunchOptions()
{
    GameManager::ResetSharedObjects();
    Singleton<AssetBundleManager>::ResetRecord();
    Singleton<AudioManager>::ResetRecord();
    GameModelFactory::ResetInstance();
    LobbyModel::ResetInstance();
    SocketManager::ResetInstance();
    return {};
}

// A launch scene loaded against a scripted lobby on the lobby port that answers heartbeats. The world is
// made from the test's options only once the lobby listens; the lobby connection is dropped at the end.
class LaunchLobbyPortTest : public ::testing::Test {
protected:
    LaunchLobbyPortTest(HeadlessWorld::Options (*options)(), const char* scene) : world{options()}
    {
        lobby.Reply("pulse#", "pulse#");
        EXPECT_TRUE(world.LoadScene(scene));
    }
    ~LaunchLobbyPortTest() override { SocketManager::ResetInstance(); }

    ScriptedServer lobby{ScriptedServer::LobbyPort};
    HeadlessWorld world;
};
