#pragma once

#include "support/TempDir.h"

#include <atomic>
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
    CasinoRun(const TempDir& dir, const std::string& script, const std::string& arguments);
    bool Finished() const { return finished; }
    RunResult Wait() { return result.get(); }

private:
    std::atomic<bool> finished{false};
    std::future<RunResult> result;
};
