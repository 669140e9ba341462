/*
 * Applies each received table line to the shared state: seats, cards and deck count in the round
 * model, the balance in the user's details, the active player and messages in the game data, and
 * the turn's stakes and winnings on the controller. ProcessResponse splits a line into command and
 * payload and runs the one reader routed to it. Readers lean on earlier lines: a deal sets the
 * jackpot flags and a raise stores its stakes, and ReadTurnResult needs both. Where the user's
 * chips are still to move on screen, the stored balance gets the final count at once and the seat
 * an interim one.
 */
#include "tables/inbetween/InBetweenServerResponse.h"

#include "core/CustomEventManager.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PlayerPrefData.h"
#include "core/SaturatingMath.h"
#include "net/WireGrammar.h"
#include "tables/MiniGameManager.h"
#include "tables/SeatsByName.h"
#include "tables/UnclaimedEntries.h"
#include "tables/inbetween/InBetweenController.h"
#include "tables/inbetween/InBetweenGameData.h"

#include <optional>

namespace {

using W = WireGrammar;
using GameState = MiniGameManager::GameState;

// Only this exact word closes the side bet; a flag with other text counts as open.
constexpr std::string_view JackpotDisabled = "Disable";

InBetweenGameData& Model()
{
    return DiceGamesResponseBase::Require(GameModelFactory::Instance().gameData.inbetweenGameData.get(), "In Between round model");
}

// The turn values live on the table's controller; a turn line without a table has nowhere to go.
InBetweenController& Controller()
{
    return DiceGamesResponseBase::Require(InBetweenController::Instance(), "In Between controller");
}

// For lines that make no sense without a seated player: the throw ends the line here.
// ReadServerCard and ReadPotPrizeShare look seats up themselves, since they accept a name without
// a seat.
GameTablePlayerInfo& RequireSeat(std::string_view name)
{
    GameTablePlayerInfo* seat = Model().GetTablePlayerInfo(name);
    if (seat == nullptr) {
        throw W::Error("no seat for the player '" + std::string(name) + "'");
    }
    return *seat;
}

UserDetails& User()
{
    return GameModelFactory::Instance().userDetails;
}

GameData& Data()
{
    return GameModelFactory::Instance().gameData;
}

void SetWinInfo(bool won)
{
    PlayerPrefData::SetStringValue(PlayerPrefData::GameWinInfo, won ? "win" : "NA");
}

// Makes an owning copy. The views point into the received line, so a model must not keep one after
// the line is gone.
std::string Text(std::string_view view)
{
    return std::string(view);
}

// "c1,c2" of a deal line, each card as received.
std::pair<std::string, std::string> TwoCards(std::string_view cards)
{
    const auto items = W::Split(cards, ',');
    return {Text(W::Field(items, 0)), Text(W::Field(items, 1))};
}

} // namespace

// Built once, at the first call. The search stops at the first match, so a second entry for the
// same command would never run. PotMax and NoWinner share a reader because both only carry a
// message.
const std::vector<InBetweenServerResponse::Route>& InBetweenServerResponse::Routes()
{
    static const std::vector<Route> routes = {
        {NextActiveUser, &ReadNextActive},
        {Drop, &ReadDrop},
        {DeckCount, &ReadDeckCount},
        {BurnCard, &ReadBurnCard},
        {UserCards, &ReadUserCards},
        {CutForSeat, &ReadCutForSeat},
        {PotMax, &ReadServerText},
        {NoWinner, &ReadServerText},
        {Raise, &ReadRaise},
        {ServerCard, &ReadServerCard},
        {ResultInbetween, &ReadTurnResult},
        {PotZero, &ReadPotZero},
        {HighlightPayout, &ReadHighlightPayout},
        {ActivePlayerCards, &ReadActivePlayerCards},
        {PotPrizeShare, &ReadPotPrizeShare},
        {Push, &ReadPush},
    };
    return routes;
}

void InBetweenServerResponse::ProcessResponse(const std::string& line)
{
    DiceGamesResponseBase::ProcessResponse(line);

    const W::Line parts = W::SplitLine(line);
    const std::string_view command = parts.command;
    // A line without a payload reads as an empty one, which suits readers that ignore it, such as
    // ReadBurnCard and ReadPotZero.
    const std::string_view payload = parts.payload.value_or(std::string_view());
    for (const Route& route : Routes()) {
        if (route.command == command) {
            route.handler(payload);
            break;
        }
    }
    // Sent after the reader, so listeners find the models already updated. A command without a
    // route gets here too.
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::ResponseReceivedFromGame,
                                          {std::string(command)});
}

