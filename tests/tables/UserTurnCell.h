#pragma once

#include "core/MiscHelper.h"
#include "tables/UserTurn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// A table's turn test: every event of the user's turn (a column) met in every stage of it (a row), each
// stage reached over the wire from the table's first turn line, some of them through a drop, RETRY and a
// refresh. The rows, the columns and what each cell expects are the table's data; a cell names one of the
// table's outcomes by its code.

// One step on the way to a stage: an event of the table, and the line the client sends for it ("" none).
struct TurnStep {
    const char* event;
    const char* line;
};

// A stage of the turn and the road to it over the wire.
struct TurnRow {
    const char* name;
    std::vector<TurnStep> steps;
    UserTurn::Stage stage;
};

// What follows an event: the turn's stage, the play buttons live (the table's letters, in its order; "-"
// for none), the raise the screen shows while the raise button is live ("" while it is off), the jackpot slider, the turn's
// timer, and the line the wire hears next. A line of "" is silence for the next 15 s; otherwise the line
// comes `at` seconds after the event (0: at once), and silence follows it (or the second line, then silence).
struct TurnOutcome {
    const char* code;
    UserTurn::Stage stage;
    const char* live;
    const char* amount;
    bool slider;
    bool timer;
    const char* line;
    double at;
    // A second line, when the turn's time left runs out after the first ("" none).
    const char* then = "";
};

// The line comes when the time the turn had before the event runs out.
constexpr double KeptTime = -1.0;

// The screen after an event, as the cell reads it: the live play buttons, the raise shown ("" while the
// raise button is off) and whether the jackpot slider shows.
struct TurnScreen {
    std::string live;
    std::string amount;
    bool slider = false;
};

struct TurnCell {
    const TurnRow* row;
    std::string column;
    const TurnOutcome* outcome; // nullptr when the table gives the cell no known outcome

    static std::string Name(const TurnCell& cell) { return cell.column + "_" + cell.row->name; }
};

struct TurnTable {
    std::vector<std::string> columns;
    std::vector<TurnRow> rows;
    std::vector<TurnOutcome> outcomes;
    // Each row's outcome codes, one per column in the columns' order, separated by spaces.
    std::vector<std::pair<std::string, std::string>> matrix;
    // The names of rows a helper added (a row names itself by a pointer).
    std::vector<std::shared_ptr<std::string>> laterNames = {};

    static std::vector<std::string> Codes(const std::string& text)
    {
        std::istringstream in(text);
        std::vector<std::string> codes;
        for (std::string code; in >> code;) {
            codes.push_back(code);
        }
        return codes;
    }
    const TurnOutcome* Outcome(const std::string& code) const
    {
        const auto found =
            std::find_if(outcomes.begin(), outcomes.end(), [&](const TurnOutcome& o) { return code == o.code; });
        return found == outcomes.end() ? nullptr : &*found;
    }
    const std::string* RowCodes(const std::string& row) const
    {
        const auto found = std::find_if(matrix.begin(), matrix.end(), [&](const auto& entry) { return entry.first == row; });
        return found == matrix.end() ? nullptr : &found->second;
    }

    // Every row by every column.
    std::vector<TurnCell> Cells() const
    {
        std::vector<TurnCell> cells;
        for (const TurnRow& row : rows) {
            const std::string* text = RowCodes(row.name);
            const std::vector<std::string> codes = text != nullptr ? Codes(*text) : std::vector<std::string>{};
            for (std::size_t column = 0; column < columns.size(); ++column) {
                cells.push_back({&row, columns[column], column < codes.size() ? Outcome(codes[column]) : nullptr});
            }
        }
        return cells;
    }

    // Each row meets each column once, with an outcome the table defines; no matrix line names a row that is
    // not reached.
    void ExpectEveryCell() const
    {
        for (const TurnRow& row : rows) {
            const std::string* text = RowCodes(row.name);
            ASSERT_NE(text, nullptr) << row.name;
            const std::vector<std::string> codes = Codes(*text);
            EXPECT_EQ(codes.size(), columns.size()) << row.name;
            for (const std::string& code : codes) {
                EXPECT_NE(Outcome(code), nullptr) << row.name << ": " << code;
            }
        }
        for (const auto& entry : matrix) {
            EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [&](const TurnRow& row) { return entry.first == row.name; }), 1)
                << entry.first;
        }
    }
};

