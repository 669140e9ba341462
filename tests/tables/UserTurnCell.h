#pragma once

#include "tables/UserTurn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// One cell of a table's turn test: a line or tap of a turn, met from the user's turn offered or from his
// answer waiting (each reached by the turn line, or through a drop, RETRY and a refresh naming him), and
// what follows it: the turn's stage, its buttons, its timer and what the wire hears next. A wire line of
// "" is silence for the next 15 s; otherwise the line comes `at` seconds after the event (0: at once), and
// silence follows it.
struct UserTurnCell {
    enum class From { Offered, Answered, RejoinedOffered, RejoinedAnswered };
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
        static const char* const names[] = {"_Offered", "_Answered", "_RejoinedOffered", "_RejoinedAnswered"};
        return std::string(cell.event) + names[static_cast<int>(cell.from)];
    }

    // The stage reached through the rejoin is the one the turn line reached: every event meets it alike.
    template <std::size_t N>
    static std::vector<UserTurnCell> WithRejoinedStages(const UserTurnCell (&cells)[N])
    {
        std::vector<UserTurnCell> all(std::begin(cells), std::end(cells));
        for (const UserTurnCell& cell : cells) {
            UserTurnCell rejoined = cell;
            rejoined.from = cell.from == From::Offered ? From::RejoinedOffered : From::RejoinedAnswered;
            all.push_back(rejoined);
        }
        return all;
    }

    // Each stage meets each event of the table once.
    static void ExpectEveryCell(const std::vector<UserTurnCell>& cells)
    {
        std::vector<std::string> events;
        for (const UserTurnCell& cell : cells) {
            if (std::find(events.begin(), events.end(), cell.event) == events.end()) {
                events.emplace_back(cell.event);
            }
        }
        for (const From from : {From::Offered, From::Answered, From::RejoinedOffered, From::RejoinedAnswered}) {
            for (const std::string& event : events) {
                const auto found = std::count_if(cells.begin(), cells.end(), [&](const UserTurnCell& cell) {
                    return cell.from == from && event == cell.event;
                });
                EXPECT_EQ(found, 1) << event << Name(UserTurnCell{event.c_str(), from, {}, false, false, "", 0});
            }
        }
    }
};
