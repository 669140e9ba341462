/*
 * Turns one level's text from a games list into typed fields, then works out the balance needed to
 * join and the highest bet. The text is split once at commas and each field is looked up by key.
 * The last step depends on the game type and the online flag, so the type, ante and bet1 must be
 * filled in before it.
 */
#include "core/GameBetData.h"

#include "core/GameModelFactory.h"
#include "core/SaturatingMath.h"
#include "net/WireGrammar.h"

GameBetData::GameBetData(std::string_view gameName, std::string_view portText, std::string_view address,
                         std::string_view levelText)
    : GameBetData(gameName, portText, address, levelText, GameModelFactory::Instance().gameData.BetContext())
{
}

GameBetData::GameBetData(std::string_view gameName, std::string_view portText, std::string_view address,
                         std::string_view levelText, const Context& context)
{
    // The items are views into levelText, valid only during construction; betGames keeps its own
    // string copies.
    const std::vector<std::string_view> items = WireGrammar::Split(levelText, ',');
    betGames.assign(items.begin(), items.end());
    auto key = [&items](std::string_view name) { return WireGrammar::Keyed(items, name); };

    gameType = GetGameType(gameName);
    gameport = WireGrammar::Int(portText);
    gameIP = address;

    gdid = WireGrammar::Int(key("GID"));
    gc = key("GC");
    dspName = key("dspName");
    ante = WireGrammar::Amount(key("ante"));

    // For other games bet2 to bet4 and entryAmt stay 0, and their keys are not looked up.
    if (gameType == GameManager::GameType::SixDice) {
        bet1 = WireGrammar::Amount(key("bet1"));
        bet2 = WireGrammar::Amount(key("bet2"));
        bet3 = WireGrammar::Amount(key("bet3"));
        bet4 = WireGrammar::Amount(key("bet4"));
        entryAmt = WireGrammar::Amount(key("entryAmt"));
    }

    maxPlayer = WireGrammar::Int(key("PL"));
    maxRounds = WireGrammar::Int(key("maxRounds"));
    requiredLevel = WireGrammar::Int(key("LVL"));
    league = key("LG");

    if (gameType == GameManager::GameType::Inbetween && context.isOnline) {
        // An ante of 3000 gives 9000.
        minimumChipsToEnter = SaturatingMath::Add(SaturatingMath::Add(ante, ante), ante);
        maxBet = WireGrammar::Amount(key("MPOT"));
        bet1 = ante;
    } else if (gameType == GameManager::GameType::Inbetween) {
        // With the Context defaults this is 3000 + 15000 + 15000 = 33000; the ante in the level
        // text plays no part.
        minimumChipsToEnter = SaturatingMath::Add(context.ibOfflineAnte, SaturatingMath::Add(context.ibOfflineMinBet, context.ibOfflineMinBet));
        maxBet = context.ibOfflineMaxBet;
        bet1 = context.ibOfflineMinBet;
    } else {
        // A SixDice ante of 2000 with bet1 of 10000 needs 12000; for DicePoker bet1 is still 0, so
        // the ante alone decides.
        minimumChipsToEnter = SaturatingMath::Add(ante, bet1);
        maxBet = WireGrammar::Amount(key("MAX_BT"));
    }
}

GameManager::GameType GameBetData::GetGameType(std::string_view gameName)
{
    // The whole name must match, case included: "sixdice" gives None.
    if (gameName == "SixDice") {
        return GameManager::GameType::SixDice;
    }
    if (gameName == "Inbetween") {
        return GameManager::GameType::Inbetween;
    }
    if (gameName == "DicePoker") {
        return GameManager::GameType::DicePoker;
    }
    return GameManager::GameType::None;
}

bool GameBetData::IsValidTablePort(std::int32_t port)
{
    return port >= 1 && port <= 65535;
}
