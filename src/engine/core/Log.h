#pragma once

#include <cstddef>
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

    // An account code (a user code, a guest id, a Facebook user id): from now on every line shows each
    // whole occurrence of it (not inside a longer run of letters and digits) as MaskSecret shows it,
    // whatever the line is and wherever in it the code stands. Values shorter than MinSecretLength,
    // "NA" and "" hide nothing and are ignored.
    static void HideSecret(std::string_view secret);
    static constexpr std::size_t MinSecretLength = 4;
    // `text` as a line would show it, its hidden codes masked: for a copy that is cut before it is logged,
    // since a code cut in two is no whole occurrence any more.
    static std::string Masked(std::string_view text);
    // Lines show every code in clear again (a test that starts from a fresh process's log).
    static void ForgetSecrets();
};

} // namespace eng
