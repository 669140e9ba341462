#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The log lines that start with one of the given prefixes, each with the game time it was written at,
// recorded for as long as this object lives.
class TimedLogLines {
public:
    explicit TimedLogLines(std::vector<std::string> prefixes);
    ~TimedLogLines();
    TimedLogLines(const TimedLogLines&) = delete;
    TimedLogLines& operator=(const TimedLogLines&) = delete;

    // Game time of the n-th (from 0) line starting with `prefix`; -1 when there is none.
    double At(std::string_view prefix, int n = 0) const;
    // How many lines start with `prefix`.
    int Count(std::string_view prefix) const;
    std::size_t Size() const { return lines.size(); }

private:
    std::vector<std::string> prefixes;
    std::vector<std::pair<std::string, double>> lines;
    int listener = 0;
};
