#include "tables/TableTestWorld.h"

#include "net/WireGrammar.h"
#include "tables/SeatsByName.h"
#include "tables/UnclaimedEntries.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using GameType = GameManager::GameType;
using Status = GameTablePlayerInfo::PlayerStatus;

namespace {

class TableSeatsLineTest : public ::testing::Test {
protected:
    TableSeatsLineTest() { world.Game().CurrentGameType(GameType::None); }

    // "name/chips/status/position" of every entry, in list order.
    static std::vector<std::string> Listing(const TablePlayerManager& seats)
    {
        std::vector<std::string> out;
        for (const GameTablePlayerInfo& entry : seats.gameTablePlayers) {
            out.push_back(entry.playerName + "/" + std::to_string(entry.chips) + "/" +
                          std::to_string(static_cast<int>(entry.GetPlayerStatus())) + "/" +
                          std::to_string(entry.position));
        }
        return out;
    }

    TableTestWorld world;
};

} // namespace

// A whole line of records lands exactly as the same records added one at a time: the first entry of a
// record's exact name is updated, including entries whose name a record emptied and names that repeat.
TEST_F(TableSeatsLineTest, ALineLandsAsItsRecordsOneByOne)
{
    struct Case {
        const char* what;
        std::vector<std::string> before; // entries already seated, in order
        std::string records;
    };
    const std::vector<Case> cases = {
        {"new names", {}, "plN:Ann,ch:1$plN:Bob,ch:2$$plN:Cy,ch:3$"},
        {"a name twice in the line", {}, "plN:Ann,ch:1$plN:Bob,ch:2$plN:Ann,ch:3,ps:P"},
        {"names differing in case stay apart", {}, "plN:Ann,ch:1$plN:ann,ch:2$plN:ANN,ch:3$plN:ann,ch:4"},
        {"updates of seated players", {"plN:Bob,ch:5", "plN:Ann,ch:6"}, "plN:Ann,ch:7$plN:Dee,ch:8$plN:Bob,ch:9"},
        {"the list already holds a name twice", {"plN:Ann,ch:1", "plN:Bob,ch:2", "plN:Ann,ch:3"},
         "plN:Ann,ch:4$plN:Ann,ch:5"},
        {"a record that empties its seat's name", {"plN:Ann,ch:1", "plN:Bob,ch:2"},
         "plN:Ann,ch:3,ps:U$plN:Ann,ch:4$plN:,ch:5,ps:W$plN:Bob,ps:U$plN:,ch:6"},
        {"new records that are empty seats", {}, "plN:Ann,ps:U,ch:1$plN:Bob,ps:U,ch:2$plN:,ch:3$plN:,ch:4"},
        {"records without a name", {"ch:1"}, "ch:2$pos:3$plN:NA,ch:4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TablePlayerManager oneByOne;
        TablePlayerManager line;
        for (const std::string& entry : c.before) {
            oneByOne.gameTablePlayers.emplace_back(entry, oneByOne.GetTablePlayersCount());
            line.gameTablePlayers.emplace_back(entry, line.GetTablePlayersCount());
        }
        for (std::string_view record : WireGrammar::Split(c.records, '$')) {
            if (!record.empty()) {
                oneByOne.AddPlayerToTable(record).SetPlayerStatus(Status::Waiting);
            }
        }
        line.AddPlayersToTable(c.records, [](GameTablePlayerInfo& seat) { seat.SetPlayerStatus(Status::Waiting); });
        EXPECT_EQ(Listing(line), Listing(oneByOne));
    }
}

// The user's own record is known by the user's current name: after a name change the old name is just
// another player, and a record under the new name updates the user's table balance and seat index.
TEST_F(TableSeatsLineTest, TheUsersRecordFollowsTheCurrentName)
{
    world.Game().CurrentGameType(GameType::SixDice);
    FixtureTableResponse response;
    UserDetails& user = world.User();
    user.InChips(1);
    response.ProcessResponse("Seats#plN:Bob,ch:10$plN:Ann,ch:20,co:3$plN:Ann,ch:30,co:4");
    EXPECT_EQ(world.seats.GetTablePlayersCount(), 2);
    EXPECT_EQ(user.InChips(), 30);
    EXPECT_EQ(user.Coins(), 4);
    EXPECT_EQ(user.playerIndexInTableArray, 1);

    user.Name("Zed");
    response.ProcessResponse("Seats#plN:Ann,ch:40$plN:Cy,ch:50$plN:Zed,ch:60,co:5");
    EXPECT_EQ(user.InChips(), 60);
    EXPECT_EQ(user.Coins(), 5);
    EXPECT_EQ(user.playerIndexInTableArray, 3);
    EXPECT_EQ(Listing(world.seats),
              (std::vector<std::string>{"Bob/10/0/0", "Ann/40/0/0", "Cy/50/0/0", "Zed/60/0/0"}));

    // The name the store now holds is the one a fresh read of the store gives.
    EXPECT_EQ(eng::Prefs::Current()->GetString("name"), "Zed");
}

// A record that fails ends the line: the records before it stay, the ones after it are not applied.
TEST_F(TableSeatsLineTest, AFailingRecordEndsTheLine)
{
    world.Game().CurrentGameType(GameType::SixDice);
    TablePlayerManager seats;
    EXPECT_THROW(seats.AddPlayersToTable("plN:Bob,ch:1$plN:Ann,ch:2,usrCards:3^x$plN:Cy,ch:3"), WireGrammar::Error);
    EXPECT_EQ(Listing(seats), (std::vector<std::string>{"Bob/1/0/0"}));
}

// A line naming many players looks each one up in an index built once; each look-up must find the entry a
// walk over the list finds, with repeated names, names differing in case and empty seats in the list.
TEST_F(TableSeatsLineTest, IndexedLookupsFindWhatAWalkOverTheListFinds)
{
    TablePlayerManager seats;
    for (const char* entry : {"plN:Ann,ch:1,ps:U", "plN:Bob,ch:2", "plN:ann,ch:3", "plN:Ann,ch:4", "plN:,ch:5",
                              "plN:BOB,ch:6,ps:U", "plN:Cy,ch:7,ps:U", "plN:Dee,ch:8"}) {
        seats.gameTablePlayers.emplace_back(entry, seats.GetTablePlayersCount());
    }
    const SeatsByName ignoringCase(seats.gameTablePlayers, SeatsByName::Match::IgnoringCase);
    const SeatsByName exactOccupied(seats.gameTablePlayers, SeatsByName::Match::ExactAmongOccupied);
    for (const char* name : {"Ann", "ann", "ANN", "Bob", "bob", "BOB", "Cy", "cy", "Dee", "", "Eve", "An"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ignoringCase.Find(name), seats.GetTablePlayerInfo(name));
        GameTablePlayerInfo* walked = nullptr;
        for (GameTablePlayerInfo& seat : seats.gameTablePlayers) {
            if (seat.IsOccupied() && seat.playerName == name) {
                walked = &seat;
                break;
            }
        }
        EXPECT_EQ(exactOccupied.Find(name), walked);
    }
}

// Each seat takes the first entry of its exact name that no seat before it took, as the walk over the
// entries per seat did: repeated names pair up in order, and a seat whose entries are used up gets none.
TEST_F(TableSeatsLineTest, EntriesAreClaimedBySeatsInTheWalksOrder)
{
    const std::vector<std::string> seatNames = {"Ann", "Bob", "Ann", "ann", "Cy", "Ann", "Bob"};
    const std::vector<std::string> entryNames = {"Bob", "Ann", "ann", "Ann", "Dee", "Bob", "Bob", ""};
    std::vector<std::optional<std::size_t>> walked;
    std::vector<bool> used(entryNames.size(), false);
    for (const std::string& seat : seatNames) {
        walked.emplace_back();
        for (std::size_t i = 0; i < entryNames.size(); ++i) {
            if (!used[i] && entryNames[i] == seat) {
                used[i] = true;
                walked.back() = i;
                break;
            }
        }
    }
    UnclaimedEntries unclaimed;
    for (std::size_t i = 0; i < entryNames.size(); ++i) {
        unclaimed.Add(entryNames[i], i);
    }
    for (std::size_t s = 0; s < seatNames.size(); ++s) {
        EXPECT_EQ(unclaimed.Take(seatNames[s]), walked[s]) << "seat " << s << " " << seatNames[s];
    }
}
