/*
 * Seats two players at a scripted table and drives the talk line by line. Tests call JoinAndStart,
 * first with round 1 because only that makes the connection, then alternate Send and Expect in the
 * order of the protocol and read the results through Seat, Round and the world.
 */
#pragma once

#include "support/ScriptedTableServer.h"
#include "tables/InBetweenTestWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using GameState = MiniGameManager::GameState;

// The real In Between table screen against a scripted table server on 127.0.0.1: lines cross a real
// connection and are interpreted one per frame; the user "Ann" plays against "Bob".
class InBetweenProtocolTest : public ::testing::Test {
protected:
    // With `withLoadingPanel` the game manager has the real loading panel, as in the launch scene.
    explicit InBetweenProtocolTest(bool withLoadingPanel = false) : t(0.05, withLoadingPanel)
    {
        InBetweenTestWorld::User().Name("Ann");
        InBetweenTestWorld::User().Chips(50000);
        InBetweenTestWorld::User().Coins(100);
        // The chips and this id come back in the gameInit line that JoinAndStart expects, so they
        // must change together.
        InBetweenTestWorld::User().loginAckSessionId = "sessionsecret42";
        InBetweenTestWorld::Data().coinsLimit = 50;
        table.AnswerHeartbeats();
    }
    ~InBetweenProtocolTest() override { table.Server().AllowUnread(); }

    void Send(const std::string& line)
    {
        table.Deliver(t.world, line);
    }
    std::string Expect(const std::string& pattern)
    {
        // The pattern is a regular expression, hence the escaped dots in the version fields below.
        return table.ExpectMatch(t.world, pattern);
    }
    // The name must be seated, as the result is dereferenced unchecked. Round likewise needs a
    // live controller, which is null after a leave.
    GameTablePlayerInfo& Seat(const std::string& name) { return *InBetweenTestWorld::Model()->GetTablePlayerInfo(name); }
    InBetweenController& Round() { return *InBetweenTestWorld::Controller(); }

    // A failed ASSERT in here ends only this helper, not the calling test. The prize is text so
    // that a test can send extreme pots.
    void JoinAndStart(int round, const std::string& prize = "20000.0")
    {
        if (round == 1) {
            t.JoinOnline(table.Port());
            ASSERT_TRUE(table.Server().WaitForClient());
            Expect(R"(gameInit#gdid:2001,sid:sessionsecret42,attab:50000,clientver:23\.0,apiver:3\.0)");
            Send("gameInitA#tbid:T9,gid:G5,gTime:8");
            Send("Seats#pos:1,plN:Ann,ch:50000,co:100,ps:w,gd:f,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:10000,co:5,ps:w,"
                 "gd:m,picId:5,lv:2,lg:Bronze");
        }
        Send("Stime#tbID:T9,leftTime:5");
        Expect(round == 1 ? "PS#" : "NG#");
        // Ann's chips carry over between rounds while Bob restarts at 10000: with 49000 left after
        // round 1, the ante brings her to 48000 in round 2.
        const std::int64_t ann = InBetweenTestWorld::User().InChips();
        Send("Start#gid:G5-rdNum:" + std::to_string(round) + "~pos:1,plN:Ann,ch:" + std::to_string(ann) +
             ",co:100,ps:p,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:10000,co:5,ps:p,picId:5,lv:2,lg:Bronze~actUsr:NA,"
             "prize:" + prize);
        Send("FinalAmount#Ann:" + std::to_string(ann - 1000) + ",Bob:9000@1000");
    }

    ScriptedTableServer table;
    InBetweenTestWorld t;
};

