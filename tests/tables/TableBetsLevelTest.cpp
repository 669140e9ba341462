#include "core/GameBetData.h"
#include "net/SocketManager.h"
#include "tables/TableTestWorld.h"

#include <gtest/gtest.h>

// The table's controllers and screens read the chosen stake level (its chip values and entry minimum) from
// the game manager: joining and rejoining choose it.
TEST(TableBetsLevelTest, JoiningAndRejoiningChooseTheTablesBetLevel)
{
    TableTestWorld world;
    auto& levels = GameModelFactory::Instance().gameData.gameBetData[GameManager::GameType::SixDice];
    levels.emplace_back("SixDice", std::to_string(world.table.Port()), "127.0.0.1",
                        "GID:1002,ante:500,bet1:100,bet2:200,bet3:500,bet4:0,PL:5,MAX_BT:90000,maxRounds:0,"
                        "entryAmt:0,LVL:1,LG:Bronze");
    EXPECT_EQ(world.Game().gameBetData, nullptr);

    world.Join();
    ASSERT_NE(world.Game().gameBetData, nullptr);
    EXPECT_EQ(world.Game().gameBetData->gdid, 1001);
    EXPECT_EQ(world.Game().gameBetData->bet3, 50000);

    // A rejoin takes the level the lobby named, not the first one.
    world.User().gameDefId = "1002";
    SocketManager::Instance().RejoinGame();
    ASSERT_NE(world.Game().gameBetData, nullptr);
    EXPECT_EQ(world.Game().gameBetData->gdid, 1002);
    EXPECT_EQ(world.Game().gameBetData->bet1, 100);
    EXPECT_EQ(world.Game().gameBetData->minimumChipsToEnter, 600);
    world.table.Server().AllowUnread();
}
