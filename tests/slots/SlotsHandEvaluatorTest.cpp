/*
 * Checks how five cards on a line are scored, how jokers raise a hand, and which win effect a
 * total earns. Score turns card codes into ids, runs Evaluate and writes the outcome as one text,
 * so a table row checks the hand's name, the highlighted cards and their order at once. The joker
 * table is also tested alone through SlotsGameController's static function, which works on hand
 * names instead of cards. The deck test pins the order that ties ids to codes.
 */
#include "slots/SlotsGameController.h"
#include "slots/SlotsHandEvaluator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Evaluator = SlotsHandEvaluator;
using Effect = SlotsGameData::WinEffect;

// "HAND cards" as the simulator writes a result entry, from five codes as they lie on the line.
std::string Score(const std::vector<std::string>& codes)
{
    std::array<Evaluator::CardId, 5> line{};
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The lookup goes by code alone, so a row may repeat jc or sc more often than the deck
        // holds it.
        line[i] = Evaluator::FindCard(codes[i]).value();
    }
    const Evaluator::Hand hand = Evaluator::Evaluate(line);
    // An empty hand is written as the invalid name. The space after it is added regardless, which
    // is why the losing rows expect "INVALID " with a trailing blank.
    std::string text(hand.hand ? SlotsGameData::SuitWireName(*hand.hand) : SlotsGameData::InvalidHand);
    text += " ";
    // Only the first cardCount entries belong to the result; a losing hand has none.
    for (int i = 0; i < hand.cardCount; ++i) {
        text += (i == 0 ? "" : ",") + std::string(Evaluator::CardCode(hand.cards[static_cast<std::size_t>(i)]));
    }
    return text;
}

struct HandCase {
    std::vector<std::string> line;
    std::string scored;
};

} // namespace

TEST(SlotsHandEvaluator, ScoresEveryHandByTheMachinesRules)
{
    // Cards are ordered by code as text, so h10 comes before h9. Pairs are grouped by value in
    // that sorted order: h3 d3 s8 c8 h9 sorts to c8,d3,h3,h9,s8, where 8 appears first, giving
    // c8,s8,d3,h3. In of-a-kind hands and full houses the jokers follow the value cards, while a
    // straight with one joker sorts it among them. Two jokers completing a straight or flush are
    // listed alone.
    const std::vector<HandCase> cases = {
        // Value cards only.
        {{"h5", "d5", "s5", "c5", "h9"}, "FOUR_OF_KIND c5,d5,h5,h9,s5"}, // the kicker is highlighted too
        {{"h5", "d5", "s5", "c9", "h9"}, "FULL_HOUSE c9,d5,h5,h9,s5"},
        {{"h3", "d3", "s8", "c8", "h9"}, "TWO_PAIR c8,s8,d3,h3"}, // pair by pair, in the order the values first appear,
        {{"h5", "d5", "s7", "c8", "h9"}, "ONE_PAIR d5,h5"},
        {{"h5", "d5", "s5", "sc", "h9"}, "THREE_OF_KIND d5,h5,s5"},
        {{"h1", "h10", "h11", "h12", "h13"}, "ROYAL_FLUSH h1,h10,h11,h12,h13"},
        {{"h9", "h10", "h11", "h12", "h13"}, "STRAIGHT_FLUSH h10,h11,h12,h13,h9"},
        {{"h1", "d2", "s3", "c4", "h5"}, "STRAIGHT c4,d2,h1,h5,s3"},
        {{"h5", "d6", "s7", "c8", "h9"}, "STRAIGHT c8,d6,h5,h9,s7"},
        {{"h2", "h5", "h7", "h9", "h11"}, "FLUSH h11,h2,h5,h7,h9"},
        {{"h2", "d5", "s7", "c9", "h12"}, "INVALID "},
        {{"h2", "d5", "s7", "c9", "sc"}, "INVALID "}, // a scatter breaks five distinct values
        {{"sc", "sc", "sc", "sc", "sc"}, "INVALID "},
        // Jokers.
        {{"jc", "h1", "d2", "s3", "c4"}, "STRAIGHT c4,d2,h1,jc,s3"}, // the joker only as the low card
        {{"jc", "h10", "h11", "h12", "h13"}, "INVALID "},            // ... never above the king
        {{"h7", "d7", "jc", "s2", "c9"}, "THREE_OF_KIND d7,h7,jc"},
        {{"c3", "h9", "s9", "d4", "jc"}, "THREE_OF_KIND h9,s9,jc"},
        {{"h10", "h11", "h12", "jc", "jc"}, "ROYAL_FLUSH jc,jc"},
        {{"c11", "d1", "h10", "jc", "jc"}, "STRAIGHT jc,jc"},
        {{"h2", "h7", "h11", "jc", "jc"}, "FLUSH jc,jc"},
        {{"h2", "d3", "s5", "jc", "jc"}, "THREE_OF_KIND jc,jc"}, // jokers never fill the gap
        {{"h1", "d1", "c12", "jc", "jc"}, "FOUR_OF_KIND d1,h1,jc,jc"},
        {{"h4", "d9", "jc", "jc", "jc"}, "THREE_OF_KIND jc,jc,jc"}, // x, y and three jokers
        {{"h4", "d4", "jc", "jc", "jc"}, "FIVE_OF_A_KIND d4,h4,jc,jc,jc"},
        {{"h4", "jc", "jc", "jc", "jc"}, "FOUR_OF_KIND h4,jc,jc,jc,jc"},
        {{"h5", "d5", "s5", "c5", "jc"}, "FIVE_OF_A_KIND c5,d5,h5,s5,jc"},
        {{"h5", "d5", "s8", "c8", "jc"}, "FULL_HOUSE c8,s8,d5,h5,jc"},
        {{"h5", "d5", "s5", "jc", "jc"}, "FIVE_OF_A_KIND d5,h5,s5,jc,jc"},
        {{"h5", "d8", "s9", "c10", "jc"}, "INVALID "},
        {{"h5", "sc", "jc", "jc", "jc"}, "THREE_OF_KIND jc,jc,jc"},
    };
    for (const HandCase& c : cases) {
        // Joined only so that a failure names the row's cards.
        std::string line;
        for (const std::string& code : c.line) {
            line += code + " ";
        }
        EXPECT_EQ(Score(c.line), c.scored) << line;
    }
}

