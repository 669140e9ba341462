/*
 * Listens to the engine's log from construction to destruction, keeps the lines that begin with a
 * wanted prefix together with the game time at that moment, and answers queries by scanning them
 * in the order they were written.
 */
#include "support/TimedLogLines.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

TimedLogLines::TimedLogLines(std::vector<std::string> recorded) : prefixes(std::move(recorded))
{
    listener = eng::Log::AddListener([this](eng::Log::Level, const std::string& line) {
        const bool wanted = std::any_of(prefixes.begin(), prefixes.end(),
                                        [&](const std::string& prefix) { return line.rfind(prefix, 0) == 0; });
        if (wanted) {
            lines.emplace_back(line, eng::Time::TimeSinceStart());
        }
    });
}

TimedLogLines::~TimedLogLines()
{
    // The listener's lambda holds `this`, so it has to go before the members it writes to.
    eng::Log::RemoveListener(listener);
}

double TimedLogLines::At(std::string_view prefix, int n) const
{
    for (const auto& [line, time] : lines) {
        // `n` drops only on a match, because && skips the decrement otherwise: with n = 1 the
        // first match leaves 0 and the second returns its time.
        if (line.starts_with(prefix) && n-- == 0) {
            return time;
        }
    }
    return -1;
}

int TimedLogLines::Count(std::string_view prefix) const
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const auto& entry) { return entry.first.starts_with(prefix); }));
}
