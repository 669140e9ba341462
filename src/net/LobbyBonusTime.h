#pragma once

#include <string_view>

// The time to the next timed bonus as the lobby states it: three numbers a, b and c, counted as
// a * 1440 + b * 60 + c seconds (the server grants the bonus by the same count).
class LobbyBonusTime {
public:
    LobbyBonusTime() = delete;

    // Each part read in single precision. Throws WireGrammar::Error when a part is not a number or the
    // count is not a finite time.
    static float Seconds(std::string_view a, std::string_view b, std::string_view c);
};
