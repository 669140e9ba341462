// The offline simulator of the spin controller: it deals the grid, hands "SlotCards" (and "FreeSpin") to
// the lobby interpreter at once and, 0.5 s later, the scored "SlotCardsResult", exactly as the lobby
// server would send them.

#include "slots/SlotsGameController.h"

#include "slots/SlotsGameData.h"
#include "slots/SlotsHandEvaluator.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace {

using Evaluator = SlotsHandEvaluator;

} // namespace

// Clears what the previous deal left and refills the deck in id order. No shuffle is needed,
// because SlotsCards draws from random positions.
void SlotsGameController::GenrateRandCard()
{
    deck.clear();
    for (int card = 0; card < Evaluator::DeckSize; ++card) {
        deck.push_back(static_cast<Evaluator::CardId>(card));
    }
    eng::Log::Info("Deck count : " + std::to_string(deck.size()));
}

void SlotsGameController::SlotsCards()
{
    GenrateRandCard();
    SlotsGameData& model = Model();
    model.freeSpin = false;
    int scatters = 0;
    for (auto& row : slotDeck) {
        for (auto& place : row) {
            const int count = static_cast<int>(deck.size());
            // The clamp keeps the index inside the deck whatever drawIndex returns. With no
            // drawIndex set, each draw takes index 0, so the cards come out in id order.
            const int index = std::clamp(drawIndex ? drawIndex(count) : 0, 0, count - 1);
            place = deck[static_cast<std::size_t>(index)];
            // The counter moves only on a scatter, since && skips the increment for other cards:
            // the first two leave the flag false, the third makes ++scatters 3 and sets it.
            if (Evaluator::CardCode(place) == Evaluator::Scatter && ++scatters > 2) {
                model.freeSpin = true;
            }
            // Removing the drawn card keeps it from being dealt twice in one grid.
            deck.erase(deck.begin() + index);
        }
    }
    // Needs the full grid. From here DealtWin can price the spin, before the delayed scoring runs.
    CreatePattern();

    std::string line = "SlotCards#";
    for (std::size_t row = 0; row < slotDeck.size(); ++row) {
        // Rows are numbered from 1 on the wire, so row index 0 opens with "1&" and index 1 with
        // "@2&".
        line += (row == 0 ? "" : "@") + std::to_string(row + 1) + "&";
        for (std::size_t reel = 0; reel < slotDeck[row].size(); ++reel) {
            line += (reel == 0 ? "" : ",") + std::string(Evaluator::CardCode(slotDeck[row][reel]));
        }
    }
    line += "~1,2,3.5,5,7";
    // Read before the lines go out: the interpreter writes the model's flag itself from "FreeSpin".
    const bool freeSpin = model.freeSpin;
    eng::Log::Info("<color=blue> Slot cards Responce :" + line + " </color>");
    HandToLobby(line);
    if (freeSpin) {
        const std::string free = "FreeSpin#" + std::to_string(betAmount);
        eng::Log::Info("<color=brown> Free Spin Response :" + free + " </color>");
        HandToLobby(free);
    }
    eng::Ref<SlotsGameController> self(this);
    Invoke(OfflineResultDelaySeconds, [self] {
        if (SlotsGameController* controller = self.Get()) {
            controller->SlotsCardResult();
        }
    });
}

// Reads each payline's cards out of slotDeck and files them under the line number as text, "1"
// upwards, the keys SlotsCardResult looks up.
void SlotsGameController::CreatePattern()
{
    pattern.clear();
    for (std::int32_t key = 1; key <= SlotsGameData::Lines; ++key) {
        std::array<Evaluator::CardId, 5> cards{};
        const auto positions = SlotsGameData::GetPatternIndices(key);
        for (std::size_t i = 0; i < positions.size(); ++i) {
            cards[i] = slotDeck[static_cast<std::size_t>(positions[i].rowIndex)]
                               [static_cast<std::size_t>(positions[i].reelIndex)];
        }
        pattern[std::to_string(key)] = cards;
    }
}

void SlotsGameController::SlotsCardResult()
{
    std::string line = "SlotCardsResult#";
    std::int64_t total = 0;
    for (std::int32_t key = 1; key <= SlotsGameData::Lines; ++key) {
        auto& cards = pattern[std::to_string(key)];
        const Evaluator::Hand hand = Evaluator::Evaluate(cards);
        // The stored line now holds the evaluator's order instead of the payline's left by
        // CreatePattern.
        cards = hand.sorted;
        // Each line reads key&hand&cards, with "$" between lines. A line without a hand carries
        // InvalidHand and adds 0 to the total.
        line += std::to_string(key) + "&" +
                std::string(hand.hand ? SlotsGameData::SuitWireName(*hand.hand) : SlotsGameData::InvalidHand) + "&";
        for (int i = 0; i < hand.cardCount; ++i) {
            line += (i == 0 ? "" : ",") + std::string(Evaluator::CardCode(hand.cards[static_cast<std::size_t>(i)]));
        }
        line += key < SlotsGameData::Lines ? "$" : "";
        total += hand.hand ? GetWinAmount(*hand.hand) : 0;
    }
    // The total itself is not sent; it only selects the effect name, together with the stake.
    line += "@" + std::string(SlotsGameData::WinEffectName(Evaluator::EffectForTotal(total, betAmount)));
    eng::Log::Info("<color=purple> Result Responce : " + line + " </color>");
    HandToLobby(line);
}

// Evaluates the stored lines again without changing them, at the current stake. Before any deal
// the pattern is empty and the sum is 0.
std::int64_t SlotsGameController::DealtWin() const
{
    std::int64_t total = 0;
    for (const auto& [key, cards] : pattern) {
        const Evaluator::Hand hand = Evaluator::Evaluate(cards);
        total += hand.hand ? GetWinAmount(*hand.hand) : 0;
    }
    return total;
}

std::string SlotsGameController::SetPatterTypeForJokerCrad(std::string_view patternKey, std::int32_t jokerCount)
{
    return std::string(Evaluator::UpgradeForJokers(patternKey, jokerCount));
}
