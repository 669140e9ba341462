// The data folder's owner file as copies of the game meet it: what one left behind, what another is
// writing or taking over this moment, and what a copy that died in the middle of a take-over left.
#include "engine/platform/DataFolderLock.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using eng::DataFolderLock;

std::string Read(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A running process other than this one: the runner that started the test.
std::string RunningProcess()
{
    return std::to_string(::getppid()) + "\n";
}

// A process id no system hands out.
constexpr const char* GoneProcess = "4194000 1\n";

// The n-th take-over token of the owner file as it is now: named by what only that file has, its inode and
// change time, so copies that read the same stale file race for the same names.
std::filesystem::path TokenOf(const std::filesystem::path& owner, int n)
{
    struct stat status {};
    EXPECT_EQ(::stat(owner.c_str(), &status), 0);
    return owner.parent_path() / (std::string(DataFolderLock::OwnerFileName) + ".takeover." +
                                  std::to_string(status.st_ino) + "." + std::to_string(status.st_mtim.tv_sec) + "." +
                                  std::to_string(status.st_mtim.tv_nsec) + "." + std::to_string(n));
}

bool TokensLeft(const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".takeover.") != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(PlatformDataFolderLock, AnOwnerFileIsTakenOverOnlyWhenNoCopyRunsOrTakesItOver)
{
    struct Case {
        const char* name;
        // The owner file found, and the take-over tokens of it found ("" for none).
        const char* owner;
        const char* firstToken;
        const char* secondToken;
        bool held;
    };
    const std::string running = RunningProcess();
    const Case cases[] = {
        {"no owner file", nullptr, "", "", true},
        {"left by a process that is gone", GoneProcess, "", "", true},
        {"naming a process that runs", running.c_str(), "", "", false},
        {"made this moment and not written yet", "", "", "", false},
        {"left behind, and a running copy takes it over", GoneProcess, running.c_str(), "", false},
        {"left behind, and the copy that was taking it over died", GoneProcess, GoneProcess, "", true},
        {"left behind, and two copies that took it over died", GoneProcess, GoneProcess, GoneProcess, true},
        {"left behind, one taker died, a running copy is next", GoneProcess, GoneProcess, running.c_str(), false},
    };
    // Tokens of owner files long gone, left by copies killed in the middle of a take-over.
    const auto leaveOldTokens = [](const std::filesystem::path& folder) {
        std::ofstream(folder / (std::string(DataFolderLock::OwnerFileName) + ".takeover.1.2.3.1")) << GoneProcess;
        std::ofstream(folder / (std::string(DataFolderLock::OwnerFileName) + ".takeover.4.5.6.2"));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::filesystem::path owner = dir / DataFolderLock::OwnerFileName;
        if (c.owner != nullptr) {
            std::ofstream(owner) << c.owner;
            for (const auto& [n, token] : {std::pair{1, c.firstToken}, std::pair{2, c.secondToken}}) {
                if (*token != '\0') {
                    std::ofstream(TokenOf(owner, n)) << token;
                }
            }
        }
        leaveOldTokens(dir.Path());
        const std::string before = c.owner != nullptr ? Read(owner) : "";
        {
            const DataFolderLock lock(dir.Path());
            EXPECT_EQ(lock.InUseElsewhere(), !c.held);
            EXPECT_EQ(lock.Problem().empty(), c.held) << lock.Problem();
            if (c.held) {
                EXPECT_EQ(Read(owner).substr(0, Read(owner).find(' ')), std::to_string(::getpid()));
                EXPECT_TRUE(lock.StillHeld());
                EXPECT_FALSE(TokensLeft(dir.Path())) << "a take-over was left behind";
            } else {
                EXPECT_EQ(Read(owner), before) << "a refused copy changed the owner file";
            }
        }
        if (c.held) {
            EXPECT_FALSE(std::filesystem::exists(owner)) << "the owner file outlived its owner";
        }
    }
}

// A claim another copy replaced before this one's first write: it is no longer this copy's folder.
TEST(PlatformDataFolderLock, AClaimNoLongerNamingThisProcessIsNotHeld)
{
    TempDir dir;
    const std::filesystem::path owner = dir / DataFolderLock::OwnerFileName;
    const DataFolderLock lock(dir.Path());
    ASSERT_TRUE(lock.Problem().empty()) << lock.Problem();
    ASSERT_TRUE(lock.StillHeld());
    std::ofstream(owner) << RunningProcess();
    EXPECT_FALSE(lock.StillHeld());
}

} // namespace