std::uint8_t InBetweenServerResponse::PayoutRow(std::string_view payload)
{
    const std::int32_t row = W::Int(payload);
    // Checked before the narrowing cast, which would turn 256 into 0 and highlight the first row.
    if (row < 0 || row > 255) {
        throw W::Error("HighlightPayout row " + std::to_string(row) + " is no unsigned byte");
    }
    return static_cast<std::uint8_t>(row);
}

void InBetweenServerResponse::ReadNextActive(std::string_view payload)
{
    Data().activeUserName = Text(payload);
    Controller().ClearDataForNewTurn();
}

void InBetweenServerResponse::ReadDrop(std::string_view payload)
{
    const auto items = W::Split(payload, ':');
    GameTablePlayerInfo& seat = RequireSeat(W::Field(items, 0));
    seat.chips = W::Amount(W::Field(items, 1));
    // Taken from the seat and not from the line, so the model holds the name as the seat spells
    // it.
    Model().droppedPlayer = seat.playerName;
    // A drop wins nothing: the turn it ends shows no result, though the winners of an earlier one (a pot
    // shared before a rejoin) are still held.
    Controller().ClearWinningPlayers();
    DiceGamesResponseBase::SetRoundState(GameState::TurnOver);
}

void InBetweenServerResponse::ReadDeckCount(std::string_view payload)
{
    Model().cardsInDeck = W::Int(payload);
}

void InBetweenServerResponse::ReadBurnCard(std::string_view)
{
    Controller().ClearWinningPlayers();
}

void InBetweenServerResponse::ReadUserCards(std::string_view payload)
{
    InBetweenController& controller = Controller();
    // In "h5,d9:Disable" the cards come first and the flag last. With the cards alone there is no
    // flag, and the size test below leaves the side bet closed.
    const auto fields = W::Split(payload, ':');
    const std::string_view cards = W::Field(fields, 0);
    auto [left, right] = TwoCards(cards);
    // The user's side bet follows the jackpot flag of this very deal (its last field).
    controller.isUserJackpotEnabled = fields.size() > 1 && fields.back() != JackpotDisabled;
    GameTablePlayerInfo& seat = RequireSeat(User().Name());
    seat.isJackpotEnable = controller.isUserJackpotEnabled;
    seat.SetLeftAndRightCard(std::move(left), std::move(right));
    Model().cardsToDeal = Text(cards);
    // Set last, so the cards and the jackpot flag are in place when the round state becomes Start.
    DiceGamesResponseBase::SetRoundState(GameState::Start);
}

void InBetweenServerResponse::ReadCutForSeat(std::string_view payload)
{
    InBetweenGameData& model = Model();
    const auto parts = W::Split(payload, '@');
    const auto entries = W::Split(W::Field(parts, 0), ',');
    // The payload reads "p1:h3,p2:s9@p1": a card for each name, then the active player. Entries
    // are filed under the name before the colon, with their position in the list. Empty entries
    // are skipped but still counted, so in "p1:h3,,p2:s9" p2 keeps position 2 and the lookup below
    // finds the right text.
    UnclaimedEntries unclaimed;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].empty()) {
            unclaimed.Add(entries[i].substr(0, entries[i].find(':')), i);
        }
    }
    for (GameTablePlayerInfo& seat : model.gameTablePlayers) {
        if (!seat.IsOccupied()) {
            continue;
        }
        // A seated player the line doesn't mention keeps his card and status.
        if (const std::optional<std::size_t> taken = unclaimed.Take(seat.playerName)) {
            seat.cfsCard = Text(W::Field(W::Split(entries[*taken], ':'), 1));
            seat.SetPlayerStatus(GameTablePlayerInfo::PlayerStatus::Playing);
        }
    }
    Data().activeUserName = Text(W::Field(parts, 1));
}

void InBetweenServerResponse::ReadServerText(std::string_view payload)
{
    Data().serverMessage = Text(payload);
}

