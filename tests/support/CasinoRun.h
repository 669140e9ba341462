#pragma once

#include "support/TempDir.h"

#include <atomic>
#include <filesystem>
#include <future>
#include <string>

// What a finished run of the casino binary printed and its exit status.
struct RunResult {
    int status = -1;
    std::string output;
};

// The casino binary run headless with a script, on a thread of its own so that the test can play the
// servers meanwhile. The data folder is DIR/data; `arguments` are the run's further options.
class CasinoRun {
public:
    // `environment`: "KEY=VALUE" entries, separated by blanks, added to the run's environment.
    CasinoRun(const TempDir& dir, const std::string& script, const std::string& arguments,
              const std::string& environment = "");
    bool Finished() const { return finished; }
    RunResult Wait() { return result.get(); }
    // Ends the game at once with SIGKILL, as a phone ends an app: nothing of it runs to save what it holds.
    void Kill();
    // Sends `signal` to the running game (SIGSTOP and SIGCONT: a process that gets no time for a while).
    void Signal(int signal);

private:
    std::filesystem::path pidFile;
    std::atomic<bool> finished{false};
    std::future<RunResult> result;
};

// A finished run whose log was also written to a file.
struct LoggedRunResult : RunResult {
    std::string log;
};

// Runs the casino binary with `script` to its end, as CasinoRun does, with its log written to DIR/run.log.
LoggedRunResult RunLogged(const TempDir& dir, const std::string& script, const std::string& arguments);
