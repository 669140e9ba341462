/*
 * Turns the lobby's text lines for the slot machine into state of the shared Slots model. Wire
 * installs the entry points as hooks: ReadGamesEntry loads stakes, bet steps and payouts,
 * ReadCommand stores the answers to a spin, and SettleAway touches nothing but the ledger. An
 * answer has to be claimed with Take from the model's answer ledger before it is stored, so a
 * stray line does not overwrite a result. Text that does not read leaves as a WireGrammar::Error
 * exception.
 */
#include "slots/SlotsLobbyReader.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "lobby/LobbyUI.h"
#include "net/LobbyServerResponse.h"
#include "net/ServerResponseBase.h"
#include "net/WireGrammar.h"
#include "engine/core/Log.h"
#include "slots/SlotsGameController.h"
#include "slots/SlotsHandEvaluator.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

using WG = WireGrammar;
using Items = std::vector<std::string_view>;

GameData& Data()
{
    return GameModelFactory::Instance().gameData;
}

// The text after the first ':' of a field.
std::string_view AfterColon(std::string_view field)
{
    // Only the first colon splits, so "a:b:c" gives "b:c", and a field that ends in its colon
    // gives an empty text.
    const std::size_t colon = field.find(':');
    if (colon == std::string_view::npos) {
        throw WG::Error("a Slots field without ':': " + std::string(field));
    }
    return field.substr(colon + 1);
}

// "min~max~third" after the key, as 32-bit integers.
std::array<std::int64_t, 3> ThreeNumbers(std::string_view field)
{
    // "key:10~500~20" gives {10, 500, 20}; the key itself is not checked.
    const Items numbers = WG::Split(AfterColon(field), '~');
    return {WG::Int(WG::Field(numbers, 0)), WG::Int(WG::Field(numbers, 1)), WG::Int(WG::Field(numbers, 2))};
}

// The payload is "pattern&hand&cards" entries joined by '$', then '@' and the win type. Entries go
// into the model one at a time, and the win type follows only when all of them have been read.
void ReadSlotCardsResult(std::string_view payload)
{
    SlotsGameData& model = SlotsLobbyReader::Model();
    const Items parts = WG::Split(payload, '@');
    // "@None" carries no line at all.
    if (!parts.front().empty()) {
        for (std::string_view entry : WG::Split(parts.front(), '$')) {
            const Items fields = WG::Split(entry, '&');
            const std::string_view hand = WG::Field(fields, 1);
            // These two hands are passed over before their pattern id and cards are read, so a bad
            // number in such an entry raises no error.
            if (hand == SlotsGameData::InvalidHand || hand == "ONE_PAIR") {
                continue;
            }
            const std::int32_t patternId = WG::Int(WG::Field(fields, 0));
            model.AddSlotLineResult(patternId, hand, 0, WG::Split(WG::Field(fields, 2), ','));
        }
    }
    // Also set when no line was added: "@None" has an empty first part and passes "None" here.
    model.SetWinType(WG::Field(parts, 1));
}

} // namespace

// Creating the model on demand gives an answer a ledger to ask even before the games list was
// read. Code that must not create it looks at slotsGameData directly, as MinimumBets does.
SlotsGameData& SlotsLobbyReader::Model()
{
    GameData& data = Data();
    if (!data.slotsGameData) {
        data.slotsGameData = GameData::MakeModel<SlotsGameData>();
    }
    return *data.slotsGameData;
}

