/*
 * Covers the parsing of colon-separated records into plain data: table levels (GameBetData), shop
 * items, gifts, and the defaults GameData starts with. A level is built from a game name, a port
 * text, an address, the level text and a Context that says whether play is online; from these it
 * derives the balance needed to join. Bad required numbers throw WireGrammar::Error out of the
 * constructor or factory, so no half-filled record is left behind.
 */
#include "core/GameBetData.h"
#include "core/GameData.h"
#include "core/GiftModel.h"
#include "core/ShopData.h"
#include "net/WireGrammar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using GameType = GameManager::GameType;

// The level texts of the offline games list, with the offline defaults filled in.
const std::string kSixDiceLevel =
    "GID: 1001,GC: Multiplayer,dspName:Offline,ante:2000,bet1:10000,bet2:20000,bet3:50000,bet4:0,PL:0,"
    "MAX_BT:500000,maxRounds:0,entryAmt:0.0,LVL:1,LG:Bronze";
// MAX_BT and MPOT differ on purpose, so a test can tell which of them became the maximum bet.
const std::string kInBetweenLevel =
    "GID:1,GC:Offline,dspName:Pot_10000,ante:1000,PL:0,MAX_BT:150000,maxRounds:10,LVL:1,LG:Bronze,MPOT:400000.0";

// A default Context is an online one.
GameBetData::Context Online()
{
    return GameBetData::Context{};
}

// Changes the online flag alone; the offline amounts stay at the defaults of Context.
GameBetData::Context Offline()
{
    GameBetData::Context context;
    context.isOnline = false;
    return context;
}

TEST(GameBetDataTest, SixDiceLevelFromTheOfflineGamesList)
{
    const GameBetData level("SixDice", "4524", "192.168.1.10", kSixDiceLevel, Online());
    EXPECT_EQ(level.gameType, GameType::SixDice);
    EXPECT_EQ(level.gameport, 4524);
    EXPECT_EQ(level.gameIP, "192.168.1.10");
    EXPECT_EQ(level.gdid, 1001);                // blank after the colon
    EXPECT_EQ(level.gc, " Multiplayer");        // text keeps its blank
    EXPECT_EQ(level.dspName, "Offline");
    EXPECT_EQ(level.ante, 2000);
    EXPECT_EQ(level.bet1, 10000);
    EXPECT_EQ(level.bet2, 20000);
    EXPECT_EQ(level.bet3, 50000);
    EXPECT_EQ(level.bet4, 0);
    EXPECT_EQ(level.entryAmt, 0);
    EXPECT_EQ(level.maxBet, 500000);
    // Six Dice needs the ante plus the first bet: 2000 + 10000.
    EXPECT_EQ(level.minimumChipsToEnter, 12000);
    EXPECT_EQ(level.requiredLevel, 1);
    EXPECT_EQ(level.league, "Bronze");
    // The raw comma-separated pieces are kept too, untrimmed and in order: 14 fields in the text,
    // 14 entries here.
    EXPECT_EQ(level.betGames.size(), 14u);
    EXPECT_EQ(level.betGames.front(), "GID: 1001");
    EXPECT_TRUE(level.HasValidTableServer());
}

