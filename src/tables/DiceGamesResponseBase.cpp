/*
 * Applies one table line to the shared state: it splits off the command word, reads the payload's
 * fields and writes them to the user and game data of GameModelFactory, to the seat list, or to
 * the current table's controller. Changes the screens must react to go out as events or popups.
 * The game manager, its controller and the seat list may each be absent; the helpers below either
 * skip the work then or throw WireGrammar::Error. Fields are applied as they are read, so the
 * order of reads within a branch decides what a malformed line leaves behind.
 */
#include "tables/DiceGamesResponseBase.h"

#include "core/CustomEventManager.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PlayerPrefData.h"
#include "core/PopupQueueManager.h"
#include "core/SaturatingMath.h"
#include "net/SocketCommunicationBase.h"
#include "net/SocketManager.h"
#include "net/WireGrammar.h"
#include "tables/MiniGameManager.h"
#include "tables/TableBalance.h"
#include "tables/TablePlayerManager.h"
#include "tables/UnclaimedEntries.h"

#include <any>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using Events = CustomEventManager::CustomEvents;
using GameType = GameManager::GameType;
using Status = GameTablePlayerInfo::PlayerStatus;
using W = WireGrammar;

// Null while no game manager exists; every caller here tests the result before using it.
GameManager* Manager()
{
    return GameManager::Existing();
}

// The table said why its connection ends: the end that follows is shown through that line, never as a
// lost table to retry.
void ExplainTheEnd(std::string_view command)
{
    const GameManager* manager = Manager();
    if (manager == nullptr) {
        return;
    }
    if (SocketCommunicationBase* table = SocketManager::Instance().GetGameSocket(manager->CurrentGameType())) {
        table->ExplainEnd(command);
    }
}

// May be null. Callers that can do without seats test it themselves, as the balance update does;
// the others go through RequireSeats.
TablePlayerManager* CurrentSeats()
{
    return GameModelFactory::Instance().gameData.GetDiceGamesData();
}

// The seat list every seat-list message needs; a line that arrives before the game's round model exists
// is dropped rather than applied to nothing.
TablePlayerManager& RequireSeats()
{
    TablePlayerManager* seats = CurrentSeats();
    if (seats == nullptr) {
        throw W::Error("no round model for the seat list");
    }
    return *seats;
}

void RaiseEvent(Events e, CustomEventManager::Args args = {})
{
    CustomEventManager::Instance().Invoke(e, args);
}

std::string Text(std::string_view view)
{
    return std::string(view);
}

// The number is parsed before either copy is written, so a parse that throws leaves the model and
// the saved preference as they were.
void StoreRound(std::string_view roundText)
{
    UserDetails& user = GameModelFactory::Instance().userDetails;
    user.roundNumber = W::Int(roundText);
    PlayerPrefData::SetIntValue(PlayerPrefData::RoundNumber, user.roundNumber);
}

// "Start" and "Refresh": the seat list emptied and every non-empty record added again.
void RefillSeats(std::string_view records, bool markPlaying)
{
    // Fetched before anything is cleared: without a seat list this throws and no seat is touched.
    TablePlayerManager& seats = RequireSeats();
    // AddPlayersToTable is also used alone to add to a list in place, so this clear is what drops
    // players the new records no longer name.
    seats.ClearPlayerTable();
    if (markPlaying) {
        seats.AddPlayersToTable(records, [](GameTablePlayerInfo& seat) { seat.SetPlayerStatus(Status::Playing); });
    } else {
        seats.AddPlayersToTable(records);
    }
}

void SetPot(std::string_view prize)
{
    // Parsed ahead of the controller check, so a malformed prize fails the line even when there is
    // no table to show it.
    const std::int32_t pot = W::FloatInt(prize);
    GameManager* manager = Manager();
    if (manager != nullptr && manager->currentGameManager != nullptr) {
        manager->currentGameManager->potAmount = pot;
    }
}

void HideLoadingPanel()
{
    if (GameManager* manager = Manager()) {
        manager->EnableLoadingPanel(false);
    }
}

// Returns a copy of the first gift with this id. Callers assign the result straight to
// sendGiftModel, so an unknown id also drops the gift chosen before, and a gift request finds none
// to send.
std::optional<GiftModel> FindGift(std::int32_t id)
{
    for (const GiftModel& gift : GameModelFactory::Instance().gameData.gifts) {
        if (gift.id == id) {
            return gift;
        }
    }
    return std::nullopt;
}

