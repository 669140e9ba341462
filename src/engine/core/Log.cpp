/*
 * The log sends each line to the console, an optional file and the registered listeners, after
 * masking the hidden codes. All settings live in one process-wide state, and every access to it
 * takes the same mutex, so lines from different threads do not interleave.
 */
#include "engine/core/Log.h"

#include "engine/core/SecretMask.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

namespace eng {

namespace {

struct LogState {
    std::mutex mutex;
    std::ofstream file;
    bool console = true;
    int nextId = 1;
    std::map<int, Log::Listener> listeners;
    std::vector<std::string> secrets;
};

// Never destroyed: a thread or a static object's destructor may log while the process exits.
LogState& State()
{
    static auto* state = new LogState;
    return *state;
}

} // namespace

void Log::Info(std::string_view text) { Write(Level::Info, text); }
void Log::Warning(std::string_view text) { Write(Level::Warning, text); }
void Log::Error(std::string_view text) { Write(Level::Error, text); }

void Log::Write(Level level, std::string_view text)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Masking happens once, ahead of every output, so console, file and listeners receive the same
    // text.
    std::string line = state.secrets.empty() ? std::string(text) : MaskEvery(text, state.secrets);
    if (state.console) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    if (state.file.is_open()) {
        state.file << line << '\n';
        // Flushing per line hands it to the system at once, so it is not left in the buffer if the
        // process dies.
        state.file.flush();
    }
    // The map is ordered by id, so listeners run in the order they were added. The mutex is not
    // recursive and is held here, so a listener must not add or remove listeners either.
    for (auto& [id, listener] : state.listeners) {
        listener(level, line);
    }
}

std::string Log::Masked(std::string_view text)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    return state.secrets.empty() ? std::string(text) : MaskEvery(text, state.secrets);
}

bool Log::OpenFile(const std::string& path)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // The previous file is closed first, so a failed open leaves no file logging at all.
    if (state.file.is_open()) {
        state.file.close();
    }
    if (path.empty()) {
        return true;
    }
    state.file.open(path, std::ios::out | std::ios::trunc);
    return state.file.is_open();
}

void Log::SetConsoleEnabled(bool enabled)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.console = enabled;
}

int Log::AddListener(Listener listener)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    int id = state.nextId++;
    state.listeners.emplace(id, std::move(listener));
    return id;
}

void Log::HideSecret(std::string_view secret)
{
    if (secret.size() < MinSecretLength || secret == "NA") {
        return;
    }
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    for (const std::string& known : state.secrets) {
        if (known == secret) {
            return;
        }
    }
    // Stored as an owned string, since the caller's view may not outlive this call.
    state.secrets.emplace_back(secret);
}

void Log::ForgetSecrets()
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.secrets.clear();
}

void Log::RemoveListener(int id)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // An unknown id is ignored. Since Write calls listeners under this lock, a removed listener is
    // neither running nor called again once this returns.
    state.listeners.erase(id);
}

} // namespace eng
