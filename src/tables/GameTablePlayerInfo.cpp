/*
 * Turns the text of one seat record into fields. UpdatePlayerData resets what belongs to the
 * current game, reads the keys common to all games, copies the balances to the user model when the
 * record is the user's own, and passes "usrCards" to the parser for the game type. Common numbers
 * that cannot be read keep their earlier values, while a malformed card part throws and leaves the
 * fields set before it in place.
 */
#include "tables/GameTablePlayerInfo.h"

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "net/WireGrammar.h"
#include "tables/TablePlayerManager.h"

#include <algorithm>
#include <utility>

namespace {

using GameType = GameManager::GameType;

GameType CurrentGameType()
{
    // Without a manager the type is None, so a record then fills only the common fields.
    const GameManager* manager = GameManager::Existing();
    return manager == nullptr ? GameType::None : manager->CurrentGameType();
}

// The first character of a value: one UTF-8 sequence, whole.
std::string FirstCharacter(std::string_view value)
{
    if (value.empty()) {
        return {};
    }
    // The lead byte tells the length of a UTF-8 sequence: from 0xC0 two bytes, from 0xE0 three,
    // from 0xF0 four. A value starting with 0xC3 yields two bytes; a value cut short yields what
    // there is.
    const auto lead = static_cast<unsigned char>(value[0]);
    std::size_t length = 1;
    if (lead >= 0xF0) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = 3;
    } else if (lead >= 0xC0) {
        length = 2;
    }
    return std::string(value.substr(0, std::min(length, value.size())));
}

// The "usrCards" parts: trailing '&' dropped, then split at '&'.
std::vector<std::string_view> CardParts(std::string_view value)
{
    // A closing '&' would otherwise add an empty last part: "1^50&2^100&" must give two parts, not
    // three.
    while (!value.empty() && value.back() == '&') {
        value.remove_suffix(1);
    }
    return WireGrammar::Split(value, '&');
}

// The two halves of a "usrCards" part "a^b"; both must be integers.
std::pair<std::string_view, std::string_view> Halves(std::string_view part)
{
    // Only the number of halves is checked here; the callers convert the text to integers.
    const auto halves = WireGrammar::Split(part, '^');
    if (halves.size() != 2) {
        throw WireGrammar::Error("usrCards part is not two integers joined by '^': " + std::string(part));
    }
    return {halves[0], halves[1]};
}

} // namespace

GameTablePlayerInfo::GameTablePlayerInfo(std::string_view playerInfo, std::int32_t index, TablePlayerManager* seatList)
{
    playerStatus = PlayerStatus::Unoccupied;
    UpdatePlayerData(playerInfo, index, seatList);
}

void GameTablePlayerInfo::UpdatePlayerData(std::string_view playerInfo, std::int32_t index,
                                           TablePlayerManager* seatList)
{
    const GameType type = CurrentGameType();
    // Clears only the current game's fields. The dice list must be emptied because its parser
    // appends, and the cards because a two-part value leaves Middle untouched.
    switch (type) {
    case GameType::Inbetween:
        raiseChips = 0;
        raiseCoins = 0;
        cards = {};
        isJackpotEnable = false;
        cfsCard.clear();
        break;
    case GameType::DicePoker: dpRandomDiceNumbers.clear(); break;
    case GameType::SixDice: betNumbers.clear(); break;
    default: break;
    }

    const auto items = WireGrammar::Split(playerInfo, ',');
    // Looks items up by key, so their order in the record does not matter.
    auto value = [&items](std::string_view key) { return WireGrammar::Keyed(items, key); };

    if (auto p = WireGrammar::TryInt(value("pos"))) {
        position = *p;
    }
    playerName = std::string(value("plN"));
    // "ch" takes precedence and "inChps" is tried only when it gives no amount. With neither, the
    // entry keeps its earlier chips.
    if (auto c = WireGrammar::TryAmount(value("ch"))) {
        chips = *c;
    } else if (auto inChips = WireGrammar::TryAmount(value("inChps"))) {
        chips = *inChips;
    }
    if (auto c = WireGrammar::TryAmount(value("co"))) {
        coins = *c;
    }
    // Must follow the name, because 'U' empties it, and precede the user check below, so that a
    // vacated seat is not taken for the user's. An absent key reads "NA", whose 'N' matches no
    // status letter and changes nothing.
    if (const std::string_view status = value("ps"); !status.empty()) {
        SetPlayerStatus(status[0]);
    }
    gender = FirstCharacter(value("gd"));
    picID = std::string(value("picId"));
    if (auto l = WireGrammar::TryInt(value("lv"))) {
        level = *l;
    }
    league = std::string(value("lg"));
    pt = FirstCharacter(value("pt"));

    UserDetails& user = GameModelFactory::Instance().userDetails;
    // The empty test keeps a nameless seat from matching a user whose own name is still empty.
    const bool isUser = !playerName.empty() && playerName == user.Name();
    if (isUser) {
        user.playerIndexInTableArray = index;
        // Passes on the entry's balances, which are the earlier ones when the record carried none.
        user.InChips(chips);
        user.Coins(coins);
    }

    // An absent key reads "NA"; Six Dice and Dice Poker then have no parts, In Between no cards.
    const std::string_view userCards = value("usrCards");
    switch (type) {
    case GameType::SixDice:
        if (userCards != "NA") {
            ApplySixDiceCards(userCards, isUser, seatList);
        }
        break;
    case GameType::DicePoker:
        if (userCards != "NA") {
            ApplyDicePokerCards(userCards);
        }
        break;
    case GameType::Inbetween: ApplyInBetweenCards(userCards); break;
    default: break;
    }
}

