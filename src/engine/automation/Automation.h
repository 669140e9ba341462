#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class App;
class AutomationCommand;
class Object;

// Runs an automation script: one command a line (blank lines and lines starting with '#' are skipped),
// carried out between frames. Timed commands (wait, the time-outs, hold) count unscaled time, Clock(), so a
// time scale of 0 never holds a script up (default time-out 10 s). A command that cannot be carried out
// ends the run with one line in Error().
//
// Built-in commands: wait SECONDS, waitlog TEXT [TIMEOUT], waittext TEXT [TIMEOUT], back, pause, resume,
// snapshot FILE.png, expect PATH active|inactive, quit. Other modules add theirs (AutomationRegistry).
//
// PATH: "Root/Child/..." from a persistent root or a root of the active scene (inactive objects included);
// "//Name/Rest" starts at the first active object named Name anywhere (depth first, persistent roots
// first) and walks Rest from there.
class Automation {
public:
    enum class Status { Running, Finished, Failed };
    static constexpr double DefaultTimeout = 10.0;

    explicit Automation(App& app);
    ~Automation();
    Automation(const Automation&) = delete;
    Automation& operator=(const Automation&) = delete;

    // Parses the whole script first; false with error "FILE:LINE: reason" for a bad line.
    bool LoadFile(const std::filesystem::path& file, std::string& error);
    bool LoadText(std::string_view text, std::string_view label, std::string& error);

    // Carries out commands until one has to wait for later frames; call before each frame.
    Status Step();
    Status GetStatus() const { return status; }
    // "FILE:LINE: reason" after a failure.
    const std::string& Error() const { return error; }
    App& GetApp() const { return app; }

    // Log lines seen since the script started; a mark is an index into them.
    std::size_t LogMark() const;
    bool LogContainsSince(std::size_t mark, std::string_view text) const;

    // The time that timed commands count: the running App's unscaled clock, which with a fixed step
    // advances by the step each frame, so scripted runs stay deterministic.
    static double Clock();

    // Resolves PATH by the rules above in the running App; null when nothing is there.
    static Object* FindPath(std::string_view path);

private:
    struct Line {
        int number;
        std::string text;
        std::unique_ptr<AutomationCommand> command;
    };

    App& app;
    std::string label;
    std::vector<Line> lines;
    std::size_t next = 0;
    Status status = Status::Running;
    std::string error;
    int listenerId = 0;
    mutable std::mutex logMutex;
    std::vector<std::string> logLines;
};

} // namespace eng