// `table` with a rejoin into a later round from each of the rows named in `from`: the row's road, then
// `drop` and `refresh` (a refresh of the next round naming the user). A new round holds nothing of the
// old one, so every such row meets the columns as the row `like` does, whatever stage the old round was
// left in.
inline TurnTable WithLaterRoundRejoins(TurnTable table, const std::vector<std::string>& from, const TurnStep& drop,
                                       const TurnStep& refresh, const std::string& like)
{
    const std::string* codes = table.RowCodes(like);
    const std::string likeCodes = codes != nullptr ? *codes : std::string();
    for (const std::string& name : from) {
        const auto found = std::find_if(table.rows.begin(), table.rows.end(), [&](const TurnRow& row) { return name == row.name; });
        if (found == table.rows.end()) {
            continue; // ExpectEveryCell names the missing matrix line
        }
        TurnRow later = *found;
        later.steps.push_back(drop);
        later.steps.push_back(refresh);
        later.stage = UserTurn::Stage::Offered;
        table.laterNames.push_back(std::make_shared<std::string>("LaterRoundFrom" + name));
        later.name = table.laterNames.back()->c_str();
        table.rows.push_back(later);
        table.matrix.emplace_back(later.name, likeCodes);
    }
    return table;
}

// The raise a "raise#" line sends, in the screen's short form ("2K"); "" for any other line.
inline std::string RaiseSent(const std::string& line)
{
    if (line.rfind("raise#", 0) != 0) {
        return "";
    }
    std::size_t field = 0;
    for (int colons = 0; colons < 3 && field != std::string::npos; ++colons) {
        field = line.find(':', field + 1);
    }
    return field == std::string::npos ? "" : MiscHelper::ToKiloFormat(std::atoi(line.c_str() + field + 1));
}

// What every seat shows of the round (its dice, its cards and their faces), once whatever the cell set
// going has settled: `expected` reads it off the lines the server sent to reach the cell, `seen` off the
// screen, both in the table's own notation.
struct TurnSeats {
    std::function<std::string()> expected;
    std::function<std::string()> seen;
};

// What follows the event of `cell`: `before` is the turn's time left before it and `shownBefore` the raise
// the screen showed; `screen()` reads the screen, `silence(s)` runs s seconds of game time and expects no
// line, `expect(line)` runs until the client's next line, which must be `line`. Delivering a line takes a
// few frames, so a timer's time left is read off the turn's own timer. The seats are read last.
inline void CheckTurnCell(const TurnOutcome& o, const UserTurn& turn, double before, const std::string& shownBefore,
                          const TurnScreen& screen, const std::function<void(double)>& silence,
                          const std::function<void(const std::string&)>& expect, const TurnSeats& seats)
{
    SCOPED_TRACE(std::string("seen: ") + UserTurn::StageName(turn.GetStage()) + " " + screen.live + " '" +
                 screen.amount + "' slider " + (screen.slider ? "on" : "off") + " timer " +
                 (turn.TimerRuns() ? "on" : "off"));
    EXPECT_EQ(UserTurn::StageName(turn.GetStage()), std::string(UserTurn::StageName(o.stage)));
    EXPECT_EQ(screen.live, o.live) << "play buttons";
    EXPECT_EQ(screen.amount, o.amount) << "the raise on the screen";
    EXPECT_EQ(screen.slider, o.slider) << "jackpot slider";
    EXPECT_EQ(turn.TimerRuns(), o.timer) << "timer";
    const std::string sent = RaiseSent(o.line);
    if (!sent.empty() && o.at == 0) {
        EXPECT_EQ(sent, shownBefore) << "the raise sent is the raise the screen showed";
    }
    if (*o.line != '\0') {
        if (o.at > 0 || o.at == KeptTime) {
            const double nominal = o.at == KeptTime ? before : o.at;
            double wait = nominal;
            if (turn.TimerRuns()) {
                // Never more than the cell's time; a time the event set is read within what one delivery
                // may take, far less than the gap to any other time of the table.
                wait = turn.SecondsLeft();
                EXPECT_LE(wait, nominal + 0.01);
                if (o.at != KeptTime) {
                    EXPECT_GE(wait, nominal - 1.5);
                }
            } else if (turn.HasPendingLine()) {
                // A held line's wait began at the step that held it, before the event: what is left of it
                // is read off its own timer, as delivering the event took frames.
                wait = turn.PendingLineSecondsLeft();
                EXPECT_LE(wait, nominal + 0.01);
            }
            silence(wait - 0.25);
        }
        expect(o.line);
    }
    if (*o.then != '\0') {
        silence(turn.SecondsLeft() - 0.25);
        expect(o.then);
    }
    silence(15.0);
    EXPECT_EQ(seats.seen(), seats.expected()) << "the seats, as the lines sent them";
}

// A cell the table gives no outcome: what the event led to, for the failure message.
inline std::string SeenAfterEvent(const UserTurn& turn, const TurnScreen& screen, const std::function<void(double)>& advance,
                                  const std::function<std::optional<std::string>()>& nextLine)
{
    std::string seen = std::string(UserTurn::StageName(turn.GetStage())) + " " + screen.live + " '" + screen.amount +
                       "' " + (screen.slider ? "slider " : "") + (turn.TimerRuns() ? "timer" : "still");
    for (int half = 0; half <= 30; ++half) {
        for (auto line = nextLine(); line; line = nextLine()) {
            seen += " | " + *line + " at " + std::to_string(half * 0.5);
        }
        advance(0.5);
    }
    return seen;
}
