// The casino binary keeps its data folder to itself and survives the limits of the system it runs on: a
// second copy on the same folder is refused before it changes anything, and a file-size limit takes the
// roads of a full disk instead of ending the game with SIGXFSZ.
#include "support/CasinoRun.h"
#include "support/ProcessRun.h"
#include "support/ScriptedLobby.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include "engine/platform/Prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

std::vector<std::string> Command(const std::filesystem::path& dataDir, const std::vector<std::string>& extra)
{
    std::vector<std::string> arguments = {testpaths::CasinoBinary(), "--headless", "--fixed-step", "0.02",
                                          "--set", "network=off", "--data-dir", dataDir.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

// Every file of a folder with its contents; the store's journal files by name only, as the running copy
// that holds the folder may write them at any frame.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::ostringstream text;
        const std::string name = entry.path().filename().string();
        const bool journal = name.ends_with("-wal") || name.ends_with("-shm");
        if (entry.is_regular_file() && !journal) {
            std::ifstream in(entry.path(), std::ios::binary);
            text << in.rdbuf();
        }
        files[std::filesystem::relative(entry.path(), folder).string()] = text.str();
    }
    return files;
}

// The first copy holds the folder from its start to its end: the second is refused while the first is
// signing in, with one line and status 2, and the folder keeps the first copy's account; once the first
// has ended the folder is free again.
TEST(DataFolderGuardLobbyPort, ASecondCopyOnTheSameFolderIsRefusedBeforeItChangesAnything)
{
    TempDir dir;
    const std::filesystem::path data = dir / "data";
    CasinoRun* running = nullptr;
    ScriptedLobby lobby(running);
    CasinoRun first(dir, "waitlog \"Login to MainMenu\" 90\nwait 1\nquit\n",
                    "--fixed-step 0.02 --set lobby.host=127.0.0.1");
    running = &first;
    ASSERT_TRUE(lobby.SignInWithoutLeague());
    const std::map<std::string, std::string> before = Snapshot(data);
    ASSERT_TRUE(before.count("prefs.sqlite") == 1 && before.count("device-id") == 1);

    const ProcessRun second = ProcessRun::Run(Command(data, {"--frames", "3"}));
    ASSERT_FALSE(second.hung);
    EXPECT_EQ(second.status, 2) << second.out << second.err;
    EXPECT_EQ(second.err, "another copy of the game is using " + data.string() + "\n");
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(Snapshot(data), before) << "the refused copy changed the folder";

    lobby.LetTimePass(2);
    lobby.Send("LRDAck#");
    lobby.Serve();
    const RunResult ended = first.Wait();
    ASSERT_EQ(ended.status, 0) << ended.output;
    EXPECT_EQ(eng::Prefs(data / "prefs.sqlite").GetString("userCode"), "UC42") << "the first copy's account is kept";

    const ProcessRun later = ProcessRun::Run(Command(data, {"--frames", "3"}));
    EXPECT_EQ(later.status, 0) << later.out << later.err;
    EXPECT_EQ(later.err, "");
}

// The environment of a run on a file system without locks; a sanitizer runtime is told that a preload
// ahead of it is meant.
std::vector<std::string> WithoutLocks()
{
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {"LD_PRELOAD=" + testpaths::NoFileLocksLibrary(),
            "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0"};
}

std::string Joined(const std::vector<std::string>& entries)
{
    std::string text;
    for (const std::string& entry : entries) {
        text += (text.empty() ? "" : " ") + entry;
    }
    return text;
}

// Where the file system gives no lock, for either copy or both (flock and every whole-file lock fail), the
// second copy is still refused while the first runs and the folder keeps the first copy's files; after the
// first is killed with SIGKILL, the next copy takes the folder over.
TEST(DataFolderGuard, WithoutFileLocksASecondCopyIsStillRefused)
{
    struct Copies {
        const char* name;
        bool firstLocks;
        bool secondLocks;
    };
    const Copies cases[] = {
        {"neither copy can lock", false, false},
        {"only the first can lock", true, false},
        {"only the second can lock", false, true},
    };
    for (const Copies& copies : cases) {
        SCOPED_TRACE(copies.name);
        TempDir dir;
        const std::filesystem::path data = dir / "data";
        // Paced to real time, so it runs until it is killed.
        CasinoRun first(dir, "waittext \"never shown\" 3600\n", "--set network=off",
                        copies.firstLocks ? "" : Joined(WithoutLocks()));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(data / "device-id") && !first.Finished() &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(std::filesystem::exists(data / "device-id")) << "the first copy did not start";
        const std::map<std::string, std::string> before = Snapshot(data);

        ProcessRun::Options second;
        if (!copies.secondLocks) {
            second.environment = WithoutLocks();
        }
        const ProcessRun refused = ProcessRun::Run(Command(data, {"--frames", "3"}), second);
        ASSERT_FALSE(refused.hung);
        EXPECT_EQ(refused.status, 2) << refused.out << refused.err;
        EXPECT_EQ(refused.err, "another copy of the game is using " + data.string() + "\n");
        EXPECT_EQ(Snapshot(data), before) << "the refused copy changed the folder";
        EXPECT_FALSE(first.Finished());

        first.Kill();
        first.Wait();
        ProcessRun::Options after;
        after.environment = WithoutLocks();
        const ProcessRun later = ProcessRun::Run(Command(data, {"--frames", "3"}), after);
        EXPECT_EQ(later.status, 0) << later.out << later.err;
        EXPECT_EQ(later.err, "");
    }
}

