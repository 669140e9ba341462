// The casino binary started on a settings file it cannot use, on a data folder it cannot write, and with a
// command line it cannot follow: it never aborts. A bad file is set aside and the game starts; what the
// player must mend is one line on standard error and status 2.
#include "support/ProcessRun.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include "engine/platform/Prefs.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <random>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace {

// Builds a short headless run: three frames, no network, its data in the given folder. The extra
// arguments go last, so a case may give an option such as --fixed-step again after the one set
// here.
std::vector<std::string> Command(const std::filesystem::path& dataDir, const std::vector<std::string>& extra = {})
{
    std::vector<std::string> arguments = {testpaths::CasinoBinary(), "--headless", "--fixed-step", "0.02", "--frames",
                                          "3", "--set", "network=off", "--data-dir", dataDir.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

// Reads the whole file byte for byte. A file that cannot be opened gives an empty string and no
// exception, so a missing file shows up as a failed comparison in the caller.
std::string Contents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the SQL on the database, which SQLite creates if it is not there. The function returns void
// because ASSERT_EQ needs that; a failed assertion leaves this helper only, and the calling test
// goes on.
void Execute(const std::filesystem::path& database, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A settings store of this game with enough pages that cutting it in half loses some.
void WriteStore(const std::filesystem::path& database, int launches)
{
    // The store is local, so it is destroyed before the caller cuts, blocks or reopens the file.
    // The filler comes to 200 values of 1,000 characters, about 200,000 bytes.
    eng::Prefs prefs(database);
    prefs.SetInt("AppLaunchCount", launches);
    for (int i = 0; i < 200; ++i) {
        prefs.SetString("filler" + std::to_string(i), std::string(1000, static_cast<char>('a' + i % 26)));
    }
}

// One way to spoil the settings file. The lambdas in the table capture nothing, which lets them
// convert to the plain function pointer; a case that captured a variable would not compile.
struct BadFile {
    const char* name;
    // Puts the unusable thing at the database's place.
    void (*make)(const std::filesystem::path& database);
    // The name it is set aside under, after the database's.
    const char* setAsideAs;
};

// The suffix depends on what is found: ".damaged" for a file whose bytes do not hold up as a
// database, ".foreign" for a sound database with another layout or for something that is no
// regular file.
const BadFile kBadFiles[] = {
    {"random bytes",
     [](const std::filesystem::path& database) {
         // The fixed seed gives the same 8,192 bytes in each run, so a failure can be repeated.
         std::mt19937 random(34);
         std::string bytes;
         for (int i = 0; i < 8192; ++i) {
             bytes += static_cast<char>(random() & 0xff);
         }
         std::ofstream(database, std::ios::binary) << bytes;
     },
     ".damaged"},
    {"a truncated database",
     [](const std::filesystem::path& database) {
         WriteStore(database, 4);
         // The front half stays, so the file still begins like a real store and the loss lies
         // further in.
         std::filesystem::resize_file(database, std::filesystem::file_size(database) / 2);
     },
     ".damaged"},
    {"a prefs table with other columns",
     [](const std::filesystem::path& database) {
         Execute(database, "CREATE TABLE prefs (name TEXT, data BLOB); INSERT INTO prefs VALUES ('a', x'00')");
     },
     ".foreign"},
    {"another program's database",
     [](const std::filesystem::path& database) { Execute(database, "CREATE TABLE songs (title TEXT)"); },
     ".foreign"},
    {"a folder",
     [](const std::filesystem::path& database) { std::filesystem::create_directories(database / "inside"); },
     ".foreign"},
    {"a link to nothing",
     [](const std::filesystem::path& database) {
         // The folder "gone" does not exist either, so opening the database through the link
         // cannot create its target.
         std::filesystem::create_symlink(database.parent_path() / "gone" / "prefs.sqlite", database);
     },
     ".foreign"},
    {"a prefs table with our columns but no primary key",
     [](const std::filesystem::path& database) {
         // The column names alone would pass for the game's own. Without a primary key SQLite
         // accepts two rows with the same key, so a setting would no longer have one value.
         Execute(database, "CREATE TABLE prefs (key TEXT, type INTEGER, value); INSERT INTO prefs VALUES ('a', 1, 2)");
     },
     ".foreign"},
};

// Each case starts in a fresh folder: spoil the file, note its bytes, run the game once, then
// check the message, the file set aside and the new store.
TEST(StartUpRefusals, AnUnusableSettingsFileIsSetAsideAndTheGameStartsWithDefaults)
{
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        TempDir dir;
        const std::filesystem::path data = dir / "data";
        const std::filesystem::path database = data / "prefs.sqlite";
        std::filesystem::create_directories(data);
        bad.make(database);
        // is_regular_file follows links, so it is false for the folder and for the link to
        // nothing; those two have no bytes to compare later.
        const bool isFile = std::filesystem::is_regular_file(database);
        const std::string original = isFile ? Contents(database) : "";

        const ProcessRun run = ProcessRun::Run(Command(data));
        // A hung run has no result worth checking, so the test stops here.
        ASSERT_FALSE(run.hung);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(run.err, "");
        const std::vector<std::string> lines = ProcessRun::Lines(run.out);
        ASSERT_FALSE(lines.empty());
        const std::filesystem::path aside = database.string() + bad.setAsideAs;
        // The notice has to be the first line printed, ahead of the rest of the log.
        EXPECT_NE(lines[0].find("Prefs: "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("; moved it to " + aside.string() + " and started with default settings"),
                  std::string::npos)
            << lines[0];
        // Counts the lines that hold "Prefs:"; a second one would mean that the new store gave
        // trouble as well.
        int prefsLines = 0;
        for (const std::string& line : lines) {
            prefsLines += line.find("Prefs:") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(prefsLines, 1) << run.out;
        // symlink_status looks at the link itself. A plain exists would follow the moved link to
        // its missing target and report false.
        ASSERT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(aside)));
        if (isFile) {
            // Comparing inside EXPECT_TRUE keeps thousands of raw bytes out of the failure
            // message.
            EXPECT_TRUE(Contents(aside) == original) << "the set-aside file is kept as it was";
        }
        // The truncated store held a count of 4, so a 1 here also shows that nothing was carried
        // over from it.
        eng::Prefs fresh(database);
        EXPECT_EQ(fresh.GetInt("AppLaunchCount"), 1) << "a fresh store counted the first launch";
    }
}

TEST(StartUpRefusals, ASecondBadFileIsSetAsideBesideTheFirst)
{
    TempDir dir;
    const std::filesystem::path data = dir / "data";
    std::filesystem::create_directories(data);
    for (int run = 0; run < 2; ++run) {
        // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
        // before the game starts. In the second pass this overwrites the store that the first
        // start made.
        std::ofstream(data / "prefs.sqlite", std::ios::binary) << "not a database, run " << run << std::string(600, 'x');
        const ProcessRun started = ProcessRun::Run(Command(data));
        EXPECT_EQ(started.status, 0) << started.out << started.err;
    }
    // The run number in each file shows that the first one kept its name and its content, and that
    // the second took the suffix ".2" and did not replace it.
    EXPECT_NE(Contents(data / "prefs.sqlite.damaged").find("run 0"), std::string::npos);
    EXPECT_NE(Contents(data / "prefs.sqlite.damaged.2").find("run 1"), std::string::npos);
}

// A journal file of the store that is no file is set aside by itself: the store keeps its settings.
TEST(StartUpRefusals, AJournalThatIsNoFileIsSetAsideAndTheSettingsAreKept)
{
    // SQLite keeps its write-ahead log and the shared-memory index of that log beside the database
    // under these two suffixes.
    for (const char* journal : {"-wal", "-shm"}) {
        for (const bool folder : {true, false}) {
            SCOPED_TRACE(std::string(journal) + (folder ? " as a folder" : " as a link to nothing"));
            TempDir dir;
            const std::filesystem::path data = dir / "data";
            const std::filesystem::path database = data / "prefs.sqlite";
            // The count of 7 is what the check for 8 at the end builds on. WriteStore comes before
            // the journal is blocked, as it has to open the store itself.
            WriteStore(database, 7);
            const std::filesystem::path bad = database.string() + journal;
            if (folder) {
                // The inner folder keeps the blocking folder from being empty, so a plain remove
                // of an empty directory could not clear it away.
                std::filesystem::create_directories(bad / "inside");
            } else {
                std::filesystem::create_symlink(data / "gone" / "journal", bad);
            }

            const ProcessRun run = ProcessRun::Run(Command(data));
            ASSERT_FALSE(run.hung);
            EXPECT_EQ(run.status, 0) << run.out << run.err;
            EXPECT_EQ(run.err, "");
            const std::filesystem::path aside = bad.string() + ".foreign";
            EXPECT_NE(run.out.find("Prefs: the settings journal " + bad.string() + " is not a file; moved it to " +
                                   aside.string()),
                      std::string::npos)
                << run.out;
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(aside)));
            // 7 from WriteStore plus this launch gives 8; a store started afresh would say 1.
            EXPECT_EQ(eng::Prefs(database).GetInt("AppLaunchCount"), 8) << "the store kept its settings";
        }
    }
}

