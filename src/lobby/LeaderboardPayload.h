#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One leaderboard answer ("LBoardA"): which board it is, its rows, the player's own row, the time left of
// the live period and the player's live prize.
//
// Payload: KIND '@' ROWS '^' OWN; ROWS are ',' separated rows of ':' fields; OWN is ROW '%' EXTRA, EXTRA
// '*' fields (time left "h:m:s" at 1, live prize up to '~' at 2).
class LeaderboardPayload {
public:
    enum class Kind { LiveGlobal, LiveAmateur, CompletedGlobal, CompletedAmateur };

    // One row as the board shows it.
    struct Row {
        std::int32_t rank = 0;
        std::string name;
        // A Facebook id (3 characters or more) or an avatar number.
        std::string picture;
        std::int64_t score = 0;
        std::string level;
        // Completed boards only.
        std::int64_t prize = 0;
    };

    // Nullopt when the payload is no leaderboard answer (no '@' or an unknown kind). A malformed row
    // (too few fields, a rank that is no integer) is left out and the others are kept.
    static std::optional<LeaderboardPayload> Parse(std::string_view payload);
    // One row; nullopt when it is malformed.
    static std::optional<Row> ParseRow(std::string_view text);
    // "h:m:s" in seconds; a part that is no integer counts 0, a negative total 0.
    static std::int64_t ParseTimeLeft(std::string_view text);

    static bool IsLive(Kind kind) { return kind == Kind::LiveGlobal || kind == Kind::LiveAmateur; }
    static bool IsAmateur(Kind kind) { return kind == Kind::LiveAmateur || kind == Kind::CompletedAmateur; }

    Kind kind = Kind::LiveGlobal;
    std::vector<Row> rows;
    // The board was marked empty ("NOLB" and the like): no rows.
    bool isEmpty = false;
    std::optional<Row> own;
    std::int64_t secondsLeft = 0;
    // The live prize when the answer carries it.
    std::optional<std::int64_t> livePrize;

    // Used when the answer has no time-left field.
    static constexpr std::string_view DefaultTimeLeft = "12:12:12";
};
