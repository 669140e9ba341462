/*
 * Checks how a player record loads from and writes to the settings store, and what rebuilding the
 * models keeps. Tests usually change one record and then either read the store's keys directly or
 * build a second record, which sees only what was stored. The stored Facebook id decides which
 * keys hold the name, user code and avatar, so it has to be in place before a record is built or
 * be changed through its setter. The last tests use the record inside the shared model root.
 */
#include "core/GameModelFactory.h"
#include "core/UserDetails.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// A real settings file in a temporary folder, installed as the current store, and a fresh model root.
class UserDetailsTest : public testing::Test {
protected:
    // Declared first: the root is fresh before the store is installed and again after it is gone.
    struct FreshRoot {
        FreshRoot() { GameModelFactory::ResetInstance(); }
        ~FreshRoot() { GameModelFactory::ResetInstance(); }
    };

    FreshRoot fresh;
    TempDir dir;
    eng::Prefs prefs{dir / "prefs.db"};
    // Members are destroyed in reverse order: the store is uninstalled first, then destroyed, and
    // the folder that holds its file goes after it.
    eng::Prefs::Scope scope{prefs};
};

// Collects error lines while alive.
class ErrorLines {
public:
    // The listener keeps a pointer to this object, so the object must stay where it is until the
    // destructor removes the listener.
    ErrorLines()
        : id(eng::Log::AddListener([this](eng::Log::Level level, const std::string& line) {
              if (level == eng::Log::Level::Error) {
                  lines.push_back(line);
              }
          }))
    {
    }
    ~ErrorLines() { eng::Log::RemoveListener(id); }
    std::vector<std::string> lines;

private:
    // Declared after the list, so the list already exists when the listener is registered and can
    // receive a line at once.
    int id;
};

TEST_F(UserDetailsTest, FreshInstallReadsDefaults)
{
    // The argument fills most of the text fields of an empty store, but not all: the table id
    // starts as "0" and the game definition id as empty text.
    UserDetails user("NA");
    EXPECT_EQ(user.Name(), "NA");
    EXPECT_EQ(user.UserCode(), "NA");
    EXPECT_EQ(user.fbId, "NA");
    EXPECT_EQ(user.sessionId, "NA");
    EXPECT_EQ(user.loginAckSessionId, "NA");
    EXPECT_EQ(user.gameId, "NA");
    EXPECT_EQ(user.tableId, "0");
    EXPECT_EQ(user.gameDefId, "");
    EXPECT_EQ(user.chips, 0);
    EXPECT_EQ(user.currentLevel, 1);
    EXPECT_EQ(user.sixDiceWinningDetailsIndex, -1);
    // "NA" has 2 characters, which is not longer than 2, so a new player uses the guest keys.
    EXPECT_FALSE(user.UsesFacebookKeys());
}

