/*
 * Cuts server lines into views and reads numbers and booleans from them. Separator splits, key
 * lookup and the value between colons are built on ByteScan, which hands match positions to a
 * callback in order. ParseInteger reads whole numbers exactly; ParseDecimal reads fractions and
 * exponents, and TruncateClamped can bring its result back to an integer. The throwing readers of
 * numbers and booleans pass their Try twin's result through Require, so both flavours accept the
 * same text.
 */
#include "net/WireGrammar.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Byte searches eight bytes at a time: the separators of a line sit a few bytes apart, so a test per byte
// mispredicts at nearly every field, and a library search call per field costs more than the field.
class ByteScan {
public:
    // Calls onMatch(index) for every byte of `text` at or after `from` that equals `c`, in order, until
    // onMatch returns false.
    template <typename OnMatch>
    static void Each(std::string_view text, char c, std::size_t from, OnMatch&& onMatch)
    {
        std::size_t offset = from;
        // Only on a little-endian machine is the first byte in memory the lowest byte of the word,
        // so that the lowest set bit marks the earliest match. Elsewhere the byte loop below scans
        // the whole text.
        if constexpr (std::endian::native == std::endian::little) {
            const std::uint64_t pattern = Repeated(static_cast<unsigned char>(c));
            for (; offset + sizeof(std::uint64_t) <= text.size(); offset += sizeof(std::uint64_t)) {
                std::uint64_t word = 0;
                std::memcpy(&word, text.data() + offset, sizeof word);
                // XOR turns each byte equal to `c` into zero, and ZeroBytes leaves 0x80 there and
                // 0 elsewhere. A match in byte 2 sets bit 23, and 23 / 8 = 2 is added to the
                // offset; clearing the lowest set bit then brings up the next match.
                for (std::uint64_t found = ZeroBytes(word ^ pattern); found != 0; found &= found - 1) {
                    if (!onMatch(offset + static_cast<std::size_t>(std::countr_zero(found)) / 8)) {
                        return;
                    }
                }
            }
        }
        for (; offset < text.size(); ++offset) {
            if (text[offset] == c && !onMatch(offset)) {
                return;
            }
        }
    }

    // The first `c` at or after `from`, or npos.
    static std::size_t Find(std::string_view text, char c, std::size_t from = 0)
    {
        std::size_t first = std::string_view::npos;
        Each(text, c, from, [&first](std::size_t index) {
            first = index;
            return false;
        });
        return first;
    }

    static std::size_t Count(std::string_view text, char c)
    {
        std::size_t count = 0;
        Each(text, c, 0, [&count](std::size_t) {
            ++count;
            return true;
        });
        return count;
    }

private:
    static constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7FULL;

    static constexpr std::uint64_t Repeated(unsigned char byte) { return 0x0101010101010101ULL * byte; }

    // The top bit of each byte that is zero in `x`, exactly: the sum cannot carry from one byte into the next.
    static std::uint64_t ZeroBytes(std::uint64_t x) { return ~(((x & Low7) + Low7) | x | Low7); }
};

// A key holding ':' can never equal the text before an item's first ':'.
bool IsPlainKey(std::string_view key)
{
    return ByteScan::Find(key, ':') == std::string_view::npos;
}

// For a plain key: the item's text before its first ':' is the key.
bool HasKey(std::string_view item, std::string_view key)
{
    // The length test comes first because it guarantees that item[key.size()] exists. For key
    // "ab", the item "ab:1" goes on to the letter comparison, while "abc:1" fails at index 2 at
    // once.
    if (item.size() <= key.size() || item[key.size()] != ':') {
        return false;
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (item[i] != key[i]) {
            return false;
        }
    }
    return true;
}

std::string Quoted(std::string_view text)
{
    std::string out = "\"";
    out.append(text);
    out += '"';
    return out;
}

// A number text after trimming, split into its sign and the unsigned rest.
struct SignedText {
    bool negative = false;
    std::string_view digits;
};

// Takes at most one sign and does not look at the rest, so the parsers still have to refuse "--5"
// and "- 5". Blank text or a lone sign gives nullopt.
std::optional<SignedText> SplitSign(std::string_view text)
{
    text = WireGrammar::TrimBlanks(text);
    SignedText out;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        out.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    out.digits = text;
    return out;
}

