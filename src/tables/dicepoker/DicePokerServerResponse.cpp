/*
 * Interprets the lines a Dice Poker table receives and writes them into the round model, the
 * user's details and the controller. ProcessResponse runs the common reading first, then looks up
 * the command in the route table and calls its handler, and last raises the event that tells
 * listeners the line has arrived. Handlers split the payload by its separators and throw a grammar
 * error on values that cannot be right. Those that change the round state do so after storing
 * their data, because the state change acts on it.
 */
#include "tables/dicepoker/DicePokerServerResponse.h"

#include "core/CustomEventManager.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "net/WireGrammar.h"
#include "tables/dicepoker/DicePokerController.h"
#include "tables/UnclaimedEntries.h"
#include "tables/dicepoker/DicePokerGameData.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace {

using W = WireGrammar;
using GameState = MiniGameManager::GameState;

DicePokerGameData& Model()
{
    return DiceGamesResponseBase::Require(GameModelFactory::Instance().gameData.dicePokerGameData.get(), "Dice Poker round model");
}

// The interpreter writes into the table's controller; a line for a table that is not there is dropped.
DicePokerController& Controller()
{
    return DiceGamesResponseBase::Require(DicePokerController::Instance(), "Dice Poker controller");
}

std::string Text(std::string_view view)
{
    return std::string(view);
}