// The stored Facebook id picks the key set: longer than 2 characters means the Facebook keys, even at
// 3 characters, where sign-in still treats the player as a guest.
TEST_F(UserDetailsTest, StoredFacebookIdSelectsKeySet)
{
    struct Case {
        std::string storedFbId;
        bool facebook;
    };
    const std::vector<Case> cases = {
        {"", false}, {"NA", false}, {"12", false}, {"123", true}, {"10203040506070", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("FbId \"" + c.storedFbId + "\"");
        // Clears what the previous case wrote, otherwise the checks for untouched keys would find
        // its values. The id is stored before the record is built because the constructor reads
        // it.
        prefs.DeleteAll();
        prefs.SetString("FbId", c.storedFbId);
        UserDetails user("NA");
        EXPECT_EQ(user.UsesFacebookKeys(), c.facebook);

        // Called with an argument these methods set the value and write it to the store at once;
        // without one they read it.
        user.Name("Ann");
        user.UserCode("U-7");
        user.AvatarID(7);
        const char* nameKey = c.facebook ? "FBname" : "name";
        const char* codeKey = c.facebook ? "FBuserCode" : "userCode";
        const char* avatarKey = c.facebook ? "FBAvatarId" : "avatarId";
        EXPECT_EQ(prefs.GetString(nameKey), "Ann");
        EXPECT_EQ(prefs.GetString(codeKey), "U-7");
        EXPECT_EQ(prefs.GetInt(avatarKey), 7);
        EXPECT_EQ(user.Name(), "Ann");
        EXPECT_EQ(user.UserCode(), "U-7");
        EXPECT_EQ(user.AvatarID(), 7);
        // Setting the avatar also updates the separate image id.
        EXPECT_EQ(user.imageId, 7);
        // The other key set is untouched, except the guest name the constructor writes back.
        EXPECT_FALSE(prefs.HasKey(c.facebook ? "userCode" : "FBuserCode"));
        EXPECT_FALSE(prefs.HasKey(c.facebook ? "avatarId" : "FBAvatarId"));
        // The guest code is readable whatever the key set.
        EXPECT_EQ(user.GetGuestUserCode(), c.facebook ? "NA" : "U-7");
    }
}

// The guest name stays under its own key while the Facebook name is in use. Going back to a short
// id makes the record read the guest keys again, so both names survive a login and logout.
TEST_F(UserDetailsTest, SwitchingFacebookIdSwitchesKeySetWithoutLosingEither)
{
    UserDetails user("NA");
    user.Name("Guest Ann");
    user.SetFBID("10203040506070");
    user.Name("Ann Facebook");
    EXPECT_EQ(prefs.GetString("FbId"), "10203040506070");
    EXPECT_EQ(user.Name(), "Ann Facebook");
    user.SetFBID("NA"); // logout
    EXPECT_EQ(user.Name(), "Guest Ann");
}

// For 5 pictures the draw covers 1 to 4, so 4 different values must turn up; for 2, 1 or 0
// pictures only the value 1 may.
TEST_F(UserDetailsTest, RandomAvatarIsPickedOnceAndStored)
{
    struct Case {
        int avatarCount;
        int lowest;
        int highest;
    };
    // The last picture is never drawn; fewer than 2 pictures always give 1.
    const std::vector<Case> cases = {{5, 1, 4}, {2, 1, 1}, {1, 1, 1}, {0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.avatarCount);
        std::set<int> seen;
        // Each round is a new install. If 4 avatars are equally likely, 40 rounds miss one of them
        // about once in 25,000 runs.
        for (int round = 0; round < 40; ++round) {
            prefs.DeleteAll();
            // The picture count is set before the record is built, so it is known whenever the
            // draw takes place.
            GameModelFactory::Instance().gameData.playerAvatarsLength = c.avatarCount;
            UserDetails user("NA");
            const int avatar = user.AvatarID();
            EXPECT_GE(avatar, c.lowest);
            EXPECT_LE(avatar, c.highest);
            EXPECT_EQ(prefs.GetInt("avatarId"), avatar);
            // A second read must return the stored avatar, not draw another.
            EXPECT_EQ(user.AvatarID(), avatar);
            seen.insert(avatar);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.highest - c.lowest + 1) << "every allowed avatar drawn";
    }
}

// With the Facebook keys in use a missing avatar reads as 0, and reading it writes neither the
// Facebook key nor the guest key.
TEST_F(UserDetailsTest, FacebookAvatarIsNotDrawn)
{
    prefs.SetString("FbId", "10203040506070");
    UserDetails user("NA");
    EXPECT_EQ(user.AvatarID(), 0);
    EXPECT_FALSE(prefs.HasKey("FBAvatarId"));
    EXPECT_FALSE(prefs.HasKey("avatarId"));
}

TEST_F(UserDetailsTest, NegativeBalancesAreStoredAsZero)
{
    ErrorLines errors;
    UserDetails user("NA");
    user.Chips(1000);
    // A negative amount does not leave the old 1000 in place: the balance becomes 0, and one error
    // line names the refused value.
    user.Chips(-5);
    user.InChips(-1);
    EXPECT_EQ(user.Chips(), 0);
    EXPECT_EQ(user.InChips(), 0);
    ASSERT_EQ(errors.lines.size(), 2u);
    EXPECT_EQ(errors.lines[0], "Trying to Set negative value Chips: -5");
    EXPECT_EQ(errors.lines[1], "Trying to Set negative value InChips: -1");
}

TEST_F(UserDetailsTest, StoredBalancesKeep64BitsAndRefuseNegatives)
{
    {
        UserDetails user("NA");
        // Both amounts are above 2,147,483,647, the largest signed 32-bit value, so a narrower
        // step anywhere on the way would change them. The fields are assigned directly and reach
        // the store only through StoreBalances.
        user.chips = 5'000'000'000;
        user.coins = 3'000'000'000;
        user.StoreBalances();
    }
    EXPECT_EQ(UserDetails("NA").chips, 5'000'000'000);
    EXPECT_EQ(UserDetails("NA").coins, 3'000'000'000);

    prefs.SetInt("chips", 123456); // written by an older 32-bit store
    EXPECT_EQ(UserDetails("NA").chips, 123456);

    ErrorLines errors;
    // Written past the record's own check, so this shows that loading also turns a negative
    // balance into 0 and reports it once.
    prefs.SetInt64("chips", -40);
    EXPECT_EQ(UserDetails("NA").chips, 0);
    EXPECT_EQ(errors.lines.size(), 1u);
}

// No Facebook id is set here, so these values are stored and read back even for a player on the
// guest keys.
TEST_F(UserDetailsTest, FacebookSettersStoreTheirKeys)
{
    UserDetails user("NA");
    user.SetFBEmail("a@b.c");
    user.SetFBImageURL("pic");
    user.SetFBFirstName("Ann");
    user.SetFBLastName("Lee");
    user.SetFBHometown("Town");
    user.SetFBDOB("01/02/2000");
    user.SetFBGender("male");
    user.SetGuestId("g-1");
    // The gender is shortened as it is set, and the short form is what the store holds.
    EXPECT_EQ(user.gender, "m");

    UserDetails reread("NA");
    EXPECT_EQ(reread.email, "a@b.c");
    EXPECT_EQ(reread.fbImageUrl, "pic");
    EXPECT_EQ(reread.firstName, "Ann");
    EXPECT_EQ(reread.lastname, "Lee");
    EXPECT_EQ(reread.homeTown, "Town");
    EXPECT_EQ(reread.dateOfBirth, "01/02/2000");
    EXPECT_EQ(reread.gender, "m");
    EXPECT_EQ(reread.guestId, "g-1");
}

// After a reset the game id is "0", unlike the "NA" of a new record, so code that tests for "no
// game" has to expect both. The winning index goes back to -1, since 0 could be a real position.
TEST_F(UserDetailsTest, ResetGameDataUsesZeroIds)
{
    UserDetails user("NA");
    user.roundNumber = 4;
    user.sixDiceWinningDetailsIndex = 2;
    user.tableId = "77";
    user.ResetGameData();
    EXPECT_EQ(user.gameId, "0");
    EXPECT_EQ(user.tableId, "0");
    EXPECT_EQ(user.roundNumber, 0);
    EXPECT_EQ(user.sixDiceWinningDetailsIndex, -1);
}

TEST_F(UserDetailsTest, OfflineUserData)
{
    UserDetails& user = GameModelFactory::Instance().userDetails;
    std::vector<std::string> tableLines;
    // Stands in for the table's line interpreter and records what it is sent.
    GameModelFactory::Instance().interpretTableLine = [&](const std::string& line) { tableLines.push_back(line); };

    // The record has no name or chips yet, so it gets the guest name and the starting 500000.
    user.SetOfflineUserData(false);
    EXPECT_EQ(user.Name(), "Guest");
    EXPECT_EQ(user.chips, 500000);

    user.Name("Ann");
    user.chips = 600000;
    // 600000 chips need no reload, so name and balance stay and the table is sent nothing.
    user.SetOfflineUserData(true);
    EXPECT_EQ(user.Name(), "Ann");
    EXPECT_EQ(user.chips, 600000);
    EXPECT_TRUE(tableLines.empty());

    // Outside the lobby and Slots scenes the reload goes to the table's interpreter, which sets the table
    // chips knowing what lies on the table.
    user.chips = 100;
    user.inChips = 700;
    user.SetOfflineUserData(true);
    // The chips on the table are not touched by the call itself; only the reload line goes out.
    EXPECT_EQ(user.inChips, 700);
    EXPECT_EQ(tableLines, std::vector<std::string>{"ReloadChips#500000"});
}

// Each launch-scene load rebuilds the models: the stored profile is read again, the session is forgotten.
TEST_F(UserDetailsTest, ReloadStartsFromFreshModels)
{
    GameModelFactory& root = GameModelFactory::Instance();
    UserDetails& user = root.userDetails;
    user.sessionId = "s-1";
    user.loginAckSessionId = "s-2";
    user.SetFBID("10203040506070");
    user.Name("Ann");
    user.chips = 900;
    user.StoreBalances();
    // Changed in memory after storing, so reading 900 later proves that the balance came from the
    // store and not from the old record.
    user.chips = 1234;
    root.gameData.gameBetData[GameManager::GameType::SixDice].push_back(
        GameBetData("DicePoker", "4526", "10.0.0.2", "GID:1,ante:10,PL:5,MAX_BT:10,maxRounds:0,LVL:1"));
    root.serverModel.LobbyIP = "10.1.2.3";

    // Rebuilds the models in place: references taken before the call stay usable, but their
    // contents are new. The bet list is emptied, while the lobby address set above is kept.
    root.Init();

    EXPECT_EQ(&root.userDetails, &user) << "the record keeps its address";
    EXPECT_EQ(user.sessionId, "NA");
    EXPECT_EQ(user.loginAckSessionId, "NA");
    EXPECT_EQ(user.fbId, "10203040506070");
    EXPECT_EQ(user.Name(), "Ann");
    EXPECT_EQ(user.chips, 900);
    EXPECT_TRUE(root.gameData.gameBetData.empty());
    EXPECT_EQ(root.serverModel.LobbyIP, "10.1.2.3");
    EXPECT_EQ(root.serverModel.maxTryCountToDisconnect, 5);
}

} // namespace
