#pragma once

#include "tables/DicePokerTestWorld.h"
#include "tables/QueuedDialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

using GameState = MiniGameManager::GameState;

inline const std::string Records = "pos:1,plN:Ann,ch:50000,co:5,ps:p,gd:f,picId:3,lv:4,lg:Gold$"
                            "pos:2,plN:Bob,ch:10000,co:1,ps:p,gd:m,picId:5,lv:2,lg:Bronze";

// The turns of the real Dice Poker table screen against a scripted table server, in the orders a real
// server sends its lines: bet lines, refusals and round ends during the user's turn and after his answer,
// on a first join and on a rejoin with a turn timer already running.
class DicePokerTurnsTest : public ::testing::Test {
protected:
    void Join(int turnSeconds = 12)
    {
        t.Rejoin();
        ASSERT_TRUE(t.table.Server().WaitForClient());
        t.Expect(R"(gameInit#.*)");
        t.Send("gameInitA#tbid:T7,gid:G1,gTime:" + std::to_string(turnSeconds));
        t.Send("Seats#" + Records);
        t.Send("Stime#tbID:T7,leftTime:5");
        t.Expect("PS#");
    }
    // The round starts with the user to act, raising between `min` and `max`.
    void UsersTurn(const std::string& min = "2000", const std::string& max = "4000")
    {
        t.Send("Start#gid:G1-rdNum:1~" + Records + "~actUsr:Ann,prize:0.0~minBet:" + min + "@maxBet:" + max +
               "@show:enable");
        ASSERT_EQ(t.State(), GameState::Start);
    }
    // The table connection drops and RETRY rejoins it: the timer that ran before keeps running meanwhile.
    void DropAndRejoin()
    {
        t.table.Server().CloseClient();
        ASSERT_TRUE(t.PumpUntil([] { return QueuedDialog("NETWORK") != nullptr; }));
        QueuedDialog("NETWORK")->Button1Action();
        ASSERT_TRUE(t.table.Server().WaitForClient());
        t.Expect("ReGameInit#.*");
    }
    // No line reaches the server while the client runs `seconds` of game time.
    void ExpectSilence(double seconds)
    {
        t.world.Advance(seconds);
        EXPECT_EQ(t.table.Server().NextLine(std::chrono::milliseconds(300)), std::nullopt);
    }
    bool PlayButtonsOff() const
    {
        return !t.Interactable("Panel/Bet") && !t.Interactable("Panel/Fold") && !t.Interactable("Panel/Roll") &&
               !t.Interactable("Panel/Show");
    }

    DicePokerTestWorld t;
};

