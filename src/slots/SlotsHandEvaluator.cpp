/*
 * Turns the five card ids of a line into a poker hand with jokers as wild cards, and grades a win
 * total against the stake. Evaluate is the main path: it sorts and counts the cards, picks a
 * classifier by the number of distinct values, and lets UpgradeForJokers raise the hand that the
 * classifier found. The cards reported with the hand are the classifier's choice and do not change
 * in the upgrade. Ids, codes and values are looked up in constant tables, so no state is kept
 * between calls.
 */
#include "slots/SlotsHandEvaluator.h"

#include <algorithm>
#include <string_view>

namespace {

using Suit = SlotsGameData::Suit;
using CardId = SlotsHandEvaluator::CardId;

// Both special values lie below the lowest ordinary value, 1, so `value > 0` picks out the
// ordinary cards and `value + 1` gives an index from 0 (scatter) to 14 (a 13).
constexpr int JokerValue = 0;
constexpr int ScatterValue = -1;

// Suit texts: the four letters, then "jc" and "sc" (each its own suit).
constexpr int JokerSuit = 4;
constexpr int ScatterSuit = 5;

// The deck in build order: for the suits "h", "d", "s", "c" the values 1 to 13, then "jc" and "sc"; "c"
// gets a second "sc".
constexpr std::array<std::string_view, SlotsHandEvaluator::DeckSize> Codes = {
    "h1", "h2", "h3", "h4", "h5", "h6", "h7", "h8",
    "h9", "h10", "h11", "h12", "h13", "jc", "sc", "d1",
    "d2", "d3", "d4", "d5", "d6", "d7", "d8", "d9",
    "d10", "d11", "d12", "d13", "jc", "sc", "s1", "s2",
    "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10",
    "s11", "s12", "s13", "jc", "sc", "c1", "c2", "c3",
    "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c11",
    "c12", "c13", "jc", "sc", "sc",
};

// A deck entry decoded in advance, so evaluating a line needs no text handling.
struct Card {
    int value = 0;
    int suit = 0;
    // A key in character-code order of the codes (equal codes share it); below 2^24.
    int order = 0;
};

constexpr Card MakeCard(std::size_t id)
{
    const std::string_view code = Codes[id];
    Card card;
    if (code == "jc") {
        card = {JokerValue, JokerSuit, 0};
    } else if (code == "sc") {
        card = {ScatterValue, ScatterSuit, 0};
    } else {
        // For "h13" this reads 1, then 1 * 10 + 3 = 13. The suit is the letter's position in
        // "hdsc", 0 to 3, clear of the joker's 4 and the scatter's 5.
        int value = 0;
        for (char digit : code.substr(1)) {
            value = value * 10 + (digit - '0');
        }
        const std::string_view letters = "hdsc";
        card = {value, static_cast<int>(letters.find(code.front())), 0};
    }
    // The code's characters packed big-endian, a missing one as 0: integer order is character-code order
    // for these codes of at most three characters.
    for (std::size_t i = 0; i < 3; ++i) {
        // The order is textual, not numeric: "d13" packs to 6566195 and "d2" to 6566400, so the 13
        // sorts before the 2.
        card.order = card.order * 256 + (i < code.size() ? static_cast<unsigned char>(code[i]) : 0);
    }
    return card;
}

// Entry i is decoded from Codes[i], so a card id indexes both tables.
constexpr std::array<Card, SlotsHandEvaluator::DeckSize> MakeDeck()
{
    std::array<Card, SlotsHandEvaluator::DeckSize> deck{};
    for (std::size_t id = 0; id < deck.size(); ++id) {
        deck[id] = MakeCard(id);
    }
    return deck;
}

constexpr std::array<Card, SlotsHandEvaluator::DeckSize> Deck = MakeDeck();

// Ascending insertion sort of the first `count` values (the library sort trips GCC's bounds check on
// five-element arrays).
void SortAscending(std::array<int, 5>& values, int count)
{
    for (int i = 1; i < count; ++i) {
        const int held = values[static_cast<std::size_t>(i)];
        int j = i - 1;
        while (j >= 0 && values[static_cast<std::size_t>(j)] > held) {
            values[static_cast<std::size_t>(j + 1)] = values[static_cast<std::size_t>(j)];
            --j;
        }
        values[static_cast<std::size_t>(j + 1)] = held;
    }
}

// The classification of the sorted line before the joker upgrade.
struct Classified {
    // Empty when no hand was found; `cards` may still hold some ids then, such as the jokers.
    std::optional<Suit> hand;
    // Valid up to `cardCount`; the remaining entries stay 0, which is also the id of "h1".
    std::array<CardId, 5> cards{};
    int cardCount = 0;
};

// The line's cards and the tallies the classifiers share, filled once by the constructor.
// `sorted`, `values` and `suits` are parallel: index i is the same card in all three.
class Line {
public:
    // The ids must be below DeckSize, because they index Deck without a check.
    explicit Line(const std::array<CardId, 5>& ids)
    {
        // Sorted by character code with a branch-free network over (order, id) keys.
        std::array<unsigned, 5> keys{};
        for (std::size_t i = 0; i < 5; ++i) {
            // The low byte carries the id and the order sits above it, so cards with equal codes
            // are ordered by id and the result does not depend on the input order.
            keys[i] = static_cast<unsigned>(Deck[ids[i]].order) << 8 | ids[i];
        }
        constexpr std::array<std::array<std::size_t, 2>, 9> network = {
            {{0, 1}, {3, 4}, {2, 4}, {2, 3}, {0, 3}, {0, 2}, {1, 4}, {1, 3}, {1, 2}}};
        for (const auto& [a, b] : network) {
            const unsigned low = std::min(keys[a], keys[b]);
            keys[b] = std::max(keys[a], keys[b]);
            keys[a] = low;
        }
        unsigned seenMask = 0;
        for (std::size_t i = 0; i < 5; ++i) {
            sorted[i] = static_cast<CardId>(keys[i] & 0xFF);
            const Card& card = Deck[sorted[i]];
            values[i] = card.value;
            suits[i] = card.suit;
            jokers += card.value == JokerValue ? 1 : 0;
            scatters += card.value == ScatterValue ? 1 : 0;
            counts[static_cast<std::size_t>(card.value + 1)] += 1;
            const unsigned bit = 1u << (card.value + 1);
            // A value enters `distinct` the first time it is seen, and jokers and scatters count
            // as values too: three 7s with two jokers make two distinct values, 7 and 0.
            if ((seenMask & bit) == 0) {
                seenMask |= bit;
                distinct[static_cast<std::size_t>(distinctCount++)] = card.value;
            }
        }
    }