void GameTablePlayerInfo::ApplySixDiceCards(std::string_view value, bool isUser, TablePlayerManager* seatList)
{
    // Gathers the numbers that have a stake as ',' text for SetBetNumbers: "3^500&5^0&6^200&"
    // becomes "3,6". Both halves are converted before the stake is tested, so even a skipped part
    // must hold integers.
    std::string numbers;
    for (std::string_view part : CardParts(value)) {
        const auto [numberText, stakeText] = Halves(part);
        const std::int32_t number = WireGrammar::Int(numberText);
        const std::int64_t stake = WireGrammar::Int64(stakeText);
        if (stake <= 0) {
            continue;
        }
        if (!numbers.empty()) {
            numbers += ',';
        }
        numbers += std::to_string(number);
        // Only the user's own stakes belong in the user's stake map; other players' numbers are markers.
        if (isUser) {
            if (seatList == nullptr) {
                throw WireGrammar::Error("no Six Dice controller to take the user's stakes");
            }
            seatList->SetUserStake(number, stake);
        }
    }
    // Reached only when every part was well formed; after a throw above, betNumbers stays as the
    // caller cleared it.
    SetBetNumbers(numbers);
}

void GameTablePlayerInfo::ApplyDicePokerCards(std::string_view value)
{
    for (std::string_view part : CardParts(value)) {
        const auto [kind, face] = Halves(part);
        // Converted only to validate it: a first half that is not an integer throws, and the value
        // is dropped. "1^4&2^6" adds 4 and 6 to the list.
        WireGrammar::Int(kind);
        dpRandomDiceNumbers.push_back(WireGrammar::Int(face));
    }
}

void GameTablePlayerInfo::ApplyInBetweenCards(std::string_view value)
{
    if (value == "NA") {
        // The marker goes to Left alone; UpdatePlayerData has already emptied the other two slots.
        cards[Left] = "NA";
        return;
    }
    const auto parts = CardParts(value);
    // The number of parts decides the slots: "a&b&c" fills Left, Middle and Right, while "a&b"
    // fills Left and Right and leaves Middle empty. With any other number only the first part is
    // used.
    if (parts.size() == 3) {
        cards[Left] = std::string(parts[0]);
        cards[Middle] = std::string(parts[1]);
        cards[Right] = std::string(parts[2]);
    } else if (parts.size() == 2) {
        cards[Left] = std::string(parts[0]);
        cards[Right] = std::string(parts[1]);
    } else {
        cards[Left] = std::string(parts[0]);
    }
}

void GameTablePlayerInfo::SetPlayerStatus(char status)
{
    switch (status) {
    case 'P':
    case 'p': SetPlayerStatus(PlayerStatus::Playing); break;
    case 'D':
    case 'd': SetPlayerStatus(PlayerStatus::PlayingTurnOver); break;
    case 'W':
    case 'w': SetPlayerStatus(PlayerStatus::Waiting); break;
    case 'U':
    case 'u': SetPlayerStatus(PlayerStatus::Unoccupied); break;
    default: break;
    }
}

void GameTablePlayerInfo::SetPlayerStatus(PlayerStatus status)
{
    playerStatus = status;
    // A free seat must not keep its last player's name, or a comparison by name would still find
    // that player here.
    if (status == PlayerStatus::Unoccupied) {
        playerName.clear();
    }
}

void GameTablePlayerInfo::SetBetNumbers(std::string_view numbersString)
{
    // Emptied before parsing, so a throw leaves just the items ahead of the bad one.
    betNumbers.clear();
    for (std::string_view item : WireGrammar::Split(numbersString, ',')) {
        if (!item.empty()) {
            betNumbers.push_back(WireGrammar::Int(item));
        }
    }
}

void GameTablePlayerInfo::SetLeftAndRightCard(std::string card1, std::string card2)
{
    // Middle is left as it was; ClearCards is what empties it between hands.
    cards[Left] = std::move(card1);
    cards[Right] = std::move(card2);
}

void GameTablePlayerInfo::SetMiddleCard(std::string card)
{
    cards[Middle] = std::move(card);
}

void GameTablePlayerInfo::ClearCards()
{
    // Leaves three empty strings, which is a different state from the "NA" marker at Left.
    cards = {};
}