TEST(GameBetDataTest, MinimumBalanceToJoin)
{
    struct Case {
        const char* what;
        std::string game;
        std::string level;
        GameBetData::Context context;
        std::int64_t minimum;
        std::int64_t bet1;
        std::int64_t maxBet;
    };
    // Ceiling for the saturating cases: a sum that does not fit must stop here instead of wrapping
    // to a negative minimum, which any balance would meet.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // In Between online needs 3 * 1000 and takes bet1 from the ante and the maximum from MPOT;
    // offline it needs 3000 + 2 * 15000 = 33000. Dice Poker drops the fraction, 2500.75 to 2500,
    // and leaves bet1 at 0. The large rows cross the limits: 3 * 716000000 = 2148000000 is just
    // over the 32-bit maximum of 2147483647, while 3 * 4e18 and 9e18 + 9e18 both pass the 64-bit
    // one. Amounts may be written with an exponent, such as 9e18.
    const std::vector<Case> cases = {
        {"In Between online: three antes, pot limit", "Inbetween", kInBetweenLevel, Online(), 3000, 1000, 400000},
        {"In Between offline: offline ante and two minimum bets", "Inbetween", kInBetweenLevel, Offline(),
         3000 + 2 * 15000, 15000, 150000},
        {"Six Dice: ante plus bet1", "SixDice", kSixDiceLevel, Online(), 12000, 10000, 500000},
        {"Dice Poker: the ante alone", "DicePoker", "GID:7,ante:2500.75,PL:5,MAX_BT:90000,maxRounds:0,LVL:3,LG:Silver",
         Online(), 2500, 0, 90000},
        {"In Between online, ante past 32 bits", "Inbetween",
         "GID:1,ante:716000000,PL:0,maxRounds:10,LVL:1,MPOT:4000000000", Online(), 2148000000LL, 716000000,
         4000000000LL},
        {"Six Dice, ante and bet1 past 32 bits", "SixDice",
         "GID:1,ante:2000000000,bet1:2000000000,bet2:0,bet3:0,bet4:0,entryAmt:0,PL:0,MAX_BT:1,maxRounds:0,LVL:1",
         Online(), 4000000000LL, 2000000000, 1},
        {"In Between online, three antes past 64 bits saturate", "Inbetween",
         "GID:1,ante:4000000000000000000,PL:0,maxRounds:10,LVL:1,MPOT:1", Online(), kMax, 4000000000000000000LL, 1},
        {"Six Dice, sum past 64 bits saturates", "SixDice",
         "GID:1,ante:9e18,bet1:9e18,bet2:0,bet3:0,bet4:0,entryAmt:0,PL:0,MAX_BT:1,maxRounds:0,LVL:1", Online(), kMax,
         9000000000000000000LL, 1},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since all rows share the same three checks.
        SCOPED_TRACE(c.what);
        const GameBetData level(c.game, "4525", "10.0.0.2", c.level, c.context);
        EXPECT_EQ(level.minimumChipsToEnter, c.minimum);
        EXPECT_EQ(level.bet1, c.bet1);
        EXPECT_EQ(level.maxBet, c.maxBet);
    }
}

TEST(GameBetDataTest, MissingOrMalformedNumberFailsTheLevel)
{
    const std::vector<std::string> levels = {
        "ante:10,PL:5,MAX_BT:1,maxRounds:0,LVL:1",         // no GID
        "GID:x,ante:10,PL:5,MAX_BT:1,maxRounds:0,LVL:1",   // GID not a number
        "GID:1,ante:ten,PL:5,MAX_BT:1,maxRounds:0,LVL:1",  // ante not an amount
        "GID:1,ante:10,PL:5,maxRounds:0,LVL:1",            // no MAX_BT
        "",
    };
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        // Dice Poker has no bet fields in its level text, so what each row lacks or garbles is the
        // one cause of the throw. The empty text fails as well.
        EXPECT_THROW(GameBetData("DicePoker", "4526", "10.0.0.2", level, Online()), WireGrammar::Error);
    }
    // The level text is good here; the port text alone makes the constructor throw.
    EXPECT_THROW(GameBetData("DicePoker", "NA", "10.0.0.2", "GID:1,ante:1,PL:1,MAX_BT:1,maxRounds:0,LVL:1", Online()),
                 WireGrammar::Error);
}

TEST(GameBetDataTest, GameTypeFromName)
{
    EXPECT_EQ(GameBetData::GetGameType("SixDice"), GameType::SixDice);
    EXPECT_EQ(GameBetData::GetGameType("Inbetween"), GameType::Inbetween);
    EXPECT_EQ(GameBetData::GetGameType("DicePoker"), GameType::DicePoker);
    // Unknown names give None without throwing, and case matters: "sixdice" is unknown.
    EXPECT_EQ(GameBetData::GetGameType("Slots"), GameType::None);
    EXPECT_EQ(GameBetData::GetGameType("sixdice"), GameType::None);
}

