#include "support/ProcessRun.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CASINO_UNDER_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define CASINO_UNDER_THREAD_SANITIZER 1
#endif

// The thread sanitizer's runtime fills a scratch file of half a megabyte in TMPDIR before main, which a file
// size limit ends with SIGXFSZ before the program could ignore it. Without a usable TMPDIR the runtime goes
// without that file, so a size-limited child meets the limit only in what the program itself writes.
std::vector<std::string> ChildEnvironment(const ProcessRun::Options& options)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environment.emplace_back(*entry);
    }
    for (const std::string& added : options.environment) {
        const std::string key = added.substr(0, added.find('=') + 1);
        std::erase_if(environment, [&key](const std::string& entry) { return entry.starts_with(key); });
        environment.push_back(added);
    }
#ifdef CASINO_UNDER_THREAD_SANITIZER
    if (options.fileSizeLimit) {
        std::erase_if(environment, [](const std::string& entry) { return entry.starts_with("TMPDIR="); });
        environment.emplace_back("TMPDIR=/nonexistent-scratch-folder");
    }
#else
    (void)options;
#endif
    return environment;
}

// Reads what is ready on a pipe into `into`; false once the pipe has closed.
bool Drain(int fd, std::string& into)
{
    std::array<char, 4096> buffer{};
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got <= 0) {
        return false;
    }
    into.append(buffer.data(), static_cast<std::size_t>(got));
    return true;
}

// Runs in the forked child of a process that may have other threads: nothing here allocates.
[[noreturn]] void StartChild(char* const* argv, char* const* envp, const ProcessRun::Options& options, int out,
                             int err)
{
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // The program starts with the signal's default action, as from a shell: an ignored signal would stay
    // ignored across exec and do for the program what it must do for itself.
    std::signal(SIGXFSZ, SIG_DFL);
    if (options.fileSizeLimit) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(*options.fileSizeLimit);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            ::_exit(ProcessRun::SkipStatus);
        }
    }
    if (options.beforeStart && !options.beforeStart()) {
        ::_exit(ProcessRun::SkipStatus);
    }
    ::execve(argv[0], argv, envp);
    ::_exit(127);
}

} // namespace

ProcessRun ProcessRun::Run(const std::vector<std::string>& arguments)
{
    return Run(arguments, Options{});
}

ProcessRun ProcessRun::Run(const std::vector<std::string>& arguments, const Options& options)
{
    ProcessRun run;
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const std::vector<std::string> environment = ChildEnvironment(options);
    std::vector<char*> envp;
    for (const std::string& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) {
        return run;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        ::close(err[0]);
        StartChild(argv.data(), envp.data(), options, out[1], err[1]);
    }
    ::close(out[1]);
    ::close(err[1]);
    const auto deadline = std::chrono::steady_clock::now() + options.hangLimit;
    bool outOpen = true;
    bool errOpen = true;
    while ((outOpen || errOpen) && child > 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            run.hung = true;
            ::kill(child, SIGKILL);
            break;
        }
        pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
        if (::poll(fds, 2, 200) <= 0) {
            continue;
        }
        if (outOpen && (fds[0].revents & (POLLIN | POLLHUP)) != 0) {
            outOpen = Drain(out[0], run.out);
        }
        if (errOpen && (fds[1].revents & (POLLIN | POLLHUP)) != 0) {
            errOpen = Drain(err[0], run.err);
        }
    }
    ::close(out[0]);
    ::close(err[0]);
    int raw = 0;
    rusage usage{};
    if (child > 0 && ::wait4(child, &raw, 0, &usage) == child) {
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
        run.voluntarySwitches = usage.ru_nvcsw;
    }
    return run;
}

std::vector<std::string> ProcessRun::Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}