    // The number of distinct values limits how five cards can group: two split 4+1 or 3+2, three
    // split 3+1+1 or 2+2+1, four hold one pair, and five hold none.
    Classified Classify() const
    {
        switch (distinctCount) {
        case 2: return TwoValues();
        case 3: return ThreeValues();
        case 4: return FourValues();
        case 5: return FiveValues();
        default: return {}; // five scatters
        }
    }

    std::array<CardId, 5> sorted{};
    int jokers = 0;

private:
    // Occurrences among the value cards (a joker's 0 and a scatter's -1 count none).
    int Count(int value) const { return value > 0 ? counts[static_cast<std::size_t>(value + 1)] : 0; }

    // Appends in sorted order without checking for room; the callers ask for a given value once
    // per result, so five slots are enough.
    void AddCardsOf(Classified& out, int value) const
    {
        for (int i = 0; i < 5; ++i) {
            if (values[static_cast<std::size_t>(i)] == value) {
                out.cards[static_cast<std::size_t>(out.cardCount++)] = sorted[static_cast<std::size_t>(i)];
            }
        }
    }
    void AddValueCards(Classified& out) const
    {
        for (int i = 0; i < 5; ++i) {
            if (values[static_cast<std::size_t>(i)] > 0) {
                out.cards[static_cast<std::size_t>(out.cardCount++)] = sorted[static_cast<std::size_t>(i)];
            }
        }
    }

