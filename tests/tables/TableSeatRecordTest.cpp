/*
 * Feeds seat records, comma-separated key:value text such as "plN:Ann,ch:10", to
 * GameTablePlayerInfo and TablePlayerManager and checks what is stored, matched and refused. Each
 * test gets a fresh TableTestWorld, which names the user "Ann", so a record with exactly that name
 * also writes to the user's balances. The current game type decides how usrCards is read, so a
 * test sets it before the first record. The seat managers are local to the tests and start empty.
 */
#include "tables/TableTestWorld.h"

#include "net/WireGrammar.h"

#include <gtest/gtest.h>

using GameType = GameManager::GameType;
using Status = GameTablePlayerInfo::PlayerStatus;

namespace {

// The Six Dice model's stake sink, as the game's round model provides it.
class StakeRecordingSeats : public TablePlayerManager {
public:
    // Keeps the last stake per number, so a test can tell a stake that was never handed over from
    // one that was.
    void SetUserStake(std::int32_t number, std::int64_t stake) override { stakes[number] = stake; }
    std::map<std::int32_t, std::int64_t> stakes;
};

class TableSeatRecordTest : public ::testing::Test {
protected:
    void SetType(GameType type) { world.Game().CurrentGameType(type); }
    TableTestWorld world;
};

} // namespace

TEST_F(TableSeatRecordTest, RecordFieldsAreReadByKey)
{
    SetType(GameType::None);
    // The fraction of "12.9" is dropped, not rounded: 12 chips.
    GameTablePlayerInfo ann("pos:2,plN:Ann,ch:12.9,co:3,ps:p,gd:f,picId:4,lv:7,lg:gold,usrCards:NA", 0);
    EXPECT_EQ(ann.position, 2);
    EXPECT_EQ(ann.playerName, "Ann");
    EXPECT_EQ(ann.chips, 12);
    EXPECT_EQ(ann.coins, 3);
    EXPECT_EQ(ann.GetPlayerStatus(), Status::Playing);
    EXPECT_EQ(ann.picID, "4");
    EXPECT_EQ(ann.level, 7);
    EXPECT_EQ(ann.league, "gold");
    EXPECT_EQ(ann.gender, "f");
}

TEST_F(TableSeatRecordTest, ChipsFallBackToInChipsThenStay)
{
    // An unreadable ch falls through to inChps, and when neither can be read a new seat starts at
    // 0.
    struct Case {
        const char* record;
        std::int64_t chips;
    };
    const Case cases[] = {
        {"plN:Bob,ch:abc,inChps:500", 500},
        {"plN:Bob,ch:250.7", 250},
        {"plN:Bob,ch:x,inChps:y", 0},
        {"plN:Bob", 0},
    };
    for (const Case& c : cases) {
        GameTablePlayerInfo bob(c.record, 0);
        EXPECT_EQ(bob.chips, c.chips) << c.record;
    }
    GameTablePlayerInfo kept("plN:Bob,ch:900", 0);
    // An update differs from a new record: with ch unreadable and no inChps, the 900 already held
    // stays. The status in the same record is still applied.
    kept.UpdatePlayerData("plN:Bob,ch:bad,ps:N,lv:x", 0);
    EXPECT_EQ(kept.chips, 900);
    EXPECT_EQ(kept.GetPlayerStatus(), Status::Unoccupied);
}

TEST_F(TableSeatRecordTest, StatusLetters)
{
    const std::pair<const char*, Status> cases[] = {
        {"P", Status::Playing}, {"d", Status::PlayingTurnOver}, {"w", Status::Waiting}, {"x", Status::Waiting}};
    // One seat goes through all the cases, so each letter has to replace the status left by the
    // one before. Case is ignored, and the unknown "x" expects Waiting.
    GameTablePlayerInfo seat("plN:Cid,ps:w", 0);
    for (const auto& [letter, status] : cases) {
        seat.UpdatePlayerData(std::string("plN:Cid,ps:") + letter, 0);
        EXPECT_EQ(seat.GetPlayerStatus(), status) << letter;
    }
    // Emptying a seat also clears its name, even though this record carries plN:Cid.
    seat.UpdatePlayerData("plN:Cid,ps:Unoccupied", 0);
    EXPECT_EQ(seat.GetPlayerStatus(), Status::Unoccupied);
    EXPECT_EQ(seat.playerName, "");
}

TEST_F(TableSeatRecordTest, AddingMatchesExactlyAndLookupIgnoresCase)
{
    SetType(GameType::None);
    TablePlayerManager seats;
    seats.AddPlayerToTable("plN:Ann,ch:10");
    seats.AddPlayerToTable("plN:ann,ch:20");
    // The third record matches "Ann" exactly and updates entry 0 from 10 to 30, while "ann" stays
    // a second entry. A look-up of "ANN" fits both and returns the first.
    seats.AddPlayerToTable("plN:Ann,ch:30");
    ASSERT_EQ(seats.GetTablePlayersCount(), 2);
    EXPECT_EQ(seats.gameTablePlayers[0].chips, 30);
    EXPECT_EQ(seats.GetTablePlayerInfo("ANN"), &seats.gameTablePlayers[0]);
    // Records without a name share the name "NA": the first makes a third entry, the second
    // updates it to 2 chips.
    seats.AddPlayerToTable("ch:1");
    seats.AddPlayerToTable("ch:2");
    EXPECT_EQ(seats.GetTablePlayersCount(), 3);
    EXPECT_EQ(seats.GetTablePlayerInfo("NA")->chips, 2);
    // Removal ignores case as well and takes the first match, "Ann" at index 0, so "ann" moves to
    // the front.
    seats.RemovePlayerFromTable("aNN");
    EXPECT_EQ(seats.gameTablePlayers[0].playerName, "ann");
    seats.ClearPlayerTable();
    EXPECT_EQ(seats.GetTablePlayersCount(), 0);
}