// A decimal amount truncated to the 32-bit range (raises, pots and winnings).
std::int32_t Amount32(std::string_view text)
{
    // The clamp works on the 64-bit value before the cast: 3000000000 becomes 2147483647, where a
    // bare cast would turn it negative.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(W::Amount(text), std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A turn's bounds go onto the wire as the raise: below 0 or reversed, the line cannot be right.
std::pair<std::int32_t, std::int32_t> TurnBounds(std::string_view minText, std::string_view maxText)
{
    const std::int32_t min = Amount32(minText);
    const std::int32_t max = Amount32(maxText);
    // Equal bounds are accepted, 0 to 0 included; the controller's CanRaise is what later rules
    // out a raise of 0.
    if (min < 0 || max < min) {
        throw W::Error("raise bounds " + std::to_string(min) + " to " + std::to_string(max));
    }
    return {min, max};
}

// "Start" and "NxtAct": the raise bounds and what the turn offers, then the turn itself.
void TurnParameters(std::string_view minText, std::string_view maxText, const std::vector<std::string_view>& items)
{
    // The bounds are checked before the controller is touched, so a bad pair leaves the previous
    // turn's values standing.
    const auto [min, max] = TurnBounds(minText, maxText);
    DicePokerController& controller = Controller();
    std::string_view offer = W::Keyed(items, "show");
    bool isShow = true;
    // "NA" for show means the turn offers a side show instead, and that item then decides the
    // button. With show "NA" and sideshow "enable", isShow is false and the button is enabled.
    if (offer == "NA") {
        offer = W::Keyed(items, "sideshow");
        isShow = false;
    }
    controller.IsShow(isShow);
    controller.isShowButtonEnabled = offer == "enable";
    controller.minBet = min;
    controller.maxBet = max;
    // This comes last because SetGameState computes the raise from minBet and maxBet; called
    // earlier, it would use the bounds of the turn before.
    controller.SetGameState(GameState::Start);
}

void OnStart(std::string_view payload)
{
    // The turn is the fourth part between '~' signs. Its first two '@' items are the bounds, and
    // the show and side show offers are found by key among the items.
    const auto turn = W::Split(W::Field(W::Split(payload, '~'), 3), '@');
    TurnParameters(W::Positional(W::Field(turn, 0)), W::Positional(W::Field(turn, 1)), turn);
}

// A rejoin: the round state the client held belongs to the turn before the drop, so the next turn the
// server names applies in full (bounds, buttons, timer) even when it names the same player.
void OnRefresh(std::string_view)
{
    Controller().ForgetRoundState();
}

void OnNextActive(std::string_view payload)
{
    const auto items = W::Split(payload, ',');
    const std::string_view player = W::Positional(W::Field(items, 0));
    const std::string_view min = W::Positional(W::Field(items, 1));
    const std::string_view max = W::Positional(W::Field(items, 2));
    // The name has to be stored before TurnParameters, since SetGameState compares it with the
    // user's name to tell whose turn begins. All three fields are read first, so a short line does
    // not change the active player.
    GameModelFactory::Instance().gameData.activeUserName = Text(player);
    TurnParameters(min, max, items);
}

void OnUserCards(std::string_view payload)
{
    const auto items = W::Split(payload, '@');
    // The line needs its five items before anything of it is taken.
    W::Field(items, 4);
    DicePokerController& controller = Controller();
    // Items 0 and 1 are the dice and the player, and items 3 and 4 the bounds; item 2 is not read.
    Model().randomNumbers = DicePokerServerResponse::ReadDice(W::Split(W::Positional(items[0]), ','), false);
    GameModelFactory::Instance().gameData.activeUserName = Text(W::Positional(items[1]));
    const auto [min, max] = TurnBounds(W::Positional(items[3]), W::Positional(items[4]));
    controller.minBet = min;
    controller.maxBet = max;
    // The raise starts at the smallest bound, so the new bounds must already be in the controller.
    controller.SetRaiseAmount(true);
    // The flag holds until the state WaitingToStart clears it.
    controller.diceSeen = true;
}

void OnRandomNumbers(std::string_view payload)
{
    const auto items = W::Split(payload, ',');
    DicePokerGameData& model = Model();
    model.randomNumbers = DicePokerServerResponse::ReadDice(W::Split(W::Field(items, 0), ':'), false);
    const std::string_view hand = W::Field(items, 1);
    const std::string_view player = W::Field(items, 2);
    // The user's own hand name is kept apart from that of other players, so another player's line
    // does not overwrite it.
    if (player == GameModelFactory::Instance().userDetails.Name()) {
        model.playerSuit = Text(hand);
    } else {
        model.suit = Text(hand);
    }
    GameModelFactory::Instance().gameData.activeUserName = Text(player);
}

void OnCutForSeats(std::string_view payload)
{
    const auto parts = W::Split(payload, '@');
    const auto entries = W::Split(W::Field(parts, 0), ',');
    // Entries are matched to seats by player name and not by position, so the line may list
    // players in another order than the seats.
    UnclaimedEntries unclaimed;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].empty()) {
            // The name is what stands before the colon; without a colon find returns npos and the
            // whole entry is the name.
            unclaimed.Add(entries[i].substr(0, entries[i].find(':')), i);
        }
    }
    for (GameTablePlayerInfo& seat : Model().gameTablePlayers) {
        if (seat.playerName.empty()) {
            continue;
        }
        if (const std::optional<std::size_t> taken = unclaimed.Take(seat.playerName)) {
            const std::string_view entry = entries[*taken];
            const std::size_t colon = entry.find(':');
            // An entry with no colon still claims its seat but leaves the card text empty.
            seat.cfsCard = colon == std::string_view::npos ? std::string() : Text(entry.substr(colon + 1));
            seat.SetPlayerStatus(GameTablePlayerInfo::PlayerStatus::Playing);
        }
    }
    GameModelFactory::Instance().gameData.activeUserName = Text(W::Field(parts, 1));
}

// "raise", "ssraise" and "showraise": a bet, or with a single item the server's notice.
bool ReadBet(std::string_view payload)
{
    const auto items = W::Split(payload, ',');
    DicePokerGameData& model = Model();
    model.betWasNotice = items.size() < 2;
    // Cleared before the line is judged, so after a notice or a rejected bet the model does not go
    // on naming the previous bettor.
    model.betPlayer.clear();
    if (model.betWasNotice) {
        GameModelFactory::Instance().gameData.serverMessage = Text(payload);
        return false;
    }
    const std::string_view player = W::Keyed(items, "pn");
    GameTablePlayerInfo* seat = model.GetTablePlayerInfo(player);
    if (seat == nullptr) {
        // Thrown before any amount is stored, so a bet by an unknown player changes neither chips
        // nor pot.
        throw W::Error("a bet for " + Text(player) + ", who has no seat");
    }
    DicePokerController& controller = Controller();
    seat->raiseChips = Amount32(W::Keyed(items, "br"));
    seat->chips = W::Amount(W::Keyed(items, "chips"));
    controller.potAmount = Amount32(W::Keyed(items, "pa"));
    UserDetails& user = GameModelFactory::Instance().userDetails;
    if (player == user.Name()) {
        // The user's table chips follow his own bet, which keeps the limit CanRaise tests up to
        // date.
        user.InChips(seat->chips);
    }
    // This replaces any raise the user had picked with the amount just bet, whoever made it. The
    // choice itself survives in raiseIsMin.
    controller.raiseChips = seat->raiseChips;
    model.betPlayer = seat->playerName;
    return true;
}