// Plain digits, the form nearly every field has; nullopt when the text has any other character or the value
// does not fit, and then the general parse decides.
template <typename T>
std::optional<T> ParsePlainDigits(std::string_view text)
{
    // A text shorter than digits10 cannot overflow T, so the loop needs no range check: up to 8
    // digits for 32 bits, up to 17 for 64. Longer texts lose only the shortcut.
    if (text.empty() || text.size() >= std::numeric_limits<T>::digits10) {
        return std::nullopt;
    }
    T value = 0;
    for (char c : text) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        value = static_cast<T>(value * 10 + (c - '0'));
    }
    return value;
}

template <typename T>
std::optional<T> ParseInteger(std::string_view text)
{
    if (auto plain = ParsePlainDigits<T>(text)) {
        return plain;
    }
    auto parts = SplitSign(text);
    if (!parts) {
        return std::nullopt;
    }
    // The magnitude is accumulated one wider than T so that the most negative value is accepted; a
    // magnitude past that bound is out of range whatever digits follow.
    constexpr auto maxValue = static_cast<unsigned long long>(std::numeric_limits<T>::max());
    constexpr unsigned long long bound = maxValue + 1;
    unsigned long long magnitude = 0;
    for (char c : parts->digits) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        const auto digit = static_cast<unsigned long long>(c - '0');
        // Tests before multiplying whether the new magnitude would pass the bound. For 32 bits the
        // bound is 2147483648: after 214748364 a digit 8 fits, since (2147483648 - 8) / 10 =
        // 214748364, while a 9 gives 214748363 and is refused.
        if (magnitude > (bound - digit) / 10) {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (parts->negative) {
        // The bound is valid only with a minus sign. It is returned directly because, for 64 bits,
        // its positive value does not fit in long long and could not be negated.
        if (magnitude == bound) {
            return std::numeric_limits<T>::min();
        }
        return static_cast<T>(-static_cast<long long>(magnitude));
    }
    if (magnitude > maxValue) {
        return std::nullopt;
    }
    return static_cast<T>(magnitude);
}

// Checks the decimal form sign? (digits ['.' digits*] | '.' digits) ([eE] sign? digits)? and tells, for a
// value the floating type cannot hold, whether it is too large (true) or too small (false).
struct DecimalShape {
    bool valid = false;
    bool large = false;
};

DecimalShape InspectDecimal(std::string_view text)
{
    DecimalShape shape;
    std::size_t i = 0;
    std::size_t intDigits = 0;
    std::size_t significantIntDigits = 0;
    std::size_t fracDigits = 0;
    std::size_t leadingFracZeros = 0;
    bool fracNonZeroSeen = false;
    while (i < text.size() && IsDigit(text[i])) {
        // Leading zeros are not significant: "007" has three integer digits but only one
        // significant digit.
        if (significantIntDigits > 0 || text[i] != '0') {
            ++significantIntDigits;
        }
        ++intDigits;
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            if (!fracNonZeroSeen && text[i] == '0') {
                ++leadingFracZeros;
            } else {
                fracNonZeroSeen = true;
            }
            ++fracDigits;
            ++i;
        }
    }
    // At least one digit is needed on either side of the point. This also turns away "inf" and
    // "nan", which std::from_chars would accept.
    if (intDigits + fracDigits == 0) {
        return shape;
    }
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        std::size_t expDigits = 0;
        while (i < text.size() && IsDigit(text[i])) {
            // Further digits are still checked but no longer added, so an exponent of any length
            // cannot overflow.
            if (exponent < 1000000) {
                exponent = exponent * 10 + (text[i] - '0');
            }
            ++expDigits;
            ++i;
        }
        if (expDigits == 0) {
            return shape;
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    if (i != text.size()) {
        return shape;
    }
    shape.valid = true;
    // The power of ten of the leading significant digit decides between overflow and underflow.
    long long power = significantIntDigits > 0 ? static_cast<long long>(significantIntDigits) - 1
                                               : -static_cast<long long>(leadingFracZeros) - 1;
    // "12e400" has power 1, and 1 + 400 makes it large; "0.005e-400" has power -3, and -403 makes
    // it small. A zero is never large, whatever its exponent.
    shape.large = (significantIntDigits > 0 || fracNonZeroSeen) && power + exponent >= 0;
    return shape;
}

template <typename F>
std::optional<F> ParseDecimal(std::string_view text)
{
    auto parts = SplitSign(text);
    if (!parts) {
        return std::nullopt;
    }
    DecimalShape shape = InspectDecimal(parts->digits);
    if (!shape.valid) {
        return std::nullopt;
    }
    F value = 0;
    auto [ptr, ec] = std::from_chars(parts->digits.data(), parts->digits.data() + parts->digits.size(), value,
                                     std::chars_format::general);
    // std::from_chars reports too large and too small with the same code and leaves `value`
    // unchanged, so the shape picks the result: as a double, "1e400" gives the largest finite
    // value and "1e-400" gives 0. Out of range is therefore a value here, not a failure as it is
    // for integers.
    if (ec == std::errc::result_out_of_range) {
        value = shape.large ? std::numeric_limits<F>::max() : F(0);
    } else if (ec != std::errc() || ptr != parts->digits.data() + parts->digits.size()) {
        return std::nullopt;
    }
    return parts->negative ? -value : value;
}

// Casting a floating value that the integer type cannot hold is undefined behaviour, so both ends
// are tested before the cast. The cast then drops the fraction: 12.9 gives 12 and -12.9 gives -12.
template <typename I, typename F>
I TruncateClamped(F value)
{
    // The integer maximum rounds up to 2^(bits-1) in F, exactly the first value that does not fit;
    // -2^(bits-1) itself is the integer minimum.
    constexpr F limit = static_cast<F>(std::numeric_limits<I>::max());
    if (value >= limit) {
        return std::numeric_limits<I>::max();
    }
    if (value <= -limit) {
        return std::numeric_limits<I>::min();
    }
    return static_cast<I>(value);
}

// Turns an empty Try result into the exception. The message quotes the text as it was passed in,
// before trimming: Int on "12x" reports not an integer: "12x".
template <typename T>
T Require(std::optional<T> value, const char* what, std::string_view text)
{
    if (!value) {
        throw WireGrammar::Error(std::string("not ") + what + ": " + Quoted(text));
    }
    return *value;
}

} // namespace

