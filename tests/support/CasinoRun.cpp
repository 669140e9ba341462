#include "support/CasinoRun.h"
#include "support/TestPaths.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

CasinoRun::CasinoRun(const TempDir& dir, const std::string& script, const std::string& arguments)
{
    const std::filesystem::path file = dir / "script.txt";
    std::ofstream(file) << script;
    const std::string command = testpaths::CasinoBinary() + " --headless --data-dir " + (dir / "data").string() +
                                " --script " + file.string() + " " + arguments + " 2>&1";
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