TEST(GameBetDataTest, TableServerValidation)
{
    struct Case {
        std::int32_t port;
        bool valid;
    };
    // Both ends of the range 1 to 65535 and their outer neighbours, plus a negative port.
    const std::vector<Case> cases = {{4525, true}, {1, true}, {65535, true}, {0, false}, {65536, false}, {-4525, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        EXPECT_EQ(GameBetData::IsValidTablePort(c.port), c.valid);
    }
    EXPECT_TRUE(GameBetData("DicePoker", "4526", "", "GID:1,ante:1,PL:1,MAX_BT:1,maxRounds:0,LVL:1", Online())
                    .HasValidTableServer())
        << "an empty address is this machine";
    // A port out of range still parses, since it is a number. The level is built and then reports
    // its server as not valid, unlike "NA", which throws.
    EXPECT_FALSE(GameBetData("DicePoker", "70000", "h", "GID:1,ante:1,PL:1,MAX_BT:1,maxRounds:0,LVL:1", Online())
                     .HasValidTableServer());
}

TEST(CatalogueRecordTest, ShopItems)
{
    // Field order is bundle id, quantity, bonus percentage, total quantity, bonus increment.
    const ShopData item("com.casino.chips1:100000:10.5:110000:2.5");
    EXPECT_EQ(item.bundleIdentifier, "com.casino.chips1");
    EXPECT_EQ(item.quantity, 100000);
    EXPECT_FLOAT_EQ(item.bonusPercentage, 10.5f);
    EXPECT_EQ(item.totalQuantity, 110000);
    EXPECT_FLOAT_EQ(item.bonusIncrementPercentage, 2.5f);

    // The increment may be the word null or be left out altogether, as two lines below; both read
    // as 0.
    EXPECT_FLOAT_EQ(ShopData("p:1.9:0:2.9:null").bonusIncrementPercentage, 0.0f);
    // Quantities drop their fraction, so 1.9 becomes 1, not 2.
    EXPECT_EQ(ShopData("p:1.9:0:2.9:null").quantity, 1);
    EXPECT_FLOAT_EQ(ShopData("p:1:0:2").bonusIncrementPercentage, 0.0f);
    // Both amounts here are past 32 bits, so the total has to be held in a wider type.
    EXPECT_EQ(ShopData("p:8000000000:0:9000000000:null").totalQuantity, 9000000000);

    // Too few fields, a quantity that is no number, an increment that is neither a number nor
    // null, and an empty record.
    for (const char* bad : {"p:1:0", "p:x:0:2:null", "p:1:0:2:high", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ShopData{bad}, WireGrammar::Error);
    }
}

TEST(CatalogueRecordTest, GiftEntries)
{
    // The animated flag comes from the caller, not the entry text. Chips and coins lose their
    // fractions: 500.0 gives 500 and 2.9 gives 2.
    const GiftModel gift = GiftModel::FromEntry("3:Rose:500.0:2.9", true);
    EXPECT_EQ(gift.id, 3);
    EXPECT_EQ(gift.name, "Rose");
    EXPECT_EQ(gift.chips, 500);
    EXPECT_EQ(gift.coins, 2);
    EXPECT_TRUE(gift.isAnimated);
    EXPECT_FALSE(GiftModel::FromEntry("4:Cake:1:0", false).isAnimated);

    // Four fields are required, and the id and chips must be numbers.
    for (const char* bad : {"3:Rose:500", "x:Rose:1:1", "3:Rose:lots:1", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(GiftModel::FromEntry(bad, false), WireGrammar::Error);
    }
}

TEST(GameDataTest, StartsWithOfflineDefaultsAndEmptySlots)
{
    const GameData data;
    EXPECT_EQ(data.apiVersion, "3.0");
    EXPECT_TRUE(data.gameBetData.empty());
    EXPECT_EQ(data.sdOfflineAnte, 2000);
    EXPECT_EQ(data.sdOfflineBet1, 10000);
    EXPECT_EQ(data.sdOfflineMaxBet, 500000);
    EXPECT_EQ(data.sdOfflinePayout, (std::array<std::int32_t, 7>{0, 0, 3, 5, 10, 20, 100}));
    EXPECT_EQ(data.ibOfflineMinBet, 15000);
    EXPECT_EQ(data.slotsOfflineBet, 10000);
    // The per-game data starts out null, so users of a fresh GameData have to check before reading
    // it.
    EXPECT_EQ(data.sixDiceGameData, nullptr);
    EXPECT_EQ(data.slotsGameData, nullptr);
    EXPECT_FALSE(data.saleData.has_value());

    // BetContext carries the offline amounts over to the building of levels, so a level gets them
    // without seeing GameData.
    const GameBetData::Context context = data.BetContext();
    EXPECT_EQ(context.ibOfflineAnte, 3000);
    EXPECT_EQ(context.ibOfflineMaxBet, 150000);
}

} // namespace
