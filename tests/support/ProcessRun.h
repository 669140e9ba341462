#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A program run to its end with its standard output and standard error kept apart, for tests of what a
// run prints where and the status it ends with.
struct ProcessRun {
    struct Options {
        // The largest file the program may write (RLIMIT_FSIZE), as a full disk would stop it. SIGXFSZ keeps
        // its default action (ending the program) unless the program ignores it itself.
        std::optional<long> fileSizeLimit;
        // Runs in the child before the program starts; false ends the child with SkipStatus.
        std::function<bool()> beforeStart;
        // A run still going after this long is killed and reported as hung: a bound that only catches a
        // hang, never a slow machine.
        std::chrono::seconds hangLimit{120};
        // "KEY=VALUE" entries added to the program's environment.
        std::vector<std::string> environment;
    };

    // The status of a child whose beforeStart could not prepare what the test needs.
    static constexpr int SkipStatus = 77;

    int status = -1;
    // The signal that ended the program, 0 when it exited.
    int signal = 0;
    bool hung = false;
    std::string out;
    std::string err;
    // Voluntary context switches of the program (every sleep and every blocking wait is one).
    long voluntarySwitches = 0;

    static ProcessRun Run(const std::vector<std::string>& arguments, const Options& options);
    static ProcessRun Run(const std::vector<std::string>& arguments);

    // The lines of a text, without their line feeds.
    static std::vector<std::string> Lines(const std::string& text);
};