// The payload is "name:chips,name:chips@ante". For "ann:500,bob:300@20" the ante becomes 20 and
// the seats of ann and bob are set to Playing with 500 and 300 chips. If ann is the user, 500 is
// named as the table balance instead and the seat shows InChips plus 20, so 520 when InChips reads
// 500.
void FinalAmount(std::string_view payload)
{
    GameModelFactory& models = GameModelFactory::Instance();
    const auto parts = W::Split(payload, '@');
    const std::string_view entriesText = W::Field(parts, 0);
    const std::int32_t ante = W::FloatInt(W::Field(parts, 1));
    // An ante of 0 is accepted; only a negative one fails the line.
    if (ante < 0) {
        throw W::Error("FinalAmount: an ante below 0: " + std::string(W::Field(parts, 1)));
    }

    struct Entry {
        std::string name;
        std::int64_t chips;
    };
    std::vector<Entry> entries;
    for (std::string_view entry : W::Split(entriesText, ',')) {
        const auto fields = W::Split(entry, ':');
        const std::string_view name = W::Field(fields, 0);
        entries.push_back({Text(name), DiceGamesResponseBase::TableChips(W::Field(fields, 1), "FinalAmount", name)});
    }
    // Every entry is read before the line changes anything: a refused entry leaves the table as it was.
    models.gameData.ante = ante;
    // Names are paired with positions in `entries`, so that vector must not be reordered or
    // shortened until the seat loop is done.
    UnclaimedEntries unclaimed;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        unclaimed.Add(entries[i].name, i);
    }
    // The ante is already stored at this point and stays stored if there is no seat list and this
    // throws.
    TablePlayerManager& seats = RequireSeats();
    const std::string userName = models.userDetails.Name();
    for (GameTablePlayerInfo& seat : seats.gameTablePlayers) {
        // A seat without a name must not claim an entry.
        if (seat.playerName.empty()) {
            continue;
        }
        // A seat that finds no entry keeps its status and chips.
        if (const std::optional<std::size_t> taken = unclaimed.Take(seat.playerName)) {
            const Entry& entry = entries[*taken];
            seat.SetPlayerStatus(Status::Playing);
            seat.chips = entry.chips;
            if (seat.playerName == userName) {
                // The user's seat counts down from the figure shown, the ante still in it, to what is left.
                TableBalance::Named(entry.chips);
                // Both operands are 64-bit and the sum saturates, so a balance near the limit
                // stays there instead of wrapping to a negative figure.
                seat.chips = SaturatingMath::Add(models.userDetails.InChips(), std::int64_t{models.gameData.ante});
            }
        }
    }
}

} // namespace

// Whole numbers are read exactly; only text that is not a 64-bit integer goes through Amount.
// `command` and `name` serve the error text alone.
std::int64_t DiceGamesResponseBase::TableChips(std::string_view text, std::string_view command, std::string_view name)
{
    // A decimal amount past the 64-bit range reads as the largest one; no table holds that many chips.
    const std::optional<std::int64_t> whole = W::TryInt64(text);
    const std::int64_t chips = whole ? *whole : W::Amount(text);
    // The `!whole` test tells a true maximum from a capped one: "9223372036854775807" parses as an
    // integer and is accepted, while a larger figure fails TryInt64, comes back from Amount as the
    // maximum and is refused. "-1" is refused by the first test, and 0 passes.
    if (chips < 0 || (!whole && chips == std::numeric_limits<std::int64_t>::max())) {
        throw W::Error(std::string(command) + ": chips no table holds for " + std::string(name) + ": " + std::string(text));
    }
    return chips;
}

// With no manager or no controller the state is dropped, not kept for a table that opens later.
void DiceGamesResponseBase::SetRoundState(MiniGameManager::GameState state)
{
    GameManager* manager = Manager();
    if (manager != nullptr && manager->currentGameManager != nullptr) {
        manager->currentGameManager->SetGameState(state);
    }
}

void DiceGamesResponseBase::ShowGiftLowBalance()
{
    if (PopupQueueManager* popups = PopupQueueManager::Instance()) {
        popups->SetPopup("LOW BALANCE", "Low balance to send gifts", "OK", nullptr);
    }
}

