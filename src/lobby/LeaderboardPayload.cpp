/*
 * Turns the text of a leaderboard answer into a LeaderboardPayload. Parse cuts it from the outside
 * in: the kind before '@', the rows before '^', then the player's own row and the extra fields
 * around '%'. ParseRow serves both the listed rows and the own row, so both follow the same field
 * rules. An unknown kind refuses the whole answer, while damage further in costs only the row or
 * value concerned.
 */
#include "lobby/LeaderboardPayload.h"

#include "net/WireGrammar.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace {

using WG = WireGrammar;

// Rank, name, unread, picture, score, two unread fields and the level; the prize after them is optional.
constexpr std::size_t RowFields = 8;

// The match is exact, including case, unlike the empty-board markers below.
std::optional<LeaderboardPayload::Kind> KindOf(std::string_view text)
{
    using Kind = LeaderboardPayload::Kind;
    static constexpr std::array<std::pair<std::string_view, Kind>, 4> kinds{{
        {"DLB", Kind::LiveGlobal},
        {"ALB", Kind::LiveAmateur},
        {"YLB", Kind::CompletedGlobal},
        {"YALB", Kind::CompletedAmateur},
    }};
    for (const auto& [name, kind] : kinds) {
        if (text == name) {
            return kind;
        }
    }
    return std::nullopt;
}

// Only the field is raised to upper case, so "nolb" matches but the markers themselves must stay
// in capitals. The size check comes first because std::equal reads as many marker characters as
// the field has.
bool IsEmptyBoardMarker(std::string_view field)
{
    static constexpr std::array<std::string_view, 4> markers{"NOLB", "NOYLB", "NOALB", "NOYALB"};
    return std::any_of(markers.begin(), markers.end(), [field](std::string_view marker) {
        return field.size() == marker.size() &&
               std::equal(field.begin(), field.end(), marker.begin(), [](char a, char b) {
                   return std::toupper(static_cast<unsigned char>(a)) == b;
               });
    });
}

} // namespace

std::optional<LeaderboardPayload::Row> LeaderboardPayload::ParseRow(std::string_view text)
{
    const std::vector<std::string_view> fields = WG::Split(text, ':');
    // Guarantees that fields[7] exists; the prize at index 8 needs its own check.
    if (fields.size() < RowFields) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> rank = WG::TryInt(fields[0]);
    if (!rank) {
        return std::nullopt;
    }
    Row row;
    row.rank = *rank;
    row.name = std::string(fields[1]);
    row.picture = std::string(fields[3]);
    // An unreadable score counts as 0 and keeps the row, whereas an unreadable rank drops it.
    row.score = WG::TryInt64(fields[4]).value_or(0);
    row.level = std::string(fields[7]);
    if (fields.size() > RowFields) {
        row.prize = WG::TryInt64(fields[8]).value_or(0);
    }
    return row;
}

std::int64_t LeaderboardPayload::ParseTimeLeft(std::string_view text)
{
    const std::vector<std::string_view> parts = WG::Split(text, ':');
    static constexpr std::array<std::int64_t, 3> weights{3600, 60, 1};
    std::int64_t seconds = 0;
    // Parts are weighted from the left, so "1:30" is one hour and 30 minutes, 5400 seconds, and
    // parts after the third are ignored.
    for (std::size_t i = 0; i < weights.size() && i < parts.size(); ++i) {
        seconds += weights[i] * WG::TryInt(parts[i]).value_or(0);
    }
    return std::max<std::int64_t>(0, seconds);
}

std::optional<LeaderboardPayload> LeaderboardPayload::Parse(std::string_view payload)
{
    const std::size_t at = payload.find('@');
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<Kind> kind = KindOf(payload.substr(0, at));
    if (!kind) {
        return std::nullopt;
    }
    LeaderboardPayload board;
    board.kind = *kind;
    const std::string_view rest = payload.substr(at + 1);
    const std::size_t caret = rest.find('^');
    // Without a '^' the caret is npos, and substr then takes the whole rest as rows.
    const std::string_view rows = rest.substr(0, caret);
    const std::string_view own = caret == std::string_view::npos ? std::string_view() : rest.substr(caret + 1);

    for (std::string_view text : WG::Split(rows, ',')) {
        // A marker anywhere in the list wins: rows already read are dropped and later ones are not
        // looked at.
        if (IsEmptyBoardMarker(WG::Split(text, ':').front())) {
            board.isEmpty = true;
            board.rows.clear();
            break;
        }
        if (std::optional<Row> row = ParseRow(text)) {
            board.rows.push_back(std::move(*row));
        }
    }

    const std::size_t percent = own.find('%');
    // An answer without an own part has too few fields here, which leaves own as nullopt.
    board.own = ParseRow(own.substr(0, percent));
    const std::vector<std::string_view> extra =
        WG::Split(percent == std::string_view::npos ? std::string_view() : own.substr(percent + 1), '*');
    // With the extra part "0*1:2:3*500~9" this gives 3723 seconds, and the prize below becomes
    // 500. Fewer than two fields fall back to the default, 43932 seconds.
    board.secondsLeft = ParseTimeLeft(extra.size() < 2 ? DefaultTimeLeft : extra[1]);
    if (extra.size() > 2) {
        const std::string_view prize = extra[2].substr(0, extra[2].find('~'));
        board.livePrize = WG::TryInt64(prize).value_or(0);
    }
    return board;
}