// A folder in the place of the device identifier is set aside, so the identifier made then is kept.
TEST(StartUpRefusals, AFolderInPlaceOfTheDeviceIdentifierIsSetAsideAndTheNewOneKept)
{
    TempDir dir;
    const std::filesystem::path data = dir / "data";
    // The folder has content, so the check after the first run can tell a move from a delete
    // followed by a new folder.
    std::filesystem::create_directories(data / "device-id" / "inside");
    const ProcessRun first = ProcessRun::Run(Command(data));
    EXPECT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_NE(first.out.find("Device: " + (data / "device-id").string() + " is not a file; moved it to " +
                             (data / "device-id.foreign").string()),
              std::string::npos)
        << first.out;
    ASSERT_TRUE(std::filesystem::is_regular_file(data / "device-id"));
    EXPECT_TRUE(std::filesystem::is_directory(data / "device-id.foreign" / "inside"));
    // Taken between the two runs: the second start has to read this file and leave it unchanged.
    const std::string identifier = Contents(data / "device-id");
    const ProcessRun second = ProcessRun::Run(Command(data));
    EXPECT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_EQ(Contents(data / "device-id"), identifier) << "each start made a new device";
}

// What an unwritable folder prints: one line on standard error that names the folder, and nothing logged.
void ExpectFolderRefused(const ProcessRun& run, const std::filesystem::path& data)
{
    // The assertions here end this helper, not the test that called it; checks placed after the
    // call still run.
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    const std::vector<std::string> lines = ProcessRun::Lines(run.err);
    // Guards the access to lines[0] below as well as the promise of a single line.
    ASSERT_EQ(lines.size(), 1u) << run.err;
    // Only the start of the line is compared. The reason after the colon is left open, since a
    // full disk and a read-only folder share this helper.
    EXPECT_EQ(lines[0].rfind("cannot write the data folder " + data.string() + ": ", 0), 0u) << lines[0];
    EXPECT_EQ(run.out, "");
}