// The environment of a run on a file system that lacks `fails` (see NoFileLocks.c), each link, removal,
// rename and exclusive create taking `delayMs` as on a network file system.
std::string OnAFileSystemWithout(const std::string& fails, int delayMs = 2)
{
    const char* asan = std::getenv("ASAN_OPTIONS");
    return "LD_PRELOAD=" + testpaths::NoFileLocksLibrary() + " NO_FILE_LOCKS_FAIL=" + fails +
           " NO_FILE_LOCKS_DELAY_MS=" + std::to_string(delayMs) + " ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") +
           ":verify_asan_link_order=0";
}

// `copies` copies started together on one folder, `groups` times on each file system, each group after the
// copy that ran in the last was killed with SIGKILL and left its owner file behind (the first group meets
// one of a process long gone): one copy runs, every other is refused with one line and status 2, and the
// folder keeps its device id and a sound store. Slow file operations widen the moments in which the copies
// find the same stale owner file, and each copy starts `staggerMs` times its place and the group's number
// later, so that the copies' steps fall between each other's in every way.
void OneOfCopiesStartedTogetherAfterAKillRuns(std::size_t copies, int groups, int staggerMs)
{
    const struct {
        const char* name;
        const char* fails;
    } systems[] = {
        {"no locks", "locks"},
        {"no hard links", "links"},
        {"neither locks nor hard links", "locks,links"},
    };
    for (const auto& system : systems) {
        SCOPED_TRACE(std::string(system.name) + ", " + std::to_string(copies) + " copies");
        TempDir shared;
        const std::filesystem::path data = shared / "data";
        std::filesystem::create_directories(data);
        std::ofstream(data / "casino.owner") << "4194000 1\n";
        std::string deviceId;
        for (int group = 0; group < groups; ++group) {
            SCOPED_TRACE("group " + std::to_string(group + 1));
            std::vector<std::unique_ptr<TempDir>> dirs;
            std::vector<std::unique_ptr<CasinoRun>> runs;
            // Paced to real time, so the copy that runs goes on until it is killed.
            for (std::size_t copy = 0; copy < copies; ++copy) {
                std::this_thread::sleep_for(std::chrono::milliseconds(staggerMs * group * static_cast<int>(copy > 0)));
                dirs.push_back(std::make_unique<TempDir>());
                runs.push_back(std::make_unique<CasinoRun>(*dirs.back(), "waittext \"never shown\" 3600\n",
                                                           "--set network=off --data-dir " + data.string(),
                                                           OnAFileSystemWithout(system.fails, 10)));
            }
            const auto finishedCount = [&] {
                std::size_t count = 0;
                for (const auto& run : runs) {
                    count += run->Finished() ? 1 : 0;
                }
                return count;
            };
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (finishedCount() < copies - 1 && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ASSERT_EQ(finishedCount(), copies - 1) << "more than one copy runs on one folder";
            std::size_t running = copies;
            for (std::size_t copy = 0; copy < copies; ++copy) {
                if (!runs[copy]->Finished()) {
                    running = copy;
                    continue;
                }
                const RunResult refusal = runs[copy]->Wait();
                EXPECT_EQ(refusal.status, 2) << refusal.output;
                EXPECT_EQ(refusal.output, "another copy of the game is using " + data.string() + "\n");
            }
            ASSERT_LT(running, copies);
            // The copy that runs is killed once it names itself in the owner file and has its settings.
            const std::filesystem::path runningPid = *dirs[running] / "casino.pid";
            const auto namesTheRunningCopy = [&] {
                std::string pid;
                std::string owner;
                std::ifstream(runningPid) >> pid;
                std::ifstream(data / "casino.owner") >> owner;
                return !pid.empty() && pid == owner && std::filesystem::exists(data / "device-id");
            };
            while (!namesTheRunningCopy() && !runs[running]->Finished() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (runs[running]->Finished()) {
                ADD_FAILURE() << "the copy that was not refused ended: " << runs[running]->Wait().output;
                return;
            }
            runs[running]->Kill();
            runs[running]->Wait();

            std::ifstream idFile(data / "device-id");
            std::string id((std::istreambuf_iterator<char>(idFile)), std::istreambuf_iterator<char>());
            ASSERT_FALSE(id.empty());
            if (deviceId.empty()) {
                deviceId = id;
            }
            EXPECT_EQ(id, deviceId) << "the folder lost its device id";
            EXPECT_NO_THROW(eng::Prefs(data / "prefs.sqlite"));
        }
    }
}

TEST(DataFolderGuard, TwoCopiesStartedTogetherAfterAKillOneRunsTheOtherIsRefused)
{
    OneOfCopiesStartedTogetherAfterAKillRuns(2, 10, 4);
}

// Three and four copies: putting a claim back or removing one would let two of them run.
TEST(DataFolderGuard, ThreeOrFourCopiesStartedTogetherAfterAKillOneRunsTheOthersAreRefused)
{
    for (const std::size_t copies : {std::size_t{3}, std::size_t{4}}) {
        OneOfCopiesStartedTogetherAfterAKillRuns(copies, 10, 1);
    }
}

// Where the file system gives no locks and not even the owner file can be made only where none is, nothing
// can guard the folder: the start is refused with one line and status 2. Where every lock fails, the
// settings store's too, the refusal says so instead of reading as another copy's lock.
TEST(DataFolderGuard, WhereNothingCanGuardTheFolderTheStartIsRefusedWithOneLine)
{
    const struct {
        const char* name;
        const char* fails;
        std::string refusal;
    } systems[] = {
        {"no locks, no links, no exclusive create", "locks,links,exclusive",
         "cannot guard the data folder DATA: its file system gives no locks, and the owner file casino.owner cannot "
         "be made: Invalid argument"},
        {"every lock fails", "all-locks",
         "cannot keep settings in the data folder DATA: its file system gives no locks, and the settings store "
         "needs them"},
    };
    for (const auto& system : systems) {
        SCOPED_TRACE(system.name);
        TempDir dir;
        const std::filesystem::path data = dir / "data";
        ProcessRun::Options options;
        const std::string environment = OnAFileSystemWithout(system.fails);
        std::istringstream entries(environment);
        for (std::string entry; entries >> entry;) {
            options.environment.push_back(entry);
        }
        const ProcessRun run = ProcessRun::Run(Command(data, {"--frames", "3"}), options);
        ASSERT_FALSE(run.hung);
        std::string expected = system.refusal;
        expected.replace(expected.find("DATA"), 4, data.string());
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        EXPECT_EQ(run.err, expected + "\n");
        EXPECT_EQ(run.out, "");
    }
}

// Runs of the real binary with SIGXFSZ at its default action, as a shell starts it. At start a limit of 0
// refuses the folder as a full disk does; in play the Sound switch keeps turning once the journal reaches
// the limit, with one warning, and the run ends normally.
TEST(DataFolderGuard, AFileSizeLimitInPlayIsAFullDiskNotASignal)
{
    TempDir dir;
    const std::filesystem::path data = dir / "data";
    const std::string button = "Canvas/Popups/SettingsPopup/BG/Sound";
    std::string script = "waitlog \"EstablishConnection to MainMenu\" 30\nwait 1\n"
                         "click Canvas/Lobby/Hud/HudBG/SettingButton\nwait 1\n";
    for (int tap = 1; tap <= 40; ++tap) {
        script += "click " + button + "\nwaittext \"" + std::string(tap % 2 == 1 ? "SOUND OFF" : "SOUND ON") + "\" 2\n";
    }
    script += "quit\n";
    const std::filesystem::path scriptFile = dir / "taps.txt";
    std::ofstream(scriptFile) << script;
    ProcessRun::Options limited;
    // Room for the store the start leaves, not for the journal of every tap after it.
    limited.fileSizeLimit = 32 * 1024;

    const ProcessRun run = ProcessRun::Run(Command(data, {"--script", scriptFile.string()}), limited);
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.signal, 0) << "ended by signal " << run.signal << "\n" << run.out;
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    std::size_t warnings = 0;
    for (const std::string& line : ProcessRun::Lines(run.out)) {
        warnings += line.find("Prefs: cannot save settings") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(warnings, 1u) << run.out;
}

} // namespace
