#include "support/CasinoRun.h"
#include "support/TestPaths.h"

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

CasinoRun::CasinoRun(const TempDir& dir, const std::string& script, const std::string& arguments,
                     const std::string& environment)
{
    const std::filesystem::path file = dir / "script.txt";
    std::ofstream(file) << script;
    // The servers of a run are on loopback, which the machine's network probe does not count (a test's own
    // network namespace has nothing else): the network is up unless the run's arguments say otherwise.
    pidFile = dir / "casino.pid";
    std::filesystem::remove(pidFile);
    // The shell hands its process over to the game, so the id it writes is the game's.
    const std::string command = "echo $$ > " + pidFile.string() + "; exec " + (environment.empty() ? "" : "env " + environment + " ") + testpaths::CasinoBinary() +
                                " --headless --data-dir " + (dir / "data").string() +
                                " --script " + file.string() + " --set network=on " + arguments + " 2>&1";
    result = std::async(std::launch::async, [command, this] {
        RunResult run;
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        std::array<char, 1024> buffer{};
        while (fgets(buffer.data(), buffer.size(), pipe.get())) {
            run.output += buffer.data();
        }
        const int raw = pclose(pipe.release());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        finished = true;
        return run;
    });
}

void CasinoRun::Kill()
{
    Signal(SIGKILL);
}

void CasinoRun::Signal(int signal)
{
    pid_t pid = 0;
    std::ifstream(pidFile) >> pid;
    if (pid > 0 && !finished) {
        ::kill(pid, signal);
    }
}

LoggedRunResult RunLogged(const TempDir& dir, const std::string& script, const std::string& arguments)
{
    const std::filesystem::path logFile = dir / "run.log";
    CasinoRun run(dir, script, arguments + " --log " + logFile.string());
    LoggedRunResult result;
    static_cast<RunResult&>(result) = run.Wait();
    std::ifstream in(logFile);
    std::ostringstream text;
    text << in.rdbuf();
    result.log = text.str();
    return result;
}