// One branch runs per line, and a word that matches none changes nothing. The parts are views, so
// whatever outlives the call is copied through Text.
void DiceGamesResponseBase::ProcessResponse(const std::string& line)
{
    const W::Line parts = W::SplitLine(line);
    const std::string_view command = parts.command;
    // A line without a payload is handled as one with an empty payload, which leaves it to each
    // branch's field reads to accept or refuse it.
    const std::string_view payload = parts.payload.value_or(std::string_view());
    GameModelFactory& models = GameModelFactory::Instance();
    UserDetails& user = models.userDetails;
    GameData& gameData = models.gameData;

    if (command == GameInitAcknowledge) {
        const auto fields = W::Split(payload, ',');
        user.tableId = Text(W::Keyed(fields, "tbid"));
        user.gameId = Text(W::Keyed(fields, "gid"));
        // An unreadable time keeps the previous gameTime, unlike the countdown fields below, which
        // go through the throwing W::Int.
        if (auto time = W::TryInt(W::Keyed(fields, "gTime"))) {
            gameData.gameTime = *time;
        }
    } else if (command == StartTime) {
        const auto fields = W::Split(payload, ',');
        user.tableId = Text(W::Keyed(fields, "tbID"));
        gameData.timeLeftToStart = W::Int(W::Keyed(fields, "leftTime"));
        SetRoundState(MiniGameManager::GameState::WaitingToStart);
    } else if (command == ResultTime) {
        // The countdown is the second ':' item and shares timeLeftToStart with the start
        // countdown.
        gameData.timeLeftToStart = W::Int(W::Field(W::Split(payload, ':'), 1));
        SetRoundState(MiniGameManager::GameState::WaitingToStart);
    } else if (command == Start || command == Refresh) {
        // The payload has three '~' sections: game id and round joined by '-', the seat records,
        // then ',' fields with the active user and the prize.
        const auto sections = W::Split(payload, '~');
        const auto idAndRound = W::Split(W::Field(sections, 0), '-');
        const bool isStart = command == Start;
        // Only a start names a new game; a refresh keeps the stored id and takes just the round
        // from this section.
        if (isStart) {
            user.gameId = Text(W::Positional(W::Field(idAndRound, 0)));
        }
        StoreRound(W::Positional(W::Field(idAndRound, 1)));
        const GameManager* manager = Manager();
        const bool inBetween = manager != nullptr && manager->CurrentGameType() == GameType::Inbetween;
        // Seats are marked Playing only on a start, and not in Inbetween; otherwise they keep the
        // status their records give them.
        RefillSeats(W::Field(sections, 1), isStart && !inBetween);
        const auto fields = W::Split(W::Field(sections, 2), ',');
        gameData.activeUserName = Text(W::Keyed(fields, "actUsr"));
        if (!isStart) {
            gameData.refreshGameTime = W::Int(W::Positional(W::Field(fields, 1)));
        }
        SetPot(W::Keyed(fields, "prize"));
        // Done last, so a refresh with a malformed field leaves the loading panel up.
        if (!isStart) {
            HideLoadingPanel();
        }
    } else if (command == Seats) {
        // Adds to the present list without clearing it. The event follows, so its listeners see
        // the updated seats.
        RequireSeats().AddPlayersToTable(payload);
        RaiseEvent(Events::UpdateHudDetails);
        HideLoadingPanel();
    } else if (command == Waiting || command == Reserved) {
        RequireSeats().AddPlayersToTable(payload,
                                         [](GameTablePlayerInfo& seat) { seat.SetPlayerStatus(Status::Waiting); });
    } else if (command == SeatCancel) {
        const std::string name = Text(W::Field(W::Split(payload, ':'), 0));
        // The user's own cancellation passes the whole payload on; for another player only the
        // name is passed.
        if (name == user.Name()) {
            RaiseEvent(Events::KickedFromGame, {Text(payload)});
        } else {
            RaiseEvent(Events::OnPlayerLeft, {name});
        }
    } else if (command == ResultEnd) {
        SetRoundState(MiniGameManager::GameState::RoundEnd);
        gameData.activeUserName.clear();
    } else if (command == FinalAmount) {
        ::FinalAmount(payload);
    } else if (command == Cupd) {
        const auto items = W::Split(payload, ':');
        const std::string_view name = W::Field(items, 0);
        // Read before the seat is looked up, so bad chips fail the line even when nobody by that
        // name is seated.
        const std::int64_t chips = TableChips(W::Field(items, 1), "cupd", name);
        if (TablePlayerManager* seats = CurrentSeats()) {
            if (GameTablePlayerInfo* seat = seats->GetTablePlayerInfo(name)) {
                seat->chips = chips;
                // For the user the figure goes to TableBalance first, and the seat then shows
                // InChips, so seat and balance agree.
                if (TablePlayerManager::SameNameIgnoringCase(name, user.Name())) {
                    TableBalance::Named(chips);
                    seat->chips = user.InChips();
                }
            }
        }
    } else if (command == UserCoins) {
        const auto fields = W::Split(payload, ',');
        // Items 3 and 4, counted from 0, are both read before either balance changes; a bad coins
        // field therefore leaves the table balance alone.
        const std::int64_t tableChips = W::Amount(W::Positional(W::Field(fields, 3)));
        const std::int64_t coins = W::Amount(W::Positional(W::Field(fields, 4)));
        TableBalance::Named(tableChips);
        user.Coins(coins);
    } else if (command == ReloadChips) {
        TableBalance::Named(W::Int64(payload));
    } else if (command == GameTime) {
        const auto items = W::Split(payload, ':');
        if (items.size() > 1) {
            gameData.refreshGameTime = W::Int(items[1]);
        }
    } else if (command == UserXP) {
        const auto items = W::Split(payload, ':');
        if (items.size() >= 4) {
            user.gainXP = W::FloatInt(items[3]);
            // Tests the fraction itself, not the stored integer: a gain of 0.9 raises no event,
            // however FloatInt converts it, though gainXP is still set.
            if (W::Float(items[3]) >= 1.0f) {
                RaiseEvent(Events::ShowXP);
            }
        }
    } else if (command == Chat) {
        // The sender's name, then the message whole: a sender's text may hold ':' or '#' when its client
        // did not clean them, and the player reads what was written.
        const std::size_t hash = line.find('#');
        // Taken from the first '#' of the raw line, not from `payload`. For text after it of
        // "ann:see 3:1 #odds" the event gets "ann" and "see 3:1 #odds".
        const std::string_view whole =
            hash == std::string::npos ? std::string_view() : std::string_view(line).substr(hash + 1);
        const std::size_t colon = whole.find(':');
        // Without a colon the whole text becomes the only argument, so listeners must check for a
        // second one.
        CustomEventManager::Args args{Text(whole.substr(0, colon))};
        if (colon != std::string_view::npos) {
            args.emplace_back(Text(whole.substr(colon + 1)));
        }
        RaiseEvent(Events::ShowChatMessage, args);
    } else if (command == Dealer) {
        const auto items = W::Split(payload, ':');
        RaiseEvent(Events::ChangeDealer, {Text(W::Field(items, 0)), Text(W::Field(items, 1))});
    } else if (command == ReFail) {
        GameManager* manager = Manager();
        // Once the session has expired, its message is not replaced by this one; the end is still
        // explained below.
        if (manager != nullptr && manager->GetGameState() != GameManager::GameState::SessionExpired) {
            manager->refrenceMsg = Text(payload);
        }
        ExplainTheEnd(command);
    } else if (command == Logout) {
        user.sessionId = "NA";
        ExplainTheEnd(command);
        if (GameManager* manager = Manager()) {
            manager->SetGameState(GameManager::GameState::SessionExpired);
        }
    } else if (command == Gift) {
        const auto items = W::Split(payload, ':');
        if (W::Field(items, 0) == "NoChips") {
            ShowGiftLowBalance();
        } else {
            gameData.giftSender = Text(items[0]);
            // With fewer than three items only the sender changes, and the receiver and gift keep
            // their earlier values.
            if (items.size() >= 3) {
                gameData.giftReciever = Text(items[1]);
                gameData.sendGiftModel = FindGift(W::Int(items[2]));
            }
        }
    } else if (command == GiftAll || command == GiftAtpAck) {
        const auto items = W::Split(payload, ':');
        if (W::Field(items, 0) == "NoChips") {
            ShowGiftLowBalance();
        } else {
            gameData.giftSender = Text(items[0]);
            // These lines carry no receiver, so the gift id is the second item rather than the
            // third.
            if (items.size() >= 2) {
                gameData.sendGiftModel = FindGift(W::Int(items[1]));
            }
        }
    } else if (command == GiftToAll) {
        // Searched for anywhere in the payload; without the word the line has no effect.
        if (payload.find("NoChips") != std::string_view::npos) {
            ShowGiftLowBalance();
        }
    } else if (command == TableGift) {
        ShowGiftLowBalance();
    }
}
