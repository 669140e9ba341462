#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>

namespace {

// Keeps the game's log lines of the running test and prints them only when the test fails, so a passing
// suite prints little. A failing test shows its latest lines: the sweeps log far more than anyone reads.
class LogCapture : public testing::EmptyTestEventListener {
public:
    static constexpr std::size_t KeptLines = 3000;
    static constexpr std::size_t KeptLineLength = 1000;

    LogCapture()
    {
        eng::Log::SetConsoleEnabled(false);
        listenerId = eng::Log::AddListener([this](eng::Log::Level, const std::string& line) { Keep(line); });
    }
    ~LogCapture() override { eng::Log::RemoveListener(listenerId); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void OnTestStart(const testing::TestInfo&) override
    {
        {
            std::lock_guard lock(mutex);
            lines.clear();
            leftOut = 0;
        }
        // Each test's log starts as a new run's does, hiding no account code of an earlier test.
        eng::Log::ForgetSecrets();
    }

    void OnTestEnd(const testing::TestInfo& info) override
    {
        if (!info.result()->Failed()) {
            return;
        }
        std::lock_guard lock(mutex);
        std::printf("---- game log of %s.%s ----\n", info.test_suite_name(), info.name());
        if (leftOut > 0) {
            std::printf("(%zu earlier lines left out)\n", leftOut);
        }
        for (const std::string& line : lines) {
            std::printf("%s\n", line.c_str());
        }
        std::printf("---- end of the game log ----\n");
        std::fflush(stdout);
    }

private:
    void Keep(const std::string& line)
    {
        std::lock_guard lock(mutex);
        if (lines.size() == KeptLines) {
            lines.pop_front();
            ++leftOut;
        }
        if (line.size() > KeptLineLength) {
            lines.push_back(line.substr(0, KeptLineLength) + "... (" + std::to_string(line.size()) + " characters)");
        } else {
            lines.push_back(line);
        }
    }

    std::mutex mutex;
    std::deque<std::string> lines;
    std::size_t leftOut = 0;
    int listenerId = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // A peer that closes while we write must fail the write, not kill the test program.
    std::signal(SIGPIPE, SIG_IGN);
    testing::InitGoogleTest(&argc, argv);
    // CASINO_TEST_LOG=1 prints every line as it is logged, for a look at a passing test.
    if (const char* all = std::getenv("CASINO_TEST_LOG"); all == nullptr || std::string(all) != "1") {
        testing::UnitTest::GetInstance()->listeners().Append(new LogCapture);
    }
    return RUN_ALL_TESTS();
}