TEST(StartUpRefusals, AFullDiskAtStartIsOneLineAndStatusTwo)
{
    // Both starts matter: with an empty folder the store has to be created, with an existing one
    // it has to be opened and written.
    for (const bool withStore : {false, true}) {
        SCOPED_TRACE(withStore ? "an existing store" : "an empty folder");
        TempDir dir;
        const std::filesystem::path data = dir / "data";
        std::filesystem::create_directories(data);
        if (withStore) {
            WriteStore(data / "prefs.sqlite", 5);
        }
        ProcessRun::Options full;
        // The limit of zero plays the full disk for the child. It is passed with this one run, so
        // the test can still open the store afterwards.
        full.fileSizeLimit = 0;
        ExpectFolderRefused(ProcessRun::Run(Command(data), full), data);
        if (withStore) {
            // Still 5 and not 6: a refused start does not count as a launch.
            EXPECT_EQ(eng::Prefs(data / "prefs.sqlite").GetInt("AppLaunchCount"), 5) << "the store is left as it was";
            // A failed write must not be mistaken for a damaged store, or the player's settings
            // would be moved away because the disk is full.
            EXPECT_FALSE(std::filesystem::exists(data / "prefs.sqlite.damaged"));
        }
    }
}

// Root writes through permission bits, so a read-only folder is made with a read-only bind mount in a mount
// namespace of the child's own; without the right to mount, the folder's permission bits do it.
TEST(StartUpRefusals, AReadOnlyDataFolderIsOneLineAndStatusTwo)
{
    TempDir dir;
    const std::filesystem::path data = dir / "data";
    WriteStore(data / "prefs.sqlite", 6);
    ProcessRun::Options readOnly;
    const std::string folder = data.string();
    // The effective user decides, because that is what the permission checks of the file system go
    // by.
    if (::geteuid() == 0) {
        readOnly.beforeStart = [&folder] {
            // The order matters. The new namespace comes first; making the mounts private keeps
            // the later ones from spreading back to the machine. The folder is then bound onto
            // itself to become a mount point, and only the remount makes it read-only, since Linux
            // ignores the read-only flag on the first bind call. The first step that fails ends
            // the chain with false.
            return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                   ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        };
    } else {
        // Read and execute let the game enter the folder and open the store, but not create or
        // rename a file in it.
        std::filesystem::permissions(data, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    const ProcessRun run = ProcessRun::Run(Command(data), readOnly);
    // Comes before the skip and the checks, so that on each path out of the test the folder can be
    // read and deleted again.
    std::filesystem::permissions(data, std::filesystem::perms::owner_all);
    // Has to come before ExpectFolderRefused, which would report this status as a failure.
    if (run.status == ProcessRun::SkipStatus) {
        GTEST_SKIP() << "this machine lets no test make a read-only folder";
    }
    ExpectFolderRefused(run, data);
    // The count is unchanged from WriteStore, so the refused start altered nothing in the store.
    EXPECT_EQ(eng::Prefs(data / "prefs.sqlite").GetInt("AppLaunchCount"), 6);
}

// A command line to refuse. The text is searched for within the line, so a case can give just the
// part that matters to it.
struct BadCommandLine {
    std::vector<std::string> arguments;
    // What the one line on standard error must hold.
    const char* says;
};

TEST(StartUpRefusals, ABadCommandLineIsOneLineOnStandardErrorAndStatusTwo)
{
    // A value is quoted as typed: "web.host= " has a blank for its value, hence the two spaces
    // before "is not valid". The step 0.00009 lies just under the lowest one allowed, 0.0001.
    const BadCommandLine cases[] = {
        {{"--set", "developer.tools=maybe"}, "developer.tools=maybe is not valid; expected on or off"},
        {{"--set", "network=sometimes"}, "network=sometimes is not valid; expected on or off"},
        {{"--set", "netwrok=off"}, "--set netwrok: no such setting; the closest known: network"},
        {{"--set", "lobby.hots=1.2.3.4"}, "--set lobby.hots: no such setting; the closest known: lobby.host"},
        {{"--set", "store.prise=1.00"}, "the closest known: store.price"},
        {{"--scene", "NoSuchScene"}, "no scene NoSuchScene"},
        {{"--set", "lobby.host="}, "lobby.host= is not valid; expected a host name or address"},
        {{"--set", "lobby.host= "}, "expected a host name or address"},
        {{"--set", "lobby.host=\t  "}, "expected a host name or address"},
        {{"--set", "lobby.host=a b"}, "lobby.host=a b is not valid; expected a host name or address"},
        {{"--set", "lobby.host=127.0.0.1:99"}, "lobby.host=127.0.0.1:99 is not valid; expected a host name or address"},
        {{"--set", "web.host= "}, "web.host=  is not valid; expected a host name or address, with a port if need be"},
        {{"--set", "store.host=shop example"}, "store.host=shop example is not valid"},
        {{"--set", "web.host=x:abc"}, "web.host=x:abc is not valid; expected a host name or address, with a port if need be"},
        {{"--set", "web.host=x:99999"}, "web.host=x:99999 is not valid; expected a host name or address, with a port if need be"},
        {{"--set", "lobby.host=-x"}, "lobby.host=-x is not valid; expected a host name or address"},
        {{"--set", "lobby.host=256.1.1.1"}, "lobby.host=256.1.1.1 is not valid; expected a host name or address"},
        {{"--set", "lobby.host=x..y"}, "lobby.host=x..y is not valid; expected a host name or address"},
        // A step this small never reaches a time limit.
        {{"--fixed-step", "1e-300", "--seconds", "1"}, "--fixed-step needs a number of seconds from 0.0001"},
        {{"--fixed-step", "0.00009"}, "--fixed-step needs a number of seconds from 0.0001"},
        {{"--set", "store.result=bogus"}, "store.result=bogus is not valid"},
        {{"--set", "video.result=bogus"}, "video.result=bogus is not valid"},
        {{"--set", "facebook.init=bogus"}, "facebook.init=bogus is not valid"},
        {{"--set", "share.result=bogus"}, "share.result=bogus is not valid"},
        {{"--set", "store.price=cheap"}, "store.price=cheap is not valid"},
        {{"--set", "analytics.ready=maybe"}, "analytics.ready=maybe is not valid"},
    };
    for (const BadCommandLine& bad : cases) {
        SCOPED_TRACE(bad.arguments.back());
        TempDir dir;
        // The data folder is not created beforehand, which is what gives the last check in this
        // loop its meaning: the arguments have to be refused before the folder is made.
        const ProcessRun run = ProcessRun::Run(Command(dir / "data", bad.arguments));
        ASSERT_FALSE(run.hung);
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        const std::vector<std::string> lines = ProcessRun::Lines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find(bad.says), std::string::npos) << lines[0];
        // Nothing on standard output: the refusal comes before the first log line.
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "a refused run leaves no data folder";
    }

    TempDir dir;
    const ProcessRun accepted = ProcessRun::Run(
        Command(dir / "data", {"--set", "developer.tools=off", "--set", "store.result=success", "--scene", "GameLaunch",
                               "--set", "lobby.host= 127.0.0.1 ", "--fixed-step", "0.0001", "--frames", "3"}));
    EXPECT_EQ(accepted.status, 0) << accepted.out << accepted.err;
    EXPECT_EQ(accepted.err, "");
}

} // namespace
