#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The arguments of one script line after its command word: words split at spaces, where a word in double
// quotes may hold spaces ("Play Now"), and the raw rest of the line.
class AutomationArgs {
public:
    explicit AutomationArgs(std::string_view rest);

    std::size_t Count() const { return words.size(); }
    const std::string& Word(std::size_t i) const { return words.at(i); }
    const std::vector<std::string>& Words() const { return words; }
    // Everything after the command word, trimmed.
    const std::string& Rest() const { return rest; }
    // False when a quote was left open.
    bool Valid() const { return valid; }

    // TEXT [NUMBER]: a quoted first word is the text and may be followed by a number; unquoted, the whole
    // rest is the text except a last word that is a number (when there are two words or more).
    bool TextAndOptionalNumber(std::string& text, std::optional<double>& number) const;

    // A non-negative finite number, or nullopt.
    static std::optional<double> ParseSeconds(std::string_view word);

private:
    std::string rest;
    std::vector<std::string> words;
    std::vector<bool> quoted;
    bool valid = true;
};

} // namespace eng
