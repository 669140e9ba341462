/*
 * Reads the lines of a Six Dice table into the round model and the seats. ProcessResponse hands a
 * line to the base class first, then picks a reader by the command word, and the event at its end
 * tells the rest of the program. Readers that change several seats or entries parse the whole line
 * into a local list before storing, so a refused line does not leave half its values behind. For
 * throws and winnings the round state is set after the data, so whoever reacts to the state finds
 * the values in place.
 */
#include "tables/sixdice/SixDiceServerResponse.h"

#include "core/CustomEventManager.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/SaturatingMath.h"
#include "engine/core/Random.h"
#include "net/WireGrammar.h"
#include "tables/MiniGameManager.h"
#include "tables/SeatsByName.h"
#include "tables/sixdice/SixDiceGameController.h"
#include "tables/sixdice/SixDiceGameData.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

using W = WireGrammar;
using GameState = MiniGameManager::GameState;

SixDiceGameData& Model()
{
    return DiceGamesResponseBase::Require(GameModelFactory::Instance().gameData.sixDiceGameData.get(), "Six Dice round model");
}

bool IsOnline()
{
    const GameManager* manager = GameManager::Existing();
    // Without a manager the table counts as online, so the offline extras below (running hot
    // number totals, the floor under a reload) need a manager that says offline.
    return manager == nullptr || manager->isOnline;
}

void ReadCumulativeAck(std::string_view payload)
{
    SixDiceGameData& model = Model();
    model.OpponentsBetAmountOnNumbers.clear();
    for (std::string_view item : W::Split(payload, ',')) {
        // Empty items are dropped, not kept as 0, so they do not count towards the six required
        // below.
        if (!item.empty()) {
            model.OpponentsBetAmountOnNumbers.emplace_back(W::Positional(item));
        }
    }
    // The screen shows a total on each of the six numbers; a shorter list fails here, after it was kept.
    if (model.OpponentsBetAmountOnNumbers.size() < 6) {
        throw W::Error("cummulativeAck lists " + std::to_string(model.OpponentsBetAmountOnNumbers.size()) +
                       " numbers, not six");
    }
}

void ReadNonZeroNumbers(std::string_view payload)
{
    const SeatsByName seats(Model().gameTablePlayers, SeatsByName::Match::ExactAmongOccupied);
    for (std::string_view part : W::Split(payload, '&')) {
        if (part.empty()) {
            continue;
        }
        const auto nameAndNumbers = W::Split(part, '~');
        const std::string_view name = W::Field(nameAndNumbers, 0);
        const std::string_view numbers = W::Field(nameAndNumbers, 1);
        // A name without a seat is passed over and does not refuse the line.
        if (GameTablePlayerInfo* seat = seats.Find(name)) {
            seat->SetBetNumbers(numbers);
        }
    }
}

void ReadHotDice(std::string_view payload)
{
    SixDiceGameData& model = Model();
    const auto items = W::Split(W::Field(W::Split(payload, '-'), 1), ',');
    // Six counts are read whatever the line lists, and they replace the totals, where an offline
    // throw in ReadThrow adds to them.
    for (std::size_t i = 0; i < 6; ++i) {
        model.totalDiceNumberOccurance[i] = W::Int(W::Positional(W::Field(items, i)));
    }
}

void ReadDiceWinnings(std::string_view payload)
{
    SixDiceGameData& model = Model();
    // Every entry is read before any is kept: a line refused at its last entry changes nothing.
    std::vector<PlayerDiceWinnings> entries;
    std::int32_t k = 0;
    for (std::string_view part : W::Split(payload, '&')) {
        if (!part.empty()) {
            entries.emplace_back(part, k);
        }
        // Counts empty parts too, so an entry is given its place in the line: in "a&&c" the
        // entries get 0 and 2.
        ++k;
    }
    // A round whose winnings do not name the user must not show an earlier round's entry.
    GameModelFactory::Instance().userDetails.sixDiceWinningDetailsIndex = -1;
    for (PlayerDiceWinnings& entry : entries) {
        // Applied before the move, which leaves the local entry emptied.
        entry.ApplyToUser();
        model.playersWinningDetails.push_back(std::move(entry));
    }
    DiceGamesResponseBase::SetRoundState(GameState::DiceWinnings);
}

void ReadPlayersBalance(std::string_view payload)
{
    const SeatsByName seats(Model().gameTablePlayers, SeatsByName::Match::IgnoringCase);
    // Every balance is read before any is kept: a refused one leaves every seat as it was.
    std::vector<std::pair<GameTablePlayerInfo*, std::int64_t>> balances;
    for (std::string_view part : W::Split(payload, '&')) {
        if (part.empty()) {
            continue;
        }
        const auto items = W::Split(part, ':');
        const std::string_view name = W::Field(items, 0);
        // Read before the seat is looked up, so a bad amount refuses the line even when nobody at
        // the table has that name.
        const std::int64_t chips = DiceGamesResponseBase::TableChips(W::Field(items, 1), "PlayersBal", name);
        if (GameTablePlayerInfo* seat = seats.Find(name)) {
            balances.emplace_back(seat, chips);
        }
    }
    for (const auto& [seat, chips] : balances) {
        seat->chips = chips;
    }
}