void OnRaise(std::string_view payload)
{
    if (ReadBet(payload)) {
        // Only a real bet ends the turn; after a notice the state stays as it was.
        Controller().SetGameState(GameState::TurnOver);
    }
}

void OnOtherBet(std::string_view payload)
{
    // The result is not needed: these bets update chips and pot but leave the round state alone.
    ReadBet(payload);
}

void OnSideShowRequest(std::string_view payload)
{
    const auto items = W::Split(payload, ',');
    DicePokerGameData& model = Model();
    model.sideShowRequestedPlayerName = Text(W::Keyed(items, "pn"));
    model.sideShowOpponentPlayerName = Text(W::Keyed(items, "opp"));
}

void OnOpponentSideShowRequest(std::string_view payload)
{
    const auto items = W::Split(payload, ',');
    DicePokerGameData& model = Model();
    // Fills the same two fields as OnSideShowRequest from differently named keys, so readers of
    // the model need not know which line came.
    model.sideShowRequestedPlayerName = Text(W::Keyed(items, "reqpn"));
    model.sideShowOpponentPlayerName = Text(W::Keyed(items, "opppn"));
}

void OnSideShowWinner(std::string_view payload)
{
    const auto items = W::Split(payload, '@');
    DicePokerGameData& model = Model();
    model.sideShowWinner = Text(W::Positional(W::Field(items, 0)));
    // Item 2 holds both hands, separated by '$', and each hand's fields are separated by '~'. Item
    // 1 is not read.
    const auto halves = W::Split(W::Field(items, 2), '$');
    struct Hand {
        // A view into the received line, good only while the handler runs; the seats get copies of
        // the dice.
        std::string_view player;
        std::vector<std::int32_t> dice;
    };
    std::vector<Hand> hands;
    for (std::size_t i = 0; i < 2; ++i) {
        const auto fields = W::Split(W::Field(halves, i), '~');
        hands.push_back({W::Keyed(fields, "pn"), {}});
        // Empty places are skipped here, so "3,3,5," reads as three dice instead of failing on the
        // last item.
        hands.back().dice = DicePokerServerResponse::ReadDice(W::Split(W::Keyed(fields, "uc"), ','), true);
    }
    const std::string user = GameModelFactory::Instance().userDetails.Name();
    // The dice reach the seats only when the user is one of the two players. For anyone else just
    // the winner's name has been stored.
    if (hands[0].player != user && hands[1].player != user) {
        return;
    }
    // A later side show of the round replaces a player's earlier dice: a seat shows five places.
    for (GameTablePlayerInfo& seat : model.gameTablePlayers) {
        if (!seat.IsOccupied()) {
            continue;
        }
        for (const Hand& hand : hands) {
            if (seat.playerName == hand.player) {
                seat.dpRandomDiceNumbers = hand.dice;
                break;
            }
        }
    }
}

void OnPlayerStatus(std::string_view payload)
{
    const auto items = W::Split(payload, ',');
    DicePokerGameData& model = Model();
    model.seenPlayerName = Text(W::Positional(W::Field(items, 0)));
    model.seenStatus = Text(W::Positional(W::Field(items, 1)));
}

void OnWinners(std::string_view payload)
{
    DicePokerGameData& model = Model();
    // Without this, the winners would be appended to those of an earlier line.
    model.Clear();
    for (std::string_view entry : W::Split(payload, ',')) {
        // A trailing comma leaves an empty last entry: "a:300,b:200," yields two winners, not
        // three.
        if (entry.empty()) {
            continue;
        }
        const auto fields = W::Split(entry, ':');
        const std::string_view name = W::Field(fields, 0);
        // Both fields are read before either list grows, so names and amounts keep matching
        // indexes, which WonChipsAt depends on.
        const std::int32_t amount = Amount32(W::Field(fields, 1));
        model.wonUserName.emplace_back(name);
        model.wonChips.push_back(amount);
    }
    // The state changes only after the lists are complete, so whatever reacts to it finds all the
    // winners.
    DiceGamesResponseBase::SetRoundState(GameState::TurnOver);
}