std::string_view WireGrammar::TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

WireGrammar::Line WireGrammar::SplitLine(std::string_view line)
{
    Line out;
    std::size_t first = line.find('#');
    if (first == std::string_view::npos) {
        out.command = line;
        return out;
    }
    out.command = line.substr(0, first);
    std::string_view rest = line.substr(first + 1);
    // A payload can be present yet empty: "A#" gives empty text, which Payload returns, while "A"
    // gives none and makes Payload throw. Without a second '#', find returns npos and substr takes
    // everything to the end.
    out.payload = rest.substr(0, rest.find('#'));
    return out;
}

std::string_view WireGrammar::Payload(const Line& line)
{
    if (!line.payload) {
        throw Error("no payload after " + Quoted(line.command));
    }
    return *line.payload;
}

std::vector<std::string_view> WireGrammar::Split(std::string_view text, char separator)
{
    std::vector<std::string_view> items;
    // There is one more piece than there are separators, so counting first lets the list be
    // allocated once.
    items.reserve(ByteScan::Count(text, separator) + 1);
    std::size_t start = 0;
    ByteScan::Each(text, separator, 0, [&](std::size_t index) {
        items.push_back(text.substr(start, index - start));
        start = index + 1;
        return true;
    });
    // No separator follows the last piece, so the scan cannot push it. For "a," this adds the
    // empty piece after the comma.
    items.push_back(text.substr(start));
    return items;
}

std::optional<std::string_view> WireGrammar::TryField(const std::vector<std::string_view>& items, std::size_t index)
{
    if (index >= items.size()) {
        return std::nullopt;
    }
    return items[index];
}

std::string_view WireGrammar::Field(const std::vector<std::string_view>& items, std::size_t index)
{
    if (index >= items.size()) {
        throw Error("missing field " + std::to_string(index) + " of " + std::to_string(items.size()));
    }
    return items[index];
}

std::optional<std::string_view> WireGrammar::TryPositional(std::string_view field)
{
    const std::size_t first = ByteScan::Find(field, ':');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t second = ByteScan::Find(field, ':', first + 1);
    // For "k:12:x" the colons are at 1 and 4, so 4 - 1 - 1 = 2 characters from index 2 give "12".
    // "k:" gives an empty value, not nullopt.
    return field.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
}

