/*
 * Weighs three wire texts into one float count of seconds and rejects a result that is not finite.
 */
#include "net/LobbyBonusTime.h"

#include <cmath>
#include <string>

#include "net/WireGrammar.h"

float LobbyBonusTime::Seconds(std::string_view a, std::string_view b, std::string_view c)
{
    // Parts 1, 2 and 3 give 1440 + 120 + 3 = 1563.
    const float seconds = WireGrammar::Float(a) * 1440.0f + WireGrammar::Float(b) * 60.0f + WireGrammar::Float(c);
    if (!std::isfinite(seconds)) {
        throw WireGrammar::Error("bonus time out of range: " + std::string(a) + ":" + std::string(b) + ":" +
                                 std::string(c));
    }
    return seconds;
}