void InBetweenServerResponse::ReadRaise(std::string_view payload)
{
    InBetweenGameData& model = Model();
    const auto fields = W::Split(payload, ':');
    InBetweenController& controller = Controller();
    // A single field is a refusal: its text becomes the message, and the cards to deal are cleared
    // so that no card is left to hand out.
    if (fields.size() == 1) {
        // A refusal answers the user's raise, when one waits for it.
        controller.usersRaiseRefused = controller.TakeRaiseReply();
        Data().serverMessage = Text(payload);
        model.cardsToDeal.reset();
        return;
    }
    // The eight fields are name, card, raised chips, chips left, pot, raised coins, coins left and
    // deck count. The count is checked first because they are then indexed directly.
    if (fields.size() < 8) {
        throw W::Error("a raise reply of " + std::to_string(fields.size()) + " fields");
    }
    // The seat lookup and the check below come before the first write, so a rejected reply changes
    // neither seat nor balance.
    GameTablePlayerInfo& seat = RequireSeat(fields[0]);
    // A reply for the user counts once, for a raise he sent in this turn: a repeated or stray one would
    // take his chips and deal him a card again.
    if (seat.playerName == User().Name() && !controller.TakeRaiseReply()) {
        throw W::Error("a raise reply for the user, who has no raise waiting");
    }
    seat.raiseChips = W::FloatInt(fields[2]);
    seat.chips = W::Amount(fields[3]);
    controller.potAmount = W::FloatInt(fields[4]);
    seat.raiseCoins = W::FloatInt(fields[5]);
    seat.coins = W::Amount(fields[6]);
    model.cardsInDeck = W::Int(fields[7]);
    seat.SetMiddleCard(Text(fields[1]));
    model.cardsToDeal = Text(fields[1]);
    UserDetails& user = User();
    if (fields[0] == user.Name()) {
        // With a raise of 500 and 9500 chips left, the stored balance becomes 9500 at once while
        // the seat goes back to 10000.
        user.InChips(seat.chips);
        // The seat shows the chips before the raise until the raise has flown to the table.
        seat.chips = SaturatingMath::Add(seat.chips, std::int64_t{seat.raiseChips});
        user.Coins(seat.coins);
    }
    // Kept for the result line: ReadTurnResult takes raiseChips off the extra bet and reads the
    // jackpot part only when raiseCoins is above 0.
    controller.raiseChips = seat.raiseChips;
    controller.raiseCoins = seat.raiseCoins;
}

void InBetweenServerResponse::ReadServerCard(std::string_view payload)
{
    const auto items = W::Split(payload, ':');
    const std::string name = Text(W::Field(items, 0));
    const std::string card = Text(W::Field(items, 1));
    Data().activeUserName = name;
    InBetweenGameData& model = Model();
    model.cardsToDeal = card;
    // An unknown name is no failure here: the active player and the card to deal stay set, and
    // only the seat's card is left out.
    if (GameTablePlayerInfo* seat = model.GetTablePlayerInfo(name)) {
        seat->SetMiddleCard(card);
    }
}

void InBetweenServerResponse::ReadTurnResult(std::string_view payload)
{
    InBetweenController& controller = Controller();
    UserDetails& user = User();
    // The turn's result stands before the '@' and the side bet's after it. The outcome and the
    // name are read by position, the amounts by their key.
    const auto parts = W::Split(payload, '@');
    const auto result = W::Split(W::Field(parts, 0), ',');
    const bool won = W::Field(result, 0) == "1";
    const std::string name = Text(W::Field(result, 1));
    GameTablePlayerInfo& seat = RequireSeat(name);

    controller.potAmount = W::FloatInt(W::Keyed(result, "PrizePool"));
    controller.extraBet = W::FloatInt(W::Keyed(result, "CS"));
    seat.chips = W::Amount(W::Keyed(result, "AtTable"));
    // Needs the raise stored by ReadRaise: a CS of 1500 after a raise of 500 leaves an extra bet
    // of 1000.
    controller.extraBet = SaturatingMath::Subtract(controller.extraBet, controller.raiseChips);
    const bool isUser = name == user.Name();
    if (isUser) {
        user.InChips(seat.chips);
        user.Coins(seat.coins);
    }
    controller.ClearWinningPlayers();
    if (won) {
        controller.chipsWon = W::FloatInt(W::Keyed(result, "RaiseAmount"));
        // A win that pays nothing lists no winning player.
        if (controller.chipsWon > 0) {
            controller.AddWinningPlayer(name);
        }
    } else {
        // The same key serves both outcomes: on a win it is the amount won, on a loss it goes to
        // the seat as its raise.
        seat.raiseChips = W::FloatInt(W::Keyed(result, "RaiseAmount"));
    }
    Data().activeUserName = seat.playerName;
    if (seat.playerName == user.Name()) {
        // The balance must take the full count before the seat's is lowered. With 12000 at the
        // table and 2000 won, the balance is 12000 and the seat shows 10000.
        user.InChips(seat.chips);
        SetWinInfo(won);
        if (won) {
            // The seat shows the chips before the win until the win has flown to it.
            seat.chips = SaturatingMath::Subtract(seat.chips, controller.chipsWon);
        }
    }
    // The side bet counts only when the line has a second part, coins were staked, and the seat's
    // deal allowed it; otherwise that part is ignored.
    if (parts.size() > 1 && controller.raiseCoins > 0 && seat.isJackpotEnable) {
        const auto jackpot = W::Split(parts[1], ',');
        if (W::Field(jackpot, 0) == "1") {
            controller.winningJackpotPlayer = name;
            controller.coinsWon = W::FloatInt(W::Keyed(jackpot, "RaiseCoins"));
            controller.jackpotValue = Text(W::Keyed(jackpot, "JokpotValue"));
            seat.coins = W::FloatInt(W::Keyed(jackpot, "Coins"));
            if (name == user.Name()) {
                user.Coins(seat.coins);
                // A jackpot can hit on a turn that lost, so this replaces the "NA" written above.
                SetWinInfo(true);
            }
        } else {
            seat.raiseCoins = W::FloatInt(W::Keyed(jackpot, "RaiseCoins"));
        }
    }
    DiceGamesResponseBase::SetRoundState(GameState::TurnOver);
}