// The name before is what the value cards make without the jokers. A pair with two jokers becomes
// FOUR_OF_KIND, matching the h1 d1 c12 jc jc row above.
TEST(SlotsHandEvaluator, JokerUpgradeTableOnHandTexts)
{
    struct Row {
        const char* before;
        int jokers;
        const char* after;
    };
    // Some rows pair a hand with more jokers than a line has room for: two pairs fill four places,
    // so two jokers would make six cards, and the answer is INVALID. An unknown name also comes
    // back as INVALID.
    const std::vector<Row> rows = {
        {"ONE_PAIR", 1, "THREE_OF_KIND"},  {"TWO_PAIR", 1, "FULL_HOUSE"},     {"THREE_OF_KIND", 1, "FOUR_OF_KIND"},
        {"FOUR_OF_KIND", 1, "FIVE_OF_A_KIND"}, {"STRAIGHT", 1, "STRAIGHT"},   {"FLUSH", 1, "INVALID"},
        {"INVALID", 1, "INVALID"},         {"ONE_PAIR", 2, "FOUR_OF_KIND"},   {"THREE_OF_KIND", 2, "FIVE_OF_A_KIND"},
        {"INVALID", 2, "THREE_OF_KIND"},   {"ROYAL_FLUSH", 2, "ROYAL_FLUSH"}, {"TWO_PAIR", 2, "INVALID"},
        {"ONE_PAIR", 3, "FIVE_OF_A_KIND"}, {"INVALID", 3, "THREE_OF_KIND"},   {"FLUSH", 4, "FOUR_OF_KIND"},
        {"SOMETHING", 2, "INVALID"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SlotsGameController::SetPatterTypeForJokerCrad(row.before, row.jokers), row.after)
            << row.before << " with " << row.jokers;
    }
}

TEST(SlotsHandEvaluator, WinEffectFollowsTheTotalInSpinStakes)
{
    const std::int64_t stake = 1000;
    // A spin costs nine stakes, here 9,000, and the effect is measured against that cost rather
    // than against the single stake.
    const std::int64_t spin = 9 * stake;
    EXPECT_EQ(Evaluator::EffectForTotal(0, stake), Effect::None);
    EXPECT_EQ(Evaluator::EffectForTotal(spin, stake), Effect::None);
    // Each limit still belongs to the lower effect, and one chip more moves up: 9,001 is a big
    // win, 27,001 a mega win and 63,001 a huge win.
    EXPECT_EQ(Evaluator::EffectForTotal(spin + 1, stake), Effect::BigWin);
    EXPECT_EQ(Evaluator::EffectForTotal(3 * spin, stake), Effect::BigWin);
    EXPECT_EQ(Evaluator::EffectForTotal(3 * spin + 1, stake), Effect::MegaWin);
    EXPECT_EQ(Evaluator::EffectForTotal(7 * spin, stake), Effect::MegaWin);
    EXPECT_EQ(Evaluator::EffectForTotal(7 * spin + 1, stake), Effect::HugeWin);
}

TEST(SlotsHandEvaluator, DeckHoldsSixtyOneCardsInBuildOrder)
{
    EXPECT_EQ(Evaluator::CardCode(0), "h1");
    EXPECT_EQ(Evaluator::CardCode(13), "jc");
    // The ids checked here fit blocks of fifteen: thirteen values, a joker, then a scatter, so the
    // second suit starts at 15.
    EXPECT_EQ(Evaluator::CardCode(14), "sc");
    EXPECT_EQ(Evaluator::CardCode(15), "d1");
    EXPECT_EQ(Evaluator::CardCode(59), "sc");
    // Four blocks end at id 59, and the fifth scatter follows on its own as id 60, the last of the
    // 61 cards.
    EXPECT_EQ(Evaluator::CardCode(60), "sc");
    EXPECT_FALSE(Evaluator::IsCardCode("h14"));
    EXPECT_FALSE(Evaluator::IsCardCode("x1"));
    // A leading zero is refused, so each value has a single spelling.
    EXPECT_FALSE(Evaluator::IsCardCode("h01"));
    EXPECT_TRUE(Evaluator::IsCardCode("c13"));
}