// The payload is three "key&c,c,c,c,c" groups joined by '@', then '~' and five comma-separated
// times. The result is built in a local value, so a throw at any point leaves the model as it was.
SlotsLobbyReader::SlotCardsLine SlotsLobbyReader::ParseSlotCards(std::string_view payload)
{
    const Items parts = WG::Split(payload, '~');
    const Items groups = WG::Split(WG::Field(parts, 0), '@');
    if (groups.size() != SlotsGameData::Rows) {
        throw WG::Error("SlotCards with " + std::to_string(groups.size()) + " row groups");
    }
    SlotCardsLine line;
    for (std::size_t row = 0; row < groups.size(); ++row) {
        // The text before '&' is not looked at: a group's place in the payload decides its row.
        const std::size_t amp = groups[row].find('&');
        if (amp == std::string_view::npos) {
            throw WG::Error("a SlotCards row group without '&': " + std::string(groups[row]));
        }
        const Items cards = WG::Split(groups[row].substr(amp + 1), ',');
        if (cards.size() != SlotsGameData::Reels) {
            throw WG::Error("a SlotCards row of " + std::to_string(cards.size()) + " cards");
        }
        for (std::size_t reel = 0; reel < cards.size(); ++reel) {
            if (!SlotsHandEvaluator::IsCardCode(cards[reel])) {
                throw WG::Error("SlotCards with an unknown card: " + std::string(cards[reel]));
            }
            line.cards[row][reel] = std::string(cards[reel]);
        }
    }
    const Items times = WG::Split(WG::Field(parts, 1), ',');
    if (times.size() != SlotsGameData::Reels) {
        throw WG::Error("SlotCards with " + std::to_string(times.size()) + " reel times");
    }
    for (std::size_t reel = 0; reel < times.size(); ++reel) {
        const float seconds = WG::Float(times[reel]);
        // NaN compares false with 0 and would pass through std::min below, so isfinite has to
        // catch it.
        if (!std::isfinite(seconds) || seconds < 0.0f) {
            throw WG::Error("SlotCards with the reel time " + std::string(times[reel]));
        }
        // A time that is too long is shortened to the limit, while a negative one refuses the
        // whole payload.
        line.reelTime[reel] = std::min(seconds, SlotsGameData::LongestReelSeconds);
    }
    return line;
}

void SlotsLobbyReader::ReadCommand(std::string_view command, std::string_view payload)
{
    using R = ServerResponseBase;
    using Line = SlotsAnswerLedger::Line;
    if (command == R::SlotCards) {
        // Parsed before the ledger is asked, so a malformed payload throws without claiming the
        // cards that the spin waits for.
        SlotCardsLine line = ParseSlotCards(payload);
        SlotsGameData& model = Model();
        if (!model.answers.Take(Line::Cards)) {
            eng::Log::Warning("Slots: cards that belong to no waiting spin are dropped");
            return;
        }
        model.slotCards = std::move(line.cards);
        model.reelTime = line.reelTime;
    } else if (command == R::SlotCardsResult) {
        SlotsGameData& model = Model();
        // Here the claim comes first: a payload that fails to read afterwards has already been
        // taken from the ledger.
        if (!model.answers.Take(Line::Result)) {
            eng::Log::Warning("Slots: a result that belongs to no waiting spin is dropped with its lines");
            return;
        }
        ReadSlotCardsResult(payload);
    } else if (command == R::SlotWinAmount) {
        // Read as a 64-bit amount: a single-precision read loses chips above 2^24.
        const std::int64_t total = WG::Amount(payload);
        // Unlike the other answers, a total does not create the model; without one there is no
        // ledger to ask.
        if (!Data().slotsGameData) {
            return;
        }
        SlotsGameData& model = *Data().slotsGameData;
        if (!model.answers.Take(Line::Total)) {
            eng::Log::Warning("Slots: a total that belongs to no waiting spin is dropped");
            return;
        }
        // The line has been claimed by now, so a negative total counts as arrived and leaves
        // winAmount unchanged.
        if (total < 0) {
            eng::Log::Warning("Slots: the total " + std::string(payload) + " is below 0 and dropped");
            return;
        }
        model.winAmount = total;
    } else if (command == R::FreeSpin) {
        const std::int64_t stake = WG::Amount(payload);
        SlotsGameData& model = Model();
        // The claim is tried first; the exception for a late free spin matters only when no
        // waiting spin owns the line.
        const bool ownSpin = model.answers.Take(Line::FreeSpin);
        if (!ownSpin && !model.answers.LateFreeSpinStands()) {
            eng::Log::Warning("Slots: a free spin that belongs to no waiting spin is dropped");
            return;
        }
        // The stake must suit the player's current league; a refused one leaves both the flag and
        // the previous stake alone.
        if (!model.IsFreeSpinStake(stake, GameModelFactory::Instance().userDetails.currentLeague)) {
            eng::Log::Warning("Slots: a free spin with the stake " + std::string(payload) + " is dropped");
            return;
        }
        if (!ownSpin) {
            eng::Log::Info("Slots: the free spin granted with a given-up free spin's late answer stays pending");
        }
        model.freeSpin = true;
        model.previousBetAmount = stake;
    }
}

