/*
 * Tests the settings store against a real database file in a temporary folder. Values are written
 * through one Prefs and usually read back through another opened on the same file, which separates
 * what the session remembers from what was actually saved. Further tests cover batches, a file
 * that refuses writes, and a child process killed while writing. The kill tests share helpers that
 * make recognisable values and report the last step the child acknowledged, the least that must
 * still be in the file.
 */
#include "engine/platform/Prefs.h"

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using eng::Prefs;

class PrefsTest : public testing::Test {
protected:
    // Must stay ahead of file, whose initialiser uses it: members are initialised in the order
    // they are declared.
    TempDir dir;
    std::filesystem::path file = dir / "prefs.db";
};

unsigned Mode(const std::filesystem::path& path)
{
    struct stat st {};
    // A failed stat is recorded as a test failure and the zeroed struct then yields mode 0.
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

TEST_F(PrefsTest, ValuesSurviveReopeningAndAreSeenByASecondConnection)
{
    const std::string awkwardKey = "'; DROP TABLE prefs; --";
    // The explicit length keeps the bytes after the embedded zero, where construction from a plain
    // C string would stop.
    const std::string binaryValue("a\0b\"c'\xC3\xA9", 7);
    {
        Prefs prefs(file);
        prefs.SetInt("AppLaunchCount", 3);
        prefs.SetInt64("chips", 9'000'000'000LL);
        prefs.SetFloat("Music", 0.25f);
        prefs.SetString("Name", "Guest 42");
        prefs.SetString(awkwardKey, binaryValue);
        prefs.SetString("", "");
        prefs.SetInt("AppLaunchCount", 4);

        // Opened while the first store is still open, so the values must be visible without
        // waiting for it to close.
        Prefs second(file);
        EXPECT_EQ(second.GetInt("AppLaunchCount"), 4);
        EXPECT_EQ(second.GetString("Name"), "Guest 42");
    }
    Prefs reopened(file);
    EXPECT_EQ(reopened.GetInt("AppLaunchCount"), 4);
    EXPECT_EQ(reopened.GetInt64("chips"), 9'000'000'000LL);
    EXPECT_EQ(reopened.GetFloat("Music"), 0.25f);
    EXPECT_EQ(reopened.GetString("Name"), "Guest 42");
    EXPECT_EQ(reopened.GetString(awkwardKey), binaryValue);
    EXPECT_TRUE(reopened.HasKey(""));
    EXPECT_EQ(reopened.GetString("", "default"), "");
    EXPECT_FALSE(reopened.HasKey("missing"));
    EXPECT_EQ(reopened.GetString("missing", "NA"), "NA");
}

// Reads after the first come from memory: after every change, each getter of the open store must give
// what a store opened afresh on the file gives.
TEST_F(PrefsTest, ReadsFromMemoryAgreeWithTheFileAfterEveryChange)
{
    Prefs prefs(file);
    const std::vector<std::string> keys = {"name", "chips", "Music", "gone"};
    // The order matters: a value is overwritten with its own type, then with another, then
    // deleted. "gone" is deleted before it was ever set, and is set only after DeleteAll, so a
    // remembered absence has to give way to a new value.
    const std::vector<std::function<void()>> changes = {
        [&] { prefs.SetString("name", "Ann"); },
        [&] { prefs.SetString("name", "Bob"); },
        [&] { prefs.SetInt64("chips", 9'000'000'000LL); },
        [&] { prefs.SetInt("chips", 7); },
        [&] { prefs.SetFloat("Music", 0.5f); },
        [&] { prefs.SetString("Music", "loud"); },
        [&] { prefs.DeleteKey("name"); },
        [&] { prefs.DeleteKey("gone"); },
        [&] { prefs.SetString("name", "Cy"); },
        [&] { prefs.DeleteAll(); },
        [&] { prefs.SetInt("gone", 1); },
    };
    // Every getter is asked for every key, so reads of the wrong type are compared as well. Once
    // chips is 7 its line is "chips has:1 int:7 float:-1.000000 string:-".
    const auto readAll = [&keys](const Prefs& store) {
        std::vector<std::string> out;
        for (const std::string& key : keys) {
            out.push_back(key + " has:" + std::to_string(store.HasKey(key)) + " int:" +
                          std::to_string(store.GetInt64(key, -1)) + " float:" + std::to_string(store.GetFloat(key, -1)) +
                          " string:" + store.GetString(key, "-"));
        }
        return out;
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE("after change " + std::to_string(i));
        readAll(prefs); // every key is in memory before the change
        changes[i]();
        // The temporary store has no earlier reads to answer from, so its answers come from the
        // file.
        EXPECT_EQ(readAll(prefs), readAll(Prefs(file)));
    }
}

TEST_F(PrefsTest, AReadOfAnotherTypeReturnsTheDefault)
{
    Prefs prefs(file);
    prefs.SetInt("int", 7);
    prefs.SetFloat("float", 7.0f);
    prefs.SetString("string", "7");

    // The defaults differ from anything a conversion of 7 could give, so a silent conversion would
    // show up here.
    EXPECT_EQ(prefs.GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(prefs.GetString("int", "d"), "d");
    EXPECT_EQ(prefs.GetInt("float", -1), -1);
    EXPECT_EQ(prefs.GetInt64("float", -1), -1);
    EXPECT_EQ(prefs.GetString("float", "d"), "d");
    EXPECT_EQ(prefs.GetInt("string", -1), -1);
    EXPECT_EQ(prefs.GetInt64("string", -1), -1);
    EXPECT_EQ(prefs.GetFloat("string", -1.0f), -1.0f);

    // A set of another type replaces the value and its type.
    prefs.SetString("int", "now text");
    EXPECT_EQ(prefs.GetInt("int", -1), -1);
    EXPECT_EQ(prefs.GetString("int"), "now text");
}

TEST_F(PrefsTest, ThirtyTwoAndSixtyFourBitIntegersShareStorage)
{
    struct Case {
        std::int64_t stored;
        bool fitsInInt;
    };
    // The limits are widened to 64 bits before 1 is added or taken away, so 2147483648 is reached
    // without overflowing int. GetInt must answer such a value with the default 99, not with its
    // low 32 bits.
    const Case cases[] = {
        {0, true},
        {-5, true},
        {std::numeric_limits<int>::max(), true},
        {std::numeric_limits<int>::min(), true},
        {std::int64_t{std::numeric_limits<int>::max()} + 1, false},
        {std::int64_t{std::numeric_limits<int>::min()} - 1, false},
        {std::numeric_limits<std::int64_t>::max(), false},
    };
    Prefs prefs(file);
    for (const Case& c : cases) {
        prefs.SetInt64("v", c.stored);
        EXPECT_EQ(prefs.GetInt64("v", 99), c.stored);
        EXPECT_EQ(prefs.GetInt("v", 99), c.fitsInInt ? static_cast<int>(c.stored) : 99) << c.stored;
    }
    prefs.SetInt("small", -12);
    EXPECT_EQ(prefs.GetInt64("small"), -12);
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllLastAcrossReopening)
{
    {
        Prefs prefs(file);
        prefs.SetInt("a", 1);
        prefs.SetString("b", "x");
        prefs.SetFloat("c", 2.0f);
        prefs.DeleteKey("a");
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_TRUE(prefs.HasKey("b"));
        prefs.DeleteAll();
        EXPECT_FALSE(prefs.HasKey("b"));
        EXPECT_FALSE(prefs.HasKey("c"));
        // Written after DeleteAll to show that clearing leaves the store usable and does not
        // swallow later writes.
        prefs.SetInt("after", 5);
    }
    Prefs reopened(file);
    EXPECT_FALSE(reopened.HasKey("b"));
    EXPECT_EQ(reopened.GetString("b", "gone"), "gone");
    EXPECT_EQ(reopened.GetInt("after"), 5);
}

TEST_F(PrefsTest, DatabaseFilesAreReadableByTheOwnerOnly)
{
    {
        Prefs prefs(file);
        prefs.SetString("guestPassword", "secret");
        EXPECT_EQ(Mode(file), 0600u);
        std::filesystem::path wal = file;
        // SQLite keeps its write-ahead log beside the database under this suffix. Recent values
        // can stand in it, so it needs the same narrow mode, but it does not have to exist at this
        // moment. The += appends to the name without adding a path separator.
        wal += "-wal";
        if (std::filesystem::exists(wal)) {
            EXPECT_EQ(Mode(wal), 0600u);
        }
    }
    // A file left world-readable by something else is narrowed when opened.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    Prefs reopened(file);
    EXPECT_EQ(Mode(file), 0600u);
    EXPECT_EQ(reopened.GetString("guestPassword"), "secret");
}

TEST_F(PrefsTest, CreatesTheDataFolderWhenMissing)
{
    Prefs prefs(dir / "nested/data/prefs.db");
    prefs.SetInt("x", 1);
    EXPECT_EQ(Prefs(dir / "nested/data/prefs.db").GetInt("x"), 1);
}

TEST_F(PrefsTest, ScopeInstallsAndRestoresTheCurrentStore)
{
    Prefs outer(file);
    Prefs inner(dir / "other.db");
    // Remembered instead of assumed to be null, so the test holds even if a store is already
    // installed around it.
    Prefs* before = Prefs::Current();
    {
        Prefs::Scope outerScope(outer);
        EXPECT_EQ(Prefs::Current(), &outer);
        {
            Prefs::Scope innerScope(inner);
            EXPECT_EQ(Prefs::Current(), &inner);
        }
        EXPECT_EQ(Prefs::Current(), &outer);
    }
    EXPECT_EQ(Prefs::Current(), before);
}

// Writes inside a batch are the session's at once and reach the file together when the outermost batch ends.
TEST_F(PrefsTest, BatchedWritesReachTheFileTogetherWhenTheBatchEnds)
{
    Prefs prefs(file);
    prefs.SetString("kept", "old");
    {
        Prefs::Batch frame(prefs);
        prefs.SetInt("AppLaunchCount", 7);
        prefs.SetString("kept", "new");
        {
            Prefs::Batch inner(prefs);
            // Deletes a key the outer batch has just set. The later operation must win, both in
            // this session and in the file once the frame ends.
            prefs.DeleteKey("kept");
            prefs.SetString("name", "Ann");
        }
        // A separate store sees only what has reached the file, so it still has the old state
        // although the inner batch is over.
        EXPECT_FALSE(Prefs(file).HasKey("AppLaunchCount")) << "an inner batch does not end the frame";
        EXPECT_EQ(Prefs(file).GetString("kept"), "old");
        EXPECT_EQ(prefs.GetInt("AppLaunchCount"), 7);
        EXPECT_FALSE(prefs.HasKey("kept"));
        EXPECT_TRUE(prefs.HasUnsavedChanges());
    }
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    Prefs reopened(file);
    EXPECT_EQ(reopened.GetInt("AppLaunchCount"), 7);
    EXPECT_FALSE(reopened.HasKey("kept"));
    EXPECT_EQ(reopened.GetString("name"), "Ann");

    {
        Prefs::Batch frame(prefs);
        prefs.DeleteAll();
        // Comes after the DeleteAll in the same batch and must survive it, so the batch has to
        // keep the order of its operations.
        prefs.SetInt("after", 1);
        EXPECT_FALSE(prefs.HasKey("name")) << "a pending DeleteAll hides what the file still holds";
        EXPECT_EQ(Prefs(file).GetString("name"), "Ann");
    }
    Prefs cleared(file);
    EXPECT_FALSE(cleared.HasKey("name"));
    EXPECT_EQ(cleared.GetInt("after"), 1);
}

// With the disk full, a write keeps this session's value (the switch shows what was tapped), is warned
// about once however many writes follow, and reaches the file once there is room again.
TEST_F(PrefsTest, ARefusedWriteKeepsTheSessionValueWarnsOnceAndIsSavedWhenThereIsRoom)
{
    int warnings = 0;
    int saved = 0;
    const int listener = eng::Log::AddListener([&](eng::Log::Level level, const std::string& line) {
        // The comparison yields 0 or 1, so each matching line adds one to the count.
        warnings += level == eng::Log::Level::Warning && line.find("Prefs: cannot save settings") != std::string::npos;
        saved += line.find("Prefs: settings saved to") != std::string::npos;
    });
    Prefs prefs(file);
    prefs.SetInt("Sound", 1);
    {
        FileSizeLimit full(1);
        ASSERT_TRUE(full.Active());
        for (int tap = 0; tap < 300; ++tap) {
            prefs.SetInt("Sound", tap % 2 == 0 ? 0 : 1);
            // The text changes on every tap, so no write can be skipped as already stored.
            prefs.SetString("tap", std::string(5000, static_cast<char>('a' + tap % 26)));
            ASSERT_EQ(prefs.GetInt("Sound", -1), tap % 2 == 0 ? 0 : 1) << "tap " << tap;
        }
        EXPECT_TRUE(prefs.HasUnsavedChanges());
        EXPECT_EQ(warnings, 1);
    }
    EXPECT_EQ(Prefs(file).GetInt("Sound"), 1) << "the file holds the last value it took";
    // No explicit retry is made: the next ordinary write, to a different key, also carries the
    // values held back earlier.
    prefs.SetInt("Music", 0);
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    EXPECT_EQ(saved, 1);
    Prefs reopened(file);
    EXPECT_EQ(reopened.GetInt("Sound", -1), 1);
    // Tap 299 was the last and 299 % 26 is 13, so the text is all 'n'. This key proves the late
    // save; Sound ended on 1, which the file held already.
    EXPECT_EQ(reopened.GetString("tap"), std::string(5000, static_cast<char>('a' + 299 % 26)));
    EXPECT_EQ(reopened.GetInt("Music", -1), 0);
    EXPECT_EQ(warnings, 1);
    eng::Log::RemoveListener(listener);
}

// The string written for step i: its number repeated so that the value spans several database pages and a
// half-written value would show as a mix.
std::string ValueFor(std::int64_t i)
{
    std::string unit = std::to_string(i) + ";";
    std::string value;
    // Whole units are appended, so the length can pass the limit slightly: step 12 repeats "12;"
    // 33334 times, 100002 characters.
    while (value.size() < 100000) {
        value += unit;
    }
    return value;
}

// Returns the step a value was written for, or -1 when it is not exactly what ValueFor made.
std::int64_t StepOf(const std::string& value)
{
    std::size_t end = value.find(';');
    if (end == std::string::npos || end == 0) {
        return -1;
    }
    std::int64_t step = std::stoll(value.substr(0, end));
    // The whole value is rebuilt from its first number and compared, so one that begins with step
    // 12 and continues with step 13, or is cut short, gives -1.
    return ValueFor(step) == value ? step : -1;
}

// Runs `writeStep` for steps 0, 1, 2, ... in a child process on a store of `file`, acknowledging each step
// when it returns, kills the child wherever it is once `stepsBeforeKill` steps are acknowledged, and returns
// the last step acknowledged (-1 when the child could not be run).
std::int64_t KillAWriter(const std::filesystem::path& file, std::int64_t stepsBeforeKill,
                         const std::function<void(Prefs&, std::int64_t)>& writeStep)
{
    // The child writes step numbers into ack[1] and the parent reads them from ack[0].
    int ack[2];
    if (::pipe(ack) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        ::close(ack[0]);
        // Opened after the fork, in the child itself, because an SQLite connection must not be
        // carried across a fork.
        Prefs prefs(file);
        for (std::int64_t step = 0; step < 1'000'000; ++step) {
            writeStep(prefs, step);
            // Sent only after writeStep has returned, so an acknowledged step is one the store has
            // finished. A kill just before this line leaves a finished step unacknowledged, which
            // the tests have to allow for.
            if (::write(ack[1], &step, sizeof step) != sizeof step) {
                ::_exit(3);
            }
        }
        ::_exit(0);
    }
    ::close(ack[1]);
    std::int64_t lastAcked = -1;
    // The body is empty because read stores straight into lastAcked. With a target of 40 the loop
    // ends after 41 messages, steps 0 to 40, or sooner if the child ends.
    while (lastAcked < stepsBeforeKill &&
           ::read(ack[0], &lastAcked, sizeof lastAcked) == static_cast<ssize_t>(sizeof lastAcked)) {
    }
    ::kill(child, SIGKILL);
    int status = 0;
    // True only if a signal ended the child; one that left through _exit makes the result -1.
    const bool killed = ::waitpid(child, &status, 0) == child && WIFSIGNALED(status);
    std::int64_t later = 0;
    // The child may have acknowledged more steps between the last read and the kill, and those are
    // still in the pipe. The loop ends because the parent closed its own write end; otherwise read
    // would wait forever once the pipe was empty.
    while (::read(ack[0], &later, sizeof later) == static_cast<ssize_t>(sizeof later)) {
        lastAcked = later;
    }
    ::close(ack[0]);
    return killed ? lastAcked : -1;
}

TEST_F(PrefsTest, AKillInTheMiddleOfWritesLeavesNoTornValue)
{
    constexpr int keys = 4;
    const std::int64_t lastAcked = KillAWriter(file, 40, [](Prefs& prefs, std::int64_t i) {
        // Steps go round the keys, so each key is overwritten every fourth step and a kill can
        // land on a replacement of an older value.
        int k = static_cast<int>(i % keys);
        prefs.SetString("s" + std::to_string(k), ValueFor(i));
        prefs.SetInt64("n" + std::to_string(k), i);
    });
    ASSERT_GE(lastAcked, 40);

    Prefs prefs(file);
    for (int k = 0; k < keys; ++k) {
        std::int64_t stringStep = StepOf(prefs.GetString("s" + std::to_string(k)));
        std::int64_t numberStep = prefs.GetInt64("n" + std::to_string(k), -1);
        // The newest acknowledged step of this key, which must have survived.
        std::int64_t durable = lastAcked - ((lastAcked - k) % keys + keys) % keys;
        SCOPED_TRACE("key " + std::to_string(k));
        ASSERT_GE(stringStep, 0) << "string value is not one the writer completed";
        // Step numbers and keys go together, so a value stored under the wrong key is caught here.
        EXPECT_EQ(stringStep % keys, k);
        EXPECT_EQ(numberStep % keys, k);
        // With 42 acknowledged, key 3 was last written at 42 - (39 % 4) = 39 and key 0 at 42 - (42
        // % 4) = 40. Newer values are allowed, since the child may have gone on before it died.
        EXPECT_GE(stringStep, durable);
        EXPECT_GE(numberStep, durable);
        // The string of a step is written before its number.
        EXPECT_GE(stringStep, numberStep);
    }
}

// The frame loop writes in batches: a kill loses at most the batch being written, and every batch that
// ended is there whole, its keys all from one frame.
TEST_F(PrefsTest, AKillLosesAtMostTheBatchBeingWritten)
{
    constexpr int keys = 4;
    const std::int64_t lastAcked = KillAWriter(file, 20, [](Prefs& prefs, std::int64_t frame) {
        // Ends when the lambda returns, before KillAWriter sends the acknowledgement, so an
        // acknowledged frame must be complete in the file.
        Prefs::Batch batch(prefs);
        for (int k = 0; k < keys; ++k) {
            prefs.SetString("s" + std::to_string(k), ValueFor(frame));
            prefs.SetInt64("n" + std::to_string(k), frame);
        }
    });
    ASSERT_GE(lastAcked, 20);

    Prefs prefs(file);
    // Any key could name the frame that survived; the loop below then holds all the others to it.
    const std::int64_t frame = prefs.GetInt64("n0", -1);
    EXPECT_GE(frame, lastAcked);
    // If 25 was acknowledged last, the file may hold 25, or 26 when the kill came after that batch
    // ended but before its acknowledgement.
    EXPECT_LE(frame, lastAcked + 1) << "no frame after the one being written";
    for (int k = 0; k < keys; ++k) {
        SCOPED_TRACE("key " + std::to_string(k));
        EXPECT_EQ(StepOf(prefs.GetString("s" + std::to_string(k))), frame);
        EXPECT_EQ(prefs.GetInt64("n" + std::to_string(k), -1), frame);
    }
}

} // namespace