// An offline reload refills the balance less what lies on the table (the table balance leaves out the
// round's stakes, which still pay until a result settles them). A reload never leaves less than there was.
void KeepAtLeast(std::int64_t chipsBefore)
{
    UserDetails& user = GameModelFactory::Instance().userDetails;
    // With 8000 chips before, a refill to 6500 leaves 8000 and a refill to 10000 stands.
    user.InChips(std::max(chipsBefore, user.InChips()));
}

} // namespace

// Checks the counts, then deals faces to dice. For counts 2,0,1,0,0,3 the dice 0 to 5 start in the
// pool: two random ones become 1, one of the remaining four becomes 3, and the last three become
// 6. The counts fix how often a face appears; chance decides only which die shows it.
void SixDiceServerResponse::ReadThrow(std::string_view payload)
{
    SixDiceGameData& model = Model();
    const auto items = W::Split(payload, ',');
    if (items.size() > model.diceNumberOccurance.size()) {
        throw W::Error("RANDOM_NUMS lists " + std::to_string(items.size()) + " faces, more than six");
    }
    // The whole line is checked before the model changes: a refused throw leaves the last one standing.
    std::vector<std::int32_t> counts(items.size(), 0);
    // Summed in 64 bits, so huge counts cannot wrap round to a total that looks right.
    std::int64_t dice = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].empty()) {
            continue;
        }
        counts[i] = W::Int(W::Positional(items[i]));
        if (counts[i] < 0) {
            throw W::Error("RANDOM_NUMS: a negative count " + std::to_string(counts[i]) + " for face " +
                           std::to_string(i + 1));
        }
        dice += counts[i];
    }
    // Together with the other bounds this leaves one valid shape: at most six items, no more dice
    // than items and no fewer than six dice, hence six items and exactly six dice.
    if (dice > static_cast<std::int64_t>(items.size())) {
        throw W::Error("RANDOM_NUMS: the counts add up to more dice than the line lists");
    }
    // Every die of the six needs a face; a die left without one would stand on a placeholder.
    if (dice < static_cast<std::int64_t>(model.diceNumberOccurance.size())) {
        throw W::Error("RANDOM_NUMS: the counts add up to " + std::to_string(dice) + ", fewer dice than six");
    }
    const std::int32_t count = static_cast<std::int32_t>(items.size());
    model.randomNumbers.clear();
    std::vector<std::int32_t> pool;
    for (std::int32_t die = 0; die < count; ++die) {
        // The die's own index is only a placeholder. The dice add up to the pool's size, so each
        // one is overwritten below.
        model.randomNumbers.push_back(die);
        pool.push_back(die);
    }
    const bool online = IsOnline();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].empty()) {
            continue;
        }
        const std::int32_t n = counts[i];
        model.diceNumberOccurance[i] = n;
        if (!online) {
            // Offline the hot number totals grow here with each throw; online they are left to the
            // hotDice line.
            model.totalDiceNumberOccurance[i] += n;
        }
        for (std::int32_t drawn = 0; drawn < n; ++drawn) {
            const int r = eng::Random::Range(0, static_cast<int>(pool.size()));
            model.randomNumbers[static_cast<std::size_t>(pool[static_cast<std::size_t>(r)])] =
                static_cast<std::int32_t>(i) + 1;
            // A die with a face leaves the pool, so no later face can take it over.
            pool.erase(pool.begin() + r);
        }
    }
}

void SixDiceServerResponse::ProcessResponse(const std::string& line)
{
    // Read ahead of the base class, which may change the balance while it handles the line;
    // KeepAtLeast needs the earlier figure.
    const std::int64_t chipsBefore = GameModelFactory::Instance().userDetails.InChips();
    DiceGamesResponseBase::ProcessResponse(line);

    const W::Line parts = W::SplitLine(line);
    const std::string_view command = parts.command;
    const std::string_view payload = parts.payload.value_or(std::string_view());

    if (command == ReloadChips && !IsOnline()) {
        KeepAtLeast(chipsBefore);
    }

    // The ante's standing is updated before the round state below, so code that reacts to the
    // Start state already sees the ante as owed.
    if (SixDiceGameController* round = SixDiceGameController::Instance()) {
        if (command == Start) {
            round->RoundStartsOwingTheAnte();
        } else if (command == FinalAmount || command == Refresh) {
            round->AnteTaken();
        }
    }
    if (command == Start) {
        DiceGamesResponseBase::SetRoundState(GameState::Start);
    } else if (command == CumulativeAck) {
        ReadCumulativeAck(payload);
    } else if (command == NonZeroNumbers) {
        ReadNonZeroNumbers(payload);
    } else if (command == HotDice) {
        ReadHotDice(payload);
    } else if (command == RandomNumbers) {
        ReadThrow(payload);
        DiceGamesResponseBase::SetRoundState(GameState::DiceRoll);
    } else if (command == DiceWinnings) {
        ReadDiceWinnings(payload);
    } else if (command == PlayersBal) {
        ReadPlayersBalance(payload);
    }

    // Raised for any command that got this far without an error, including those with no branch
    // above.
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::ResponseReceivedFromGame,
                                          {std::string(command)});
}