void SlotsLobbyReader::SettleAway(std::string_view command)
{
    using R = ServerResponseBase;
    using Line = SlotsAnswerLedger::Line;
    static const std::array<std::pair<std::string_view, Line>, 4> lines = {
        {{R::SlotCards, Line::Cards}, {R::SlotCardsResult, Line::Result}, {R::SlotWinAmount, Line::Total},
         {R::FreeSpin, Line::FreeSpin}}};
    // A name outside the table matches nothing, and then the model is not created either.
    for (const auto& [name, line] : lines) {
        if (command == name) {
            Model().answers.Discard(line);
        }
    }
}

// The entry is split by commas: field 0 is the auto-spin counter, 1 to 7 are stake rows, 9 holds
// the bet steps, 10 the payouts and 11, when present, the red-line switch. Field 8 is not read.
void SlotsLobbyReader::ReadGamesEntry(std::string_view entry)
{
    // The games list comes with every sign-in: a new lobby session, which owes no answer of the old one.
    Model().answers.ConnectionLost();
    const Items fields = WG::Split(entry, ',');
    GameData& data = Data();
    SlotsGameData& model = Model();
    data.autoSpinCounter = WG::Int(WG::Positional(WG::Field(fields, 0)));

    // Collected here and moved into the model as the last step, so a failed read keeps the earlier
    // stake rows. The bet steps and payouts below are replaced in place and can stay half filled.
    std::vector<SlotsGameData::SlotsBetData> rows;
    for (std::size_t k = 1; k <= 7; ++k) {
        const auto [minBet, maxBet, defaultBet] = ThreeNumbers(WG::Field(fields, k));
        rows.push_back({minBet, maxBet, defaultBet});
    }

    // The list comes again with each sign-in; without the clear its ranges would be appended to
    // the old ones.
    model.betIncrementData.clear();
    for (std::string_view range : WG::Split(WG::Field(fields, 9), '$')) {
        const auto [minBet, maxBet, step] = ThreeNumbers(range);
        model.betIncrementData.push_back({minBet, maxBet, step});
    }

    // Cleared because emplace refuses a key that is present: payouts kept from an earlier sign-in
    // would look like duplicates and throw below.
    model.slotsPayouts.clear();
    // Without this field the switch keeps its value; with it, any value other than "true" turns
    // the red line off.
    if (fields.size() > 11) {
        const Items redLine = WG::Split(fields[11], ':');
        if (redLine.front() == "sltInvldSwitch") {
            const bool enabled = WG::Field(redLine, 1) == "true";
            if (GameManager* manager = GameManager::Existing()) {
                manager->isSlotsRedLineEnable = enabled;
            }
        }
    }

    for (std::string_view payout : WG::Split(WG::Field(fields, 10), '~')) {
        const Items parts = WG::Split(payout, ':');
        const std::optional<SlotsGameData::Suit> hand = SlotsGameData::FindSuit(parts.front());
        if (!hand) {
            continue;
        }
        // An unknown hand name is skipped above, but a known one named twice throws, even when
        // both payouts are the same.
        if (!model.slotsPayouts.emplace(*hand, std::string(WG::Field(parts, 1))).second) {
            throw WG::Error("a Slots payout named twice: " + std::string(parts.front()));
        }
    }
    model.slotsBetData = std::move(rows);
}

std::vector<std::int64_t> SlotsLobbyReader::MinimumBets()
{
    std::vector<std::int64_t> minimum;
    // Reads the pointer rather than calling Model, so asking for the stakes creates nothing. The
    // result keeps the order of the rows, so entry 0 belongs to the first stake row.
    if (const auto& model = Data().slotsGameData) {
        for (const SlotsGameData::SlotsBetData& row : model->slotsBetData) {
            minimum.push_back(row.minBet);
        }
    }
    return minimum;
}

void SlotsLobbyReader::Wire(GameManager&)
{
    LobbyServerResponse::Hooks& hooks = LobbyServerResponse::Services();
    hooks.readSlotsGamesEntry = [](std::string_view entry) { ReadGamesEntry(entry); };
    hooks.readSlotsCommand = [](std::string_view command, std::string_view payload) { ReadCommand(command, payload); };
    hooks.settleSlotsAnswer = [](std::string_view command) { SettleAway(command); };
    // The controller is looked up at each call, not captured, because this hook is filled at
    // start-up; while none exists the chips are not passed on.
    hooks.addSlotsChips = [](std::int64_t chips) {
        if (SlotsGameController* controller = SlotsGameController::Instance()) {
            controller->AddUserChips(chips);
        }
    };
    LobbyUI::SlotsMinimumBets() = [] { return MinimumBets(); };
}
