// The exact return to player of the offline slot machine, by enumerating every five-card line of the
// 61-card deck with the machine's own evaluator. Each payline of a deal is a uniformly random 5-card
// subset of the deck, so a spin's expected return per staked chip is the mean line multiplier. A free spin
// (three or more scatters among the fifteen dealt cards) is an unpaid spin at the same stake that may earn
// another, so with free spins the return is that mean divided by (1 - P(free spin)).
//
// A timed command-line run: prints both returns as exact fractions and percentages, the hand counts, and
// the evaluator's lines per second.

#include "slots/SlotsGameData.h"
#include "slots/SlotsHandEvaluator.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

__extension__ typedef unsigned __int128 Wide;

using Evaluator = SlotsHandEvaluator;

Wide Choose(int n, int k)
{
    Wide result = 1;
    for (int i = 1; i <= k; ++i) {
        result = result * static_cast<Wide>(n - k + i) / static_cast<Wide>(i);
    }
    return result;
}

Wide Gcd(Wide a, Wide b)
{
    while (b != 0) {
        const Wide t = a % b;
        a = b;
        b = t;
    }
    return a;
}

std::string Text(Wide value)
{
    if (value == 0) {
        return "0";
    }
    std::string digits;
    while (value > 0) {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    }
    return digits;
}

void PrintReturn(const char* label, Wide numerator, Wide denominator)
{
    const Wide g = Gcd(numerator, denominator);
    const long double percent =
        100.0L * static_cast<long double>(numerator) / static_cast<long double>(denominator);
    std::printf("%-22s %s / %s = %.6Lf %%\n", label, Text(numerator / g).c_str(), Text(denominator / g).c_str(),
                percent);
}

} // namespace

int main()
{
    constexpr int deck = Evaluator::DeckSize;
    std::array<std::uint64_t, SlotsGameData::SuitCount> hands{};
    std::uint64_t invalid = 0;
    std::uint64_t lines = 0;
    Wide multiplierSum = 0;

    const auto start = std::chrono::steady_clock::now();
    std::array<Evaluator::CardId, 5> line{};
    for (int a = 0; a < deck; ++a) {
        line[0] = static_cast<Evaluator::CardId>(a);
        for (int b = a + 1; b < deck; ++b) {
            line[1] = static_cast<Evaluator::CardId>(b);
            for (int c = b + 1; c < deck; ++c) {
                line[2] = static_cast<Evaluator::CardId>(c);
                for (int d = c + 1; d < deck; ++d) {
                    line[3] = static_cast<Evaluator::CardId>(d);
                    for (int e = d + 1; e < deck; ++e) {
                        line[4] = static_cast<Evaluator::CardId>(e);
                        const Evaluator::Hand hand = Evaluator::Evaluate(line);
                        ++lines;
                        if (hand.hand) {
                            ++hands[static_cast<std::size_t>(*hand.hand)];
                            multiplierSum += static_cast<Wide>(SlotsGameData::Multiplier(*hand.hand));
                        } else {
                            ++invalid;
                        }
                    }
                }
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("Five-card lines of the %d-card deck: %llu (%.3f s, %.0f lines/s)\n", deck,
                static_cast<unsigned long long>(lines), seconds, static_cast<double>(lines) / seconds);
    for (int h = 0; h < SlotsGameData::SuitCount; ++h) {
        const auto suit = static_cast<SlotsGameData::Suit>(h);
        std::printf("  %-16s %9llu  x%lld\n", std::string(SlotsGameData::SuitWireName(suit)).c_str(),
                    static_cast<unsigned long long>(hands[static_cast<std::size_t>(h)]),
                    static_cast<long long>(SlotsGameData::Multiplier(suit)));
    }
    std::printf("  %-16s %9llu\n", "INVALID", static_cast<unsigned long long>(invalid));

    // P(free spin): at least three of the five scatters among the fifteen dealt cards.
    constexpr int scatters = 5;
    constexpr int dealt = SlotsGameData::Rows * SlotsGameData::Reels;
    const Wide deals = Choose(deck, dealt);
    Wide withoutFreeSpin = 0;
    for (int k = 0; k <= 2; ++k) {
        withoutFreeSpin += Choose(scatters, k) * Choose(deck - scatters, dealt - k);
    }
    PrintReturn("P(free spin)", deals - withoutFreeSpin, deals);

    const Wide lineCount = static_cast<Wide>(lines);
    PrintReturn("Return, base game", multiplierSum, lineCount);
    PrintReturn("Return, with free spins", multiplierSum * deals, lineCount * withoutFreeSpin);
    return 0;
}