TEST_F(TableSeatRecordTest, UserRecordUpdatesBalancesOnlyOnExactName)
{
    SetType(GameType::None);
    TablePlayerManager seats;
    // Marker values: 1 and 9 differ from anything the records would write, so an unwanted update
    // shows. After Bob (0) and ann (1), the user's own record lands at index 2.
    world.User().InChips(1);
    world.User().playerIndexInTableArray = 9;
    seats.AddPlayerToTable("plN:Bob,ch:100");
    seats.AddPlayerToTable("plN:ann,ch:200,co:5");
    EXPECT_EQ(world.User().InChips(), 1);
    seats.AddPlayerToTable("plN:Ann,ch:300,co:7");
    EXPECT_EQ(world.User().InChips(), 300);
    EXPECT_EQ(world.User().Coins(), 7);
    EXPECT_EQ(world.User().playerIndexInTableArray, 2);
}

TEST_F(TableSeatRecordTest, SixDiceStakesGoToTheUserOnly)
{
    SetType(GameType::SixDice);
    StakeRecordingSeats seats;
    // Each part is number^stake, and the trailing & adds no empty part. Bob's numbers 2 and 4 are
    // kept on his seat, but his stakes are not passed to SetUserStake.
    seats.AddPlayerToTable("plN:Bob,usrCards:2^500&4^100&");
    EXPECT_EQ(seats.gameTablePlayers[0].GetBetNumber(), (std::vector<std::int32_t>{2, 4}));
    EXPECT_TRUE(seats.stakes.empty());
    // A stake of 0 is no bet: 5 appears neither among the seat's numbers nor among the recorded
    // stakes.
    seats.AddPlayerToTable("plN:Ann,usrCards:3^100&5^0&");
    EXPECT_EQ(seats.gameTablePlayers[1].GetBetNumber(), std::vector<std::int32_t>{3});
    EXPECT_EQ(seats.stakes, (std::map<std::int32_t, std::int64_t>{{3, 100}}));
}

TEST_F(TableSeatRecordTest, SixDiceUserStakesWithoutControllerFailTheRecord)
{
    SetType(GameType::SixDice);
    // The plain manager does not override SetUserStake. Bob's record passes because only the
    // user's stakes are handed over; Ann's throws, and her new seat is not kept.
    TablePlayerManager seats;
    seats.AddPlayerToTable("plN:Bob,usrCards:2^500");
    EXPECT_THROW(seats.AddPlayerToTable("plN:Ann,ch:70,usrCards:3^100"), WireGrammar::Error);
    EXPECT_EQ(seats.GetTablePlayersCount(), 1);
    // The fields before the stakes were applied to the user's record before the failure.
    EXPECT_EQ(world.User().InChips(), 70);
}

TEST_F(TableSeatRecordTest, MalformedCardPartsFail)
{
    SetType(GameType::DicePoker);
    TablePlayerManager seats;
    // For this game the value after ^ is the die, so the three parts give 6, 3, 1.
    seats.AddPlayerToTable("plN:Bob,usrCards:1^6&2^3&3^1&");
    EXPECT_EQ(seats.gameTablePlayers[0].dpRandomDiceNumbers, (std::vector<std::int32_t>{6, 3, 1}));
    // Bob is already seated, so the ch:5 read ahead of the bad part remains on his entry after the
    // throw.
    EXPECT_THROW(seats.AddPlayerToTable("plN:Bob,ch:5,usrCards:1^6&x^3"), WireGrammar::Error);
    EXPECT_EQ(seats.gameTablePlayers[0].chips, 5);
    SetType(GameType::SixDice);
    EXPECT_THROW(seats.AddPlayerToTable("plN:Cid,usrCards:3"), WireGrammar::Error);
}

TEST_F(TableSeatRecordTest, InBetweenCards)
{
    SetType(GameType::Inbetween);
    struct Case {
        const char* cards;
        std::array<std::string, 3> expected;
    };
    // The number of parts picks the slots: two fill the first and third, three fill all, and one
    // or four leave only the first part. Without usrCards the first slot reads "NA".
    const Case cases[] = {
        {",usrCards:h5&c9", {"h5", "", "c9"}},
        {",usrCards:h5&d2&c9&", {"h5", "d2", "c9"}},
        {",usrCards:s1", {"s1", "", ""}},
        {",usrCards:s1&s2&s3&s4", {"s1", "", ""}},
        {"", {"NA", "", ""}},
    };
    for (const Case& c : cases) {
        GameTablePlayerInfo seat(std::string("plN:Dee") + c.cards, 0);
        EXPECT_EQ(seat.cards, c.expected) << c.cards;
    }
}
