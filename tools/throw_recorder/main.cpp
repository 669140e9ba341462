// The throw recorder's command line: records throws of a number of dice into throw files.
//
//   throw_recorder [--dice N] [--throws K] [--seed S] [--out FILE | --out-dir DIR]
//                  [--force F] [--mass M] [--drag D] [--gravity G] [--delay SECONDS]
//
// With --out-dir the throws go to DIR/throw01.json, DIR/throw02.json, ...; with --out (one throw) to FILE;
// with neither to the recorder's default path. The same arguments write the same files.

#include "DiceRollTest.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

constexpr float frameTime = 0.01f;
// A throw that has not come to rest after this much simulated time is abandoned.
constexpr float maxRecordingSeconds = 60.0f;

int Usage(const std::string& problem)
{
    std::fprintf(stderr, "throw_recorder: %s\n", problem.c_str());
    std::fprintf(stderr, "usage: throw_recorder [--dice N] [--throws K] [--seed S] [--out FILE | --out-dir DIR]\n"
                         "                      [--force F] [--mass M] [--drag D] [--gravity G] [--delay SECONDS]\n");
    return 2;
}

template <typename T>
bool Read(const std::string& text, T& value)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

int main(int argc, char** argv)
{
    std::map<std::string, std::string> options;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name.rfind("--", 0) != 0 || i + 1 >= argc) {
            return Usage("bad argument " + name);
        }
        options[name.substr(2)] = argv[++i];
    }
    for (const auto& [name, value] : options) {
        static const char* known[] = {"dice", "throws", "seed", "out", "out-dir", "force", "mass", "drag",
                                      "gravity", "delay"};
        if (std::find(std::begin(known), std::end(known), name) == std::end(known)) {
            return Usage("unknown option --" + name);
        }
    }

    DiceRollTest::Settings settings;
    int throws = 1;
    if (options.contains("dice") && (!Read(options["dice"], settings.noOfDices) || settings.noOfDices < 1)) {
        return Usage("--dice needs a count of at least 1");
    }
    if (options.contains("throws") && (!Read(options["throws"], throws) || throws < 1 || throws > 99)) {
        return Usage("--throws needs a count from 1 to 99");
    }
    if (options.contains("seed") && !Read(options["seed"], settings.seed)) {
        return Usage("--seed needs a whole number");
    }
    if (options.contains("delay") && (!Read(options["delay"], settings.diceDelay) || settings.diceDelay < 0)) {
        return Usage("--delay needs seconds");
    }
    if (options.contains("out") && options.contains("out-dir")) {
        return Usage("--out and --out-dir exclude each other");
    }
    if (options.contains("out") && throws != 1) {
        return Usage("--out records one throw; use --out-dir for several");
    }
    auto pathOf = [&](int index) -> std::string {
        if (options.contains("out-dir")) {
            char name[32];
            std::snprintf(name, sizeof name, "throw%02d.json", index + 1);
            return (std::filesystem::path(options["out-dir"]) / name).string();
        }
        return options.contains("out") ? options["out"] : std::string();
    };
    settings.fileSavePath = pathOf(0);

    DiceRollTest recorder(settings);
    // The edit fields, as the developer would type them before the first throw.
    for (const char* field : {"Force", "Mass", "Drag", "Gravity"}) {
        std::string option = field == std::string("Force") ? "force"
                             : field == std::string("Mass") ? "mass"
                             : field == std::string("Drag") ? "drag"
                                                            : "gravity";
        if (options.contains(option) && !recorder.InputFieldCallback(field, options[option])) {
            return Usage("bad value for --" + option);
        }
    }
    recorder.OnFirstFrame();

    for (int t = 0; t < throws; ++t) {
        if (t > 0 && !recorder.InputFieldCallback("FilePath", pathOf(t))) {
            return 1;
        }
        recorder.Roll();
        if (!recorder.IsRolling()) {
            return 1; // the file could not be opened (logged)
        }
        float elapsed = 0.0f;
        while (recorder.IsRolling()) {
            if (elapsed > maxRecordingSeconds) {
                eng::Log::Error("The dice did not come to rest in " + std::to_string(maxRecordingSeconds) + " s");
                return 1;
            }
            recorder.OnFrame(frameTime);
            elapsed += frameTime;
        }
        if (!recorder.LastRecordingWritten()) {
            return 1;
        }
        eng::Log::Info("Wrote " + recorder.FileSavePath());
    }
    return 0;
}