std::string_view WireGrammar::Positional(std::string_view field)
{
    auto value = TryPositional(field);
    if (!value) {
        throw Error("no key:value in " + Quoted(field));
    }
    return *value;
}

std::string_view WireGrammar::Keyed(const std::vector<std::string_view>& items, std::string_view key)
{
    if (!IsPlainKey(key)) {
        return "NA";
    }
    for (std::string_view item : items) {
        if (HasKey(item, key)) {
            return *TryPositional(item);
        }
    }
    // This view points to a literal instead of the items' text, so it stays valid whatever happens
    // to the received line.
    return "NA";
}

std::string_view WireGrammar::Keyed(std::string_view text, std::string_view key)
{
    // The same walk over the ',' items, without building the list of them.
    if (!IsPlainKey(key)) {
        return "NA";
    }
    std::string_view match;
    // Kept apart from `match` because a matching item may have an empty value: "a:" looked up by
    // "a" returns empty text, not "NA".
    bool found = false;
    std::size_t start = 0;
    const auto check = [&](std::size_t end) {
        const std::string_view item = text.substr(start, end - start);
        start = end + 1;
        if (HasKey(item, key)) {
            match = *TryPositional(item);
            found = true;
        }
        return !found;
    };
    ByteScan::Each(text, ',', 0, check);
    // The last item has no ',' after it, so the scan never passes it to `check`; it is tested here
    // unless an earlier item matched.
    if (!found) {
        check(text.size());
    }
    return found ? match : "NA";
}

std::optional<std::int32_t> WireGrammar::TryInt(std::string_view text)
{
    return ParseInteger<std::int32_t>(text);
}

std::int32_t WireGrammar::Int(std::string_view text)
{
    return Require(TryInt(text), "an integer", text);
}

std::optional<std::int64_t> WireGrammar::TryInt64(std::string_view text)
{
    return ParseInteger<std::int64_t>(text);
}

std::int64_t WireGrammar::Int64(std::string_view text)
{
    return Require(TryInt64(text), "a 64-bit integer", text);
}

std::optional<std::int64_t> WireGrammar::TryAmount(std::string_view text)
{
    // Whole numbers must be tried first, because a double cannot tell 9007199254740993 from
    // 9007199254740992. A whole number too large for 64 bits fails here, is read as a decimal and
    // ends up clamped.
    if (auto whole = TryInt64(text)) {
        return whole;
    }
    auto value = ParseDecimal<double>(text);
    if (!value) {
        return std::nullopt;
    }
    return TruncateClamped<std::int64_t>(*value);
}

std::int64_t WireGrammar::Amount(std::string_view text)
{
    return Require(TryAmount(text), "an amount", text);
}

std::optional<std::int32_t> WireGrammar::TryFloatInt(std::string_view text)
{
    // Even whole numbers pass through float and are rounded to its precision: "16777217" gives
    // 16777216, where TryInt would keep it exact.
    auto value = ParseDecimal<float>(text);
    if (!value) {
        return std::nullopt;
    }
    return TruncateClamped<std::int32_t>(*value);
}

std::int32_t WireGrammar::FloatInt(std::string_view text)
{
    return Require(TryFloatInt(text), "a number", text);
}

std::optional<float> WireGrammar::TryFloat(std::string_view text)
{
    // A number too large for float comes back as the largest finite float with its sign, not as
    // nullopt.
    return ParseDecimal<float>(text);
}

float WireGrammar::Float(std::string_view text)
{
    return Require(TryFloat(text), "a number", text);
}

std::optional<bool> WireGrammar::TryBool(std::string_view text)
{
    text = TrimBlanks(text);
    // The lambda captures a copy of the view, so trimming has to come before it. Only the input's
    // letters are lowered; the words passed in must already be lower case.
    auto equalsIgnoringCase = [text](std::string_view word) {
        if (text.size() != word.size()) {
            return false;
        }
        for (std::size_t i = 0; i < word.size(); ++i) {
            char c = text[i];
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
            if (c != word[i]) {
                return false;
            }
        }
        return true;
    };
    if (equalsIgnoringCase("true")) {
        return true;
    }
    if (equalsIgnoringCase("false")) {
        return false;
    }
    return std::nullopt;
}

bool WireGrammar::Bool(std::string_view text)
{
    return Require(TryBool(text), "true or false", text);
}
