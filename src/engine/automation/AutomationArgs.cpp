/*
 * Splits the text of a script line into words and reads numbers from them. The constructor does
 * all the splitting and records which words were quoted; TextAndOptionalNumber later relies on
 * those marks to tell text from a trailing number.
 */
#include "engine/automation/AutomationArgs.h"

#include <charconv>
#include <cmath>

namespace eng {

namespace {

std::string Trim(std::string_view s)
{
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) {
        return {};
    }
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

} // namespace

AutomationArgs::AutomationArgs(std::string_view line)
    : rest(Trim(line))
{
    std::size_t i = 0;
    while (i < rest.size()) {
        if (rest[i] == ' ' || rest[i] == '\t') {
            ++i;
            continue;
        }
        // A quote counts only at the start of a word: a"b c" gives the two words a"b and c".
        if (rest[i] == '"') {
            std::size_t close = rest.find('"', i + 1);
            if (close == std::string::npos) {
                valid = false;
                words.push_back(rest.substr(i + 1));
                quoted.push_back(true);
                break;
            }
            words.push_back(rest.substr(i + 1, close - i - 1));
            quoted.push_back(true);
            i = close + 1;
            continue;
        }
        std::size_t end = rest.find_first_of(" \t", i);
        if (end == std::string::npos) {
            end = rest.size();
        }
        words.push_back(rest.substr(i, end - i));
        quoted.push_back(false);
        i = end;
    }
}

std::optional<double> AutomationArgs::ParseSeconds(std::string_view word)
{
    double value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character it cannot use, so "5s" is refused by the end check.
    // It also accepts "inf" and "nan", which isfinite turns away.
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value) || value < 0) {
        return std::nullopt;
    }
    return value;
}

bool AutomationArgs::TextAndOptionalNumber(std::string& text, std::optional<double>& number) const
{
    number.reset();
    if (words.empty() || !valid) {
        return false;
    }
    if (quoted.front()) {
        text = words.front();
        if (words.size() == 1) {
            return true;
        }
        if (words.size() == 2) {
            number = ParseSeconds(words[1]);
            return number.has_value();
        }
        return false;
    }
    text = rest;
    // "Level 2 5" gives the text "Level 2" and the number 5. A single word stays text even if it
    // is a number.
    if (words.size() >= 2 && !quoted.back()) {
        if (auto n = ParseSeconds(words.back())) {
            number = n;
            // Searching from the end matters when the word occurs twice, as in "5 of 5".
            std::size_t cut = rest.rfind(words.back());
            text = Trim(std::string_view(rest).substr(0, cut));
        }
    }
    return !text.empty();
}

} // namespace eng