void InBetweenServerResponse::ReadPotZero(std::string_view)
{
    Controller().HasEnoughChipsToPlay(true);
}

void InBetweenServerResponse::ReadHighlightPayout(std::string_view payload)
{
    Controller().SetPayoutValue(PayoutRow(payload));
}

void InBetweenServerResponse::ReadActivePlayerCards(std::string_view payload)
{
    InBetweenController& controller = Controller();
    const auto fields = W::Split(payload, ':');
    const std::string_view cards = W::Field(fields, 0);
    auto [left, right] = TwoCards(cards);
    const std::string name = Text(W::Field(fields, 1));
    // The flag is read from the fourth field here, while ReadUserCards takes the last one; the
    // third field is not used.
    const std::string_view flag = W::Field(fields, 3);
    InBetweenGameData& model = Model();
    model.cardsToDeal = Text(cards);
    Data().activeUserName = name;
    controller.isJackpotEnabled = flag != JackpotDisabled;
    // Another player's deal must not open or close the user's own side bet, so his flag follows
    // only his own turn.
    if (name == User().Name()) {
        controller.isUserJackpotEnabled = controller.isJackpotEnabled;
    }
    GameTablePlayerInfo& seat = RequireSeat(name);
    seat.isJackpotEnable = controller.isJackpotEnabled;
    seat.SetLeftAndRightCard(std::move(left), std::move(right));
    DiceGamesResponseBase::SetRoundState(GameState::Start);
}

void InBetweenServerResponse::ReadPotPrizeShare(std::string_view payload)
{
    InBetweenController& controller = Controller();
    controller.ClearWinningPlayers();
    const auto parts = W::Split(payload, '@');
    // The payload reads "p1:12000,p2:8000@2000": the winners with their new chips, then the share
    // each receives. The share is parsed before the loop, so a malformed one fails before a winner
    // is added.
    const std::int64_t share = W::Amount(W::Field(parts, 1));
    UserDetails& user = User();
    // Made at the first entry, where the walk it replaces first asked for the round model.
    std::optional<SeatsByName> seats;
    for (std::string_view entry : W::Split(W::Field(parts, 0), ',')) {
        if (entry.empty()) {
            continue;
        }
        const auto items = W::Split(entry, ':');
        const std::string name = Text(W::Field(items, 0));
        controller.AddWinningPlayer(name);
        controller.chipsWon = share;
        if (!seats) {
            seats.emplace(Model().gameTablePlayers, SeatsByName::Match::IgnoringCase);
        }
        // A winner without a seat is still listed as winning; only the chip update is left out.
        if (GameTablePlayerInfo* seat = seats->Find(name)) {
            seat->chips = W::Amount(W::Field(items, 1));
            if (name == user.Name()) {
                SetWinInfo(true);
                // As with a won turn, the balance goes first: 12000 chips with a share of 2000
                // store 12000 and leave 10000 on the seat.
                user.InChips(seat->chips);
                seat->chips = SaturatingMath::Subtract(seat->chips, controller.chipsWon);
            }
        }
    }
    // The pot is emptied only after all entries were read, so a malformed entry leaves it as it
    // was.
    controller.potAmount = 0;
}

void InBetweenServerResponse::ReadPush(std::string_view payload)
{
    InBetweenController& controller = Controller();
    controller.chipsWon = W::Int64(payload);
    UserDetails& user = User();
    // A push adds to the stored balance instead of replacing it: 9500 plus a payload of 500 gives
    // 10000. The sum is held at the type's limit rather than wrapping, and the seat's own chips
    // are not changed here.
    user.InChips(SaturatingMath::Add(user.InChips(), controller.chipsWon));
}
