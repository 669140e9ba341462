#pragma once

#include "tables/UserTurn.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// One cell of a table's turn test: a line or tap of a turn, met from the user's turn offered or from his
// answer waiting, and what follows it: the turn's stage, its buttons, its timer and what the wire hears
// next. A wire line of "" is silence for the next 15 s; otherwise the line comes `at` seconds after the
// event (0: at once), and silence follows it.
struct UserTurnCell {
    enum class From { Offered, Answered };

    const char* event;
    From from;
    UserTurn::Stage stage;
    bool live;  // the play buttons
    bool timer; // the turn's timer runs
    const char* line;
    double at;

    // What follows the event at a table: `live` says whether its play buttons are live, `silence(s)` runs s
    // seconds of game time and expects no line, `expect(line)` runs until the client's next line, which must
    // be `line`. The lines delivered before the event took some frames: a timer's time left is read off the
    // turn's own timer.
    void Check(const UserTurn& turn, bool buttonsLive, const std::function<void(double)>& silence,
               const std::function<void(const std::string&)>& expect) const
    {
        EXPECT_EQ(turn.GetStage(), stage) << UserTurn::StageName(turn.GetStage());
        EXPECT_EQ(buttonsLive, live) << "buttons";
        EXPECT_EQ(turn.TimerRuns(), timer) << "timer";
        if (*line != '\0') {
            if (at > 0) {
                double wait = at;
                if (turn.TimerRuns()) {
                    wait = turn.SecondsLeft();
                    EXPECT_NEAR(wait, at, 0.6);
                }
                silence(wait - 0.25);
            }
            expect(line);
        }
        silence(15.0);
    }

    // The test's name: the event and the state it meets.
    static std::string Name(const UserTurnCell& cell)
    {
        return std::string(cell.event) + (cell.from == From::Offered ? "_Offered" : "_Answered");
    }
};
