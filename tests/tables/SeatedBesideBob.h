#pragma once

#include "support/ScriptedTableServer.h"
#include "tables/InBetweenTestWorld.h"
#include "tables/SixDiceTestWorld.h"

#include <gtest/gtest.h>

#include <string>

// Ann, with 50,000 chips, joins the online table of a test world served by `table`, which answers her
// heartbeats, and is seated beside Bob. Wrap the call in ASSERT_NO_FATAL_FAILURE.
template <typename World>
void SeatAnnBesideBob(World& t, ScriptedTableServer& table, const std::string& initAnswer,
                      const std::string& seats)
{
    World::User().Name("Ann");
    World::User().Chips(50000);
    World::User().loginAckSessionId = "sessionsecret42";
    table.AnswerHeartbeats();
    t.JoinOnline(table.Port());
    ASSERT_TRUE(table.Server().WaitForClient());
    table.ExpectMatch(t.world, "gameInit#.*");
    table.Deliver(t.world, initAnswer);
    table.Deliver(t.world, seats);
}

inline void SeatAnnBesideBob(SixDiceTestWorld& t, ScriptedTableServer& table)
{
    SeatAnnBesideBob(t, table, "gameInitA#tbid:T7,gid:G1,gTime:6",
                     "Seats#pos:1,plN:Ann,ch:50000,co:5,ps:w,gd:f,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:10000,"
                     "co:1,ps:w,gd:m,picId:5,lv:2,lg:Bronze");
}

inline void SeatAnnBesideBob(InBetweenTestWorld& t, ScriptedTableServer& table)
{
    SeatAnnBesideBob(t, table, "gameInitA#tbid:T9,gid:G5,gTime:8",
                     "Seats#pos:1,plN:Ann,ch:50000,co:100,ps:w,gd:f,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,"
                     "ch:10000,co:5,ps:w,gd:m,picId:5,lv:2,lg:Bronze");
}
