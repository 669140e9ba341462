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
    // The line comes when the time the turn had before the event runs out.
    static constexpr double Kept = -1.0;

    const char* event;
    From from;
    UserTurn::Stage stage;
    bool live;  // the play buttons
    bool timer; // the turn's timer runs
    const char* line;
    double at;

    // What follows the event at a table: `before` is the turn's time left before it, `live` says whether
    // the play buttons are live, `silence(s)` runs s seconds of game time and expects no line, `expect(line)`
    // runs until the client's next line, which must be `line`. Delivering a line takes a few frames, so a
    // timer's time left is read off the turn's own timer.
    void Check(const UserTurn& turn, double before, bool buttonsLive, const std::function<void(double)>& silence,
               const std::function<void(const std::string&)>& expect) const
    {
        EXPECT_EQ(turn.GetStage(), stage) << UserTurn::StageName(turn.GetStage());
        EXPECT_EQ(buttonsLive, live) << "buttons";
        EXPECT_EQ(turn.TimerRuns(), timer) << "timer";
        if (*line != '\0') {
            if (at > 0 || at == Kept) {
                const double nominal = at == Kept ? before : at;
                double wait = nominal;
                if (turn.TimerRuns()) {
                    // Never more than the cell's time; a time the event set is read within what one
                    // delivery may take, far less than the gap to any other time of the table.
                    wait = turn.SecondsLeft();
                    EXPECT_LE(wait, nominal + 0.01);
                    if (at != Kept) {
                        EXPECT_GE(wait, nominal - 1.5);
                    }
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