    // One of the two values may be the joker or scatter, whose count reads 0. Three 7s and two
    // jokers give 3 and 0, hence ThreeOfAKind, which the joker upgrade turns into FiveOfAKind.
    Classified TwoValues() const
    {
        Classified out;
        const int a = Count(distinct[0]);
        const int b = Count(distinct[1]);
        if (a == 4 || b == 4) {
            out.hand = Suit::FourOfAKind;
        } else if ((a == 3 && b == 2) || (a == 2 && b == 3)) {
            out.hand = Suit::FullHouse;
        } else if (a == 3 || b == 3) {
            out.hand = Suit::ThreeOfAKind;
        } else if (a == 2 || b == 2) {
            out.hand = Suit::OnePair;
        }
        AddValueCards(out);
        AddCardsOf(out, JokerValue);
        return out;
    }

    Classified ThreeValues() const
    {
        Classified out;
        for (int d = 0; d < distinctCount; ++d) {
            const int value = distinct[static_cast<std::size_t>(d)];
            if (value <= 0) {
                continue;
            }
            // Pairs are collected as they are met, while a triple settles the hand at once.
            if (Count(value) == 2) {
                AddCardsOf(out, value);
            } else if (Count(value) == 3) {
                out.cardCount = 0;
                AddCardsOf(out, value);
                out.hand = Suit::ThreeOfAKind;
                AddCardsOf(out, JokerValue);
                return out;
            }
        }
        // The card count doubles as a pair tally: 2 cards mean one pair, 4 mean two.
        if (out.cardCount == 2) {
            out.hand = Suit::OnePair;
        } else if (out.cardCount > 2) {
            out.hand = Suit::TwoPair;
        }
        AddCardsOf(out, JokerValue);
        return out;
    }

    // Whether the normals, ascending, run by steps of 1 (an ace directly before a 10 also steps), and
    // whether every step but that ace-to-10 one starts above 9.
    void RunTest(bool& run, bool& royal) const
    {
        std::array<int, 5> normals{};
        int n = 0;
        for (int i = 0; i < 5; ++i) {
            if (values[static_cast<std::size_t>(i)] > 0) {
                normals[static_cast<std::size_t>(n++)] = values[static_cast<std::size_t>(i)];
            }
        }
        SortAscending(normals, n);
        run = true;
        royal = true;
        // 10, 11, 12 and 1, 10, 11 are royal runs; 9, 10, 11 is a run but not royal, as a step
        // starts at 9. Jokers bridge no gap, so 5, 6, 8 is no run. `royal` has meaning only
        // together with `run`.
        for (int i = 1; i < n; ++i) {
            const int from = normals[static_cast<std::size_t>(i - 1)];
            const int to = normals[static_cast<std::size_t>(i)];
            if (from == 1 && to == 10) {
                continue;
            }
            if (to != from + 1) {
                run = false;
            }
            if (from <= 9) {
                royal = false;
            }
        }
    }

    // Jokers and scatters are skipped, since their own suit numbers would never match. With no
    // ordinary card the answer is true.
    bool NormalsShareOneSuit() const
    {
        int suit = -1;
        for (int i = 0; i < 5; ++i) {
            if (values[static_cast<std::size_t>(i)] > 0) {
                if (suit >= 0 && suits[static_cast<std::size_t>(i)] != suit) {
                    return false;
                }
                suit = suits[static_cast<std::size_t>(i)];
            }
        }
        return true;
    }

