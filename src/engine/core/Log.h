#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace eng {

// The process-wide log: one line per call, the text written verbatim to standard output and, when opened,
// to a log file. Any thread may log. Listeners (automation's waitlog, tests) see every line in order.
class Log {
public:
    enum class Level { Info, Warning, Error };
    using Listener = std::function<void(Level, const std::string&)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(Level level, std::string_view text);

    // Also write every line to this file, which starts empty (one run's log); an empty path closes it. Returns false when it cannot be opened.
    static bool OpenFile(const std::string& path);
    // Standard output can be silenced (benchmarks); listeners and the file still receive every line.
    static void SetConsoleEnabled(bool enabled);

    // Returns an id for RemoveListener. Listeners are called on the logging thread, under the log's lock,
    // so they must be quick and must not log themselves.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
};

} // namespace eng
