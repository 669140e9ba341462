// The header bar's bonus countdown in the running game keeps true time: a 24-hour and a 3.5-day countdown
// are exactly a minute shorter after a minute at 50 and at 60 frames a second, and the seconds the process
// was stopped between a pause and a resume count like any others.
#include "support/CasinoRun.h"
#include "support/LobbyLines.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

std::string StartUpAnswers(const std::string& bonusTimer)
{
    return GuestSignInAnswer(bonusTimer, "0:0:0") + "\n" +
           GamesData(ScriptedServer::LobbyPort + 1, Level(41, 1000, 1000, 0, 0)) + "\nLRDAck#";
}

std::string Minutes(int minutes)
{
    return std::to_string(minutes) + ":00";
}

TEST(CountdownClockEndToEndLobbyPort, ALongCountdownLosesAMinuteInAMinuteAtFiftyAndSixtyFrames)
{
    // The lobby's bonus time counts its first field in units of 1,440 s: 60 is a day.
    struct Case {
        const char* name;
        const char* timer;
        int minutes;
        const char* step;
    };
    const Case cases[] = {
        {"24 h at 50 fps", "60:0:0", 24 * 60, "0.02"},
        {"24 h at 60 fps", "60:0:0", 24 * 60, "0.0166666666666667"},
        {"3.5 days at 50 fps", "210:0:0", 84 * 60, "0.02"},
        {"3.5 days at 60 fps", "210:0:0", 84 * 60, "0.0166666666666667"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ScriptedServer lobby{ScriptedServer::LobbyPort};
        AnswerStartUp(lobby, StartUpAnswers(c.timer));
        // The label turns to the next whole minute exactly sixty seconds after the one before.
        const std::string script = "waitlog \"Login to MainMenu\" 300\n"
                                   "waittext \"" + Minutes(c.minutes - 1) + "\" 120\n"
                                   "wait 59.5\n"
                                   "waittext \"" + Minutes(c.minutes - 2) + "\" 1\n"
                                   "quit\n";
        CasinoRun casino(dir, script,
                         std::string("--fixed-step ") + c.step + " --seed 3 --set lobby.host=127.0.0.1 --set network=on");
        const RunResult result = casino.Wait();
        EXPECT_EQ(result.status, 0) << result.output.substr(result.output.size() > 3000 ? result.output.size() - 3000 : 0);
    }
}

// Whether the log file holds `text` yet.
bool Logged(const std::filesystem::path& log, const std::string& text)
{
    std::ifstream file(log);
    std::stringstream all;
    all << file.rdbuf();
    return all.str().find(text) != std::string::npos;
}

// Steady time until the log holds `text`, polled; nullopt once the run has ended without it.
std::optional<Steady::time_point> WhenLogged(CasinoRun& casino, const std::filesystem::path& log, const std::string& text)
{
    while (!Logged(log, text)) {
        if (casino.Finished()) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(20ms);
    }
    return Steady::now();
}

TEST(CountdownClockEndToEndLobbyPort, SecondsWithTheProcessStoppedCountAcrossAPause)
{
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    constexpr double CountdownSeconds = 40;
    constexpr auto Stopped = 20s;
    AnswerStartUp(lobby, StartUpAnswers("0:0:40"));
    const std::filesystem::path log = dir / "live.log";
    // Paced to real time: the stop comes while the script waits between its pause and its resume.
    const std::string script = "waitlog \"Login to MainMenu\" 300\n"
                               "pause\n"
                               "wait 24\n"
                               "resume\n"
                               "waitlog \"The timed bonus can be collected\" 60\n"
                               "quit\n";
    CasinoRun casino(dir, script, "--seed 3 --set lobby.host=127.0.0.1 --set network=on --log " + log.string());

    const std::optional<Steady::time_point> signedIn = WhenLogged(casino, log, "Login to MainMenu");
    ASSERT_TRUE(signedIn.has_value()) << casino.Wait().output;
    std::this_thread::sleep_for(1s);
    casino.Signal(SIGSTOP);
    const Steady::time_point stoppedAt = Steady::now();
    std::this_thread::sleep_for(Stopped);
    casino.Signal(SIGCONT);
    const double stoppedFor = std::chrono::duration<double>(Steady::now() - stoppedAt).count();

    const std::optional<Steady::time_point> ended = WhenLogged(casino, log, "The timed bonus can be collected");
    const RunResult result = casino.Wait();
    ASSERT_TRUE(ended.has_value()) << result.output;
    EXPECT_EQ(result.status, 0) << result.output;
    // The countdown started with the sign-in, a little before the lobby showed; had the stop not counted,
    // it would have ended about `stoppedFor` seconds later.
    const double endedAfter = std::chrono::duration<double>(*ended - *signedIn).count();
    EXPECT_LE(endedAfter, CountdownSeconds + stoppedFor / 2) << "the stopped seconds were not counted";
    EXPECT_GE(endedAfter, CountdownSeconds - 15) << "the countdown ran fast";
}

} // namespace