    Classified FourValues() const
    {
        Classified out;
        for (int d = 0; d < distinctCount; ++d) {
            const int value = distinct[static_cast<std::size_t>(d)];
            if (Count(value) == 2) {
                out.hand = Suit::OnePair;
                AddCardsOf(out, value);
                AddCardsOf(out, JokerValue);
                return out;
            }
        }
        // With no ordinary pair, the repeated value is the joker or the scatter, so here the line
        // is two jokers and three different ordinary values. 5, 6, 7 in mixed suits become a
        // Straight, which the upgrade for two jokers keeps.
        if (jokers > 0 && scatters == 0) {
            bool run = false;
            bool royal = false;
            RunTest(run, royal);
            const bool oneSuit = NormalsShareOneSuit();
            if (run && royal && oneSuit) {
                out.hand = Suit::RoyalFlush;
            } else if (run && oneSuit) {
                out.hand = Suit::StraightFlush;
            } else if (run) {
                out.hand = Suit::Straight;
            } else if (oneSuit) {
                out.hand = Suit::Flush;
            }
        }
        AddCardsOf(out, JokerValue);
        return out;
    }

    Classified FiveValues() const
    {
        Classified out;
        // Must come before the run test: a scatter's -1 and a joker's 0 would otherwise step into
        // 1, 2, 3 and pass as a straight.
        if (scatters > 0) {
            return out;
        }
        std::array<int, 5> ascending = values;
        SortAscending(ascending, 5);
        int suitMask = 0;
        for (int suit : suits) {
            suitMask |= 1 << suit;
        }
        // True when a single suit bit is set. A joker brings its own bit, so a line with one can
        // reach Straight here (joker, 1, 2, 3, 4) but no flush.
        const bool oneSuit = (suitMask & (suitMask - 1)) == 0;
        bool royal = true;
        for (int i = 1; i < 5; ++i) {
            const int from = ascending[static_cast<std::size_t>(i - 1)];
            const int to = ascending[static_cast<std::size_t>(i)];
            if (from == 1 && to == 10) {
                continue;
            }
            if (to == from + 1) {
                royal = royal && from > 9;
                continue;
            }
            // The first broken step rules out a straight, which leaves a flush or nothing.
            if (oneSuit) {
                out.hand = Suit::Flush;
                out.cards = sorted;
                out.cardCount = 5;
            }
            return out;
        }
        // 1, 10, 11, 12, 13 in one suit is royal because the step from 1 to 10 is exempt; 9 to 13
        // starts at 9 and stays a StraightFlush.
        out.hand = royal && oneSuit ? Suit::RoyalFlush : oneSuit ? Suit::StraightFlush : Suit::Straight;
        out.cards = sorted;
        out.cardCount = 5;
        return out;
    }

    std::array<int, 5> values{};
    std::array<int, 5> suits{};
    // By value + 1: scatters, jokers, then the values 1 to 13.
    std::array<int, 15> counts{};
    std::array<int, 5> distinct{};
    int distinctCount = 0;
    int scatters = 0;
};

} // namespace

// Gives an empty view for an id outside the deck.
std::string_view SlotsHandEvaluator::CardCode(CardId card)
{
    return card < Codes.size() ? Codes[card] : std::string_view();
}

// "jc" and "sc" occur several times and the first match wins, so they give ids 13 and 14. A later
// joker's id therefore does not survive a trip through its code.
std::optional<SlotsHandEvaluator::CardId> SlotsHandEvaluator::FindCard(std::string_view code)
{
    for (std::size_t i = 0; i < Codes.size(); ++i) {
        if (Codes[i] == code) {
            return static_cast<CardId>(i);
        }
    }
    return std::nullopt;
}

// An id outside the deck reads as a scatter, which joins no hand.
int SlotsHandEvaluator::CardValue(CardId card)
{
    return card < Deck.size() ? Deck[card].value : ScatterValue;
}