void OnWalkOver(std::string_view payload)
{
    const auto items = W::Split(payload, ',');
    DicePokerGameData& model = Model();
    model.Clear();
    model.wonUserName.emplace_back(W::Field(items, 1));
    // The fixed text stands in for a hand name, as the round was won without comparing dice.
    model.suit = DicePokerGameData::OpponentLeft;
    model.wonChips.push_back(Amount32(W::Keyed(items, "RaiseAmount")));
    // The server's figure for the user's table chips, winner or not.
    GameModelFactory::Instance().userDetails.InChips(W::Amount(W::Keyed(items, "AtTable")));
    DiceGamesResponseBase::SetRoundState(GameState::TurnOver);
}

// The common handling already applied these; the Dice Poker reading only insists on their full form.
void OnGift(std::string_view payload)
{
    // The number is thrown away; reading it is what makes a line with a missing or malformed third
    // field fail.
    W::Int(W::Field(W::Split(payload, ':'), 2));
}

void OnGiftToAll(std::string_view payload)
{
    W::Int(W::Field(W::Split(payload, ':'), 1));
}

// Gives a command a route without any work of its own; the event in ProcessResponse is raised for
// it all the same.
void OnNothing(std::string_view) {}

} // namespace

std::vector<std::int32_t> DicePokerServerResponse::ReadDice(const std::vector<std::string_view>& items, bool skipEmpty)
{
    std::vector<std::int32_t> dice;
    for (std::string_view item : items) {
        if (skipEmpty && item.empty()) {
            continue;
        }
        const std::int32_t face = W::Int(item);
        if (face < 1 || face > 6) {
            // One bad face, such as 0 or 7, rejects the whole list. Callers assign the result only
            // after a normal return, so their earlier dice stay as they were.
            throw W::Error("a die showing " + std::to_string(face));
        }
        dice.push_back(face);
    }
    return dice;
}

const std::vector<DicePokerServerResponse::Route>& DicePokerServerResponse::Routes()
{
    // Built on the first call and shared afterwards. The lookup stops at the first match, so a
    // second entry for the same command would not be reached.
    static const std::vector<Route> routes = {
        {Start, &OnStart},
        {Refresh, &OnRefresh},
        {NextActiveUser, &OnNextActive},
        {UserCards, &OnUserCards},
        {DPRandomNumber, &OnRandomNumbers},
        {CutForSeat, &OnCutForSeats},
        {Raise, &OnRaise},
        {SideShowRaise, &OnOtherBet},
        {ShowRaise, &OnOtherBet},
        {SideShowRequest, &OnSideShowRequest},
        {OpponentSideShowReq, &OnOpponentSideShowRequest},
        {SideShowWinner, &OnSideShowWinner},
        {PlayerStatus, &OnPlayerStatus},
        {DPWinner, &OnWinners},
        {WalkOver, &OnWalkOver},
        {Gift, &OnGift},
        {GiftAll, &OnGiftToAll},
        {GiftAtpAck, &OnGiftToAll},
        {NextGameCancel, &OnNothing},
    };
    return routes;
}

void DicePokerServerResponse::ProcessResponse(const std::string& line)
{
    // The common reading has to come first: the gift handlers, for instance, only check lines it
    // has already applied.
    DiceGamesResponseBase::ProcessResponse(line);

    const W::Line parts = W::SplitLine(line);
    // A line without a payload is handled as one with an empty payload.
    const std::string_view payload = parts.payload.value_or(std::string_view());
    for (const Route& route : Routes()) {
        if (route.command == parts.command) {
            route.handler(payload);
            break;
        }
    }
    // Raised after the handler, so listeners see the updated models, and also for commands with no
    // route. An exception from a handler leaves the function before this point, and no event
    // follows.
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::ResponseReceivedFromGame,
                                          {std::string(parts.command)});
}
