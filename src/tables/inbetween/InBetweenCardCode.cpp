/*
 * Checks card codes and turns them into picture paths. Rank makes the full check of length, suit
 * letter and digits, and IsValid and FacePath rely on it, so a malformed code gets the back
 * picture.
 */
#include "tables/inbetween/InBetweenCardCode.h"

#include "engine/core/Log.h"

#include <algorithm>

std::optional<std::int32_t> InBetweenCardCode::Rank(std::string_view code)
{
    if (code.size() < 2 || code.size() > 3 || !Suit(code)) {
        return std::nullopt;
    }
    const std::string_view digits = code.substr(1);
    // A leading zero is refused, so "h7" passes and "h07" does not: a card has one spelling.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) || digits[0] == '0') {
        return std::nullopt;
    }
    std::int32_t rank = 0;
    for (char c : digits) {
        rank = rank * 10 + (c - '0');
    }
    if (rank < 1 || rank > 13) {
        return std::nullopt;
    }
    return rank;
}

std::optional<char> InBetweenCardCode::Suit(std::string_view code)
{
    if (code.empty()) {
        return std::nullopt;
    }
    const char suit = code[0];
    if (suit != 'h' && suit != 'd' && suit != 's' && suit != 'c') {
        return std::nullopt;
    }
    return suit;
}

bool InBetweenCardCode::IsValid(std::string_view code)
{
    return code == Closed || Rank(code).has_value();
}

std::string InBetweenCardCode::FacePath(std::string_view code)
{
    if (Rank(code)) {
        return std::string(FacesFolder) + std::string(code);
    }
    if (code != Closed) {
        // The code is cut to 16 characters to keep a long one from filling the log.
        eng::Log::Warning("Unknown card code '" + std::string(code.substr(0, 16)) + "'; shown face down");
    }
    return std::string(FacesFolder) + std::string(Closed);
}