SlotsHandEvaluator::Hand SlotsHandEvaluator::Evaluate(const std::array<CardId, 5>& cards)
{
    const Line line(cards);
    const Classified classified = line.Classify();
    Hand out;
    // The classifier does not treat jokers as wild, so this step must follow it exactly once; a
    // second pass would raise the hand again.
    out.hand = line.jokers > 0 ? UpgradeForJokers(classified.hand, line.jokers) : classified.hand;
    out.cards = classified.cards;
    out.cardCount = classified.cardCount;
    out.sorted = line.sorted;
    out.jokers = line.jokers;
    return out;
}

// Expects the hand found without wild jokers, plus the number of jokers in the same five cards.
// Combinations that cannot share five cards, such as TwoPair with two jokers, give no hand.
std::optional<SlotsGameData::Suit> SlotsHandEvaluator::UpgradeForJokers(std::optional<Suit> hand, int jokers)
{
    if (jokers <= 0) {
        return hand;
    }
    // Four jokers decide the hand whatever the fifth card is, so this comes before the empty-hand
    // test.
    if (jokers >= 4) {
        return Suit::FourOfAKind;
    }
    // A single joker beside unmatched cards makes no hand, while two or three make ThreeOfAKind.
    if (!hand) {
        return jokers >= 2 ? std::optional<Suit>(Suit::ThreeOfAKind) : std::nullopt;
    }
    const Suit h = *hand;
    if (jokers == 1) {
        switch (h) {
        case Suit::OnePair: return Suit::ThreeOfAKind;
        case Suit::TwoPair: return Suit::FullHouse;
        case Suit::ThreeOfAKind: return Suit::FourOfAKind;
        case Suit::FourOfAKind: return Suit::FiveOfAKind;
        case Suit::Straight: return Suit::Straight;
        default: return std::nullopt;
        }
    }
    // Two jokers lift a pair to four and a triple to five; runs and flushes were already judged on
    // the three ordinary cards and stay as they are.
    if (jokers == 2) {
        switch (h) {
        case Suit::OnePair: return Suit::FourOfAKind;
        case Suit::ThreeOfAKind: return Suit::FiveOfAKind;
        case Suit::Straight:
        case Suit::Flush:
        case Suit::StraightFlush:
        case Suit::RoyalFlush: return h;
        default: return std::nullopt;
        }
    }
    // Three jokers leave two cards: a pair, or nothing.
    return h == Suit::OnePair ? std::optional<Suit>(Suit::FiveOfAKind) : std::nullopt;
}

std::string_view SlotsHandEvaluator::UpgradeForJokers(std::string_view hand, int jokers)
{
    const std::optional<Suit> known = SlotsGameData::FindSuit(hand);
    // An unknown name with one to three jokers is invalid, but InvalidHand itself goes on, because
    // having no hand can still become ThreeOfAKind. With no jokers the text is returned untouched,
    // even if unknown.
    if (!known && hand != SlotsGameData::InvalidHand && jokers > 0 && jokers < 4) {
        return SlotsGameData::InvalidHand;
    }
    if (jokers <= 0) {
        return hand;
    }
    const std::optional<Suit> upgraded = UpgradeForJokers(known, jokers);
    return upgraded ? SlotsGameData::SuitWireName(*upgraded) : SlotsGameData::InvalidHand;
}

// Compares the total with the cost of a whole spin, the bet on each line times the number of
// lines. The upper bounds are inclusive: for a spin of 100, a total of 100 gives None, 101 to 300
// BigWin, 301 to 700 MegaWin, and 701 HugeWin. With a zero bet, any positive total is a HugeWin.
SlotsGameData::WinEffect SlotsHandEvaluator::EffectForTotal(std::int64_t total, std::int64_t betAmount)
{
    const std::int64_t spin = betAmount * SlotsGameData::Lines;
    if (total <= spin) {
        return SlotsGameData::WinEffect::None;
    }
    if (total <= 3 * spin) {
        return SlotsGameData::WinEffect::BigWin;
    }
    if (total <= 7 * spin) {
        return SlotsGameData::WinEffect::MegaWin;
    }
    return SlotsGameData::WinEffect::HugeWin;
}
