#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The text grammar shared by every server message: command word and payload, separator splits, key:value
// fields and the number forms. Pure functions, no state.
//
// Two flavours of every read:
// - TryX returns std::nullopt when the text does not have the form; for fields that have a fallback.
// - X throws WireGrammar::Error instead. An interpreter whose rule is "a field that fails ends the line,
//   whatever was set before stays" simply calls these in order; the connection's line pump catches the
//   error, logs it with the line and drops the line.
//
// Views returned by SplitLine, Split, Field, Positional and Keyed point into the text they were given, so
// that text must outlive them (interpreters keep the received line for the whole handling).
class WireGrammar {
public:
    WireGrammar() = delete;

    // A field that is missing or malformed. The message names what failed and the text it looked at.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // A received line cut at its first '#'. A line without '#' has a command word and no payload.
    struct Line {
        std::string_view command;
        std::optional<std::string_view> payload;
    };

    // Part 0 up to the first '#' is the command word, the text up to a second '#' the payload; anything
    // after a second '#' is ignored.
    static Line SplitLine(std::string_view line);
    // The payload, or Error when the line carries no '#'.
    static std::string_view Payload(const Line& line);

    // Every piece between separators, empty pieces included: "" gives one empty piece, "a,,b" three.
    static std::vector<std::string_view> Split(std::string_view text, char separator);

    // Item `index` of a split, or nullopt / Error when the split has fewer items.
    static std::optional<std::string_view> TryField(const std::vector<std::string_view>& items, std::size_t index);
    static std::string_view Field(const std::vector<std::string_view>& items, std::size_t index);

    // By position: the key is not looked at; the value is the text between the first and the second ':'
    // (to the end when there is no second ':'). A field without ':' has no value.
    static std::optional<std::string_view> TryPositional(std::string_view field);
    static std::string_view Positional(std::string_view field);

    // By key: the first item whose text before its first ':' equals `key` exactly gives its positional
    // value; an item without ':' never matches; no match gives "NA". Never fails.
    static std::string_view Keyed(const std::vector<std::string_view>& items, std::string_view key);
    // The same over the ',' fields of `text`.
    static std::string_view Keyed(std::string_view text, std::string_view key);

    // Integers: decimal digits with an optional sign, blanks (space, tab, CR, LF, VT, FF) around them
    // allowed. A value outside the type's range is a failure, not a wrap.
    static std::optional<std::int32_t> TryInt(std::string_view text);
    static std::int32_t Int(std::string_view text);
    static std::optional<std::int64_t> TryInt64(std::string_view text);
    static std::int64_t Int64(std::string_view text);

    // Amounts: a decimal number with '.' as the decimal separator whatever the locale (optional sign,
    // fraction and exponent; blanks around allowed; no "inf"/"nan"), truncated toward zero and clamped
    // to the 64-bit range. Whole numbers are taken exactly, so 64-bit balances beyond 2^53 survive.
    static std::optional<std::int64_t> TryAmount(std::string_view text);
    static std::int64_t Amount(std::string_view text);

    // Single-precision values: read as a 32-bit float (the same number form as amounts), then truncated
    // toward zero and clamped to the 32-bit integer range.
    static std::optional<std::int32_t> TryFloatInt(std::string_view text);
    static std::int32_t FloatInt(std::string_view text);

    // Single-precision values kept as floats (percentages, timer parts).
    static std::optional<float> TryFloat(std::string_view text);
    static float Float(std::string_view text);

    // "True" or "False" in any letter case, blanks around allowed.
    static std::optional<bool> TryBool(std::string_view text);
    static bool Bool(std::string_view text);

    // The text with the blanks around it removed.
    static std::string_view TrimBlanks(std::string_view text);
};
