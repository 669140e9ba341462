// A "Seats" line of 6,000 records at the Six Dice table as the running game takes it: the table scene with
// its view shown, the line logged the way a table connection logs what it receives (to the log file, as
// `--log` writes it), interpreted, and the frame in which the view seats the players; the median and the
// 99th percentile of that frame's wall and CPU time, in milliseconds. Only five records find a seat, so the
// other 5,995 are what the view says it skipped.

#include "OfflineSixDiceTable.h"

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "engine/core/Log.h"
#include "net/SocketCommunicationBase.h"
#include "net/SocketManager.h"

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int Records = 6000;

std::string SeatsLine(const std::string& user)
{
    std::string line = "Seats#";
    for (int i = 0; i < Records; ++i) {
        const std::string name = i == 0 ? user : "Player" + std::to_string(i);
        line += "pos:" + std::to_string(i % 5) + ",plN:" + name + ",ch:" + std::to_string(5000 + i) +
                ",co:10,ps:p,gd:f,picId:3,lv:5,lg:Silver$";
    }
    return line;
}

double CpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> values, int percent)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, values.size() * static_cast<std::size_t>(percent) / 100)];
}

void BM_SeatsLineAtTheTable(benchmark::State& state)
{
    const std::filesystem::path logFile =
        std::filesystem::temp_directory_path() / ("seats_line_at_table_" + std::to_string(::getpid()) + ".log");
    OfflineSixDiceTable table;
    table.RunUntil(MiniGameManager::GameState::BettingTime);
    eng::Log::OpenFile(logFile.string());
    SocketCommunicationBase* connection = SocketManager::Instance().GetGameSocket(GameManager::GameType::SixDice);
    const std::string line = SeatsLine(GameModelFactory::Instance().userDetails.Name());
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        const double cpuStart = CpuMilliseconds();
        const auto start = std::chrono::steady_clock::now();
        eng::Log::Info("<color=red>data received using stream  :" + SocketCommunicationBase::LogCopy(line) + "</color>");
        connection->serverResponse->ProcessResponse(line);
        table.app->Step();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        wall.push_back(seconds * 1e3);
        cpu.push_back(CpuMilliseconds() - cpuStart);
    }
    std::filesystem::remove(logFile);
    state.counters["wall_median_ms"] = Percentile(wall, 50);
    state.counters["wall_p99_ms"] = Percentile(wall, 99);
    state.counters["cpu_median_ms"] = Percentile(cpu, 50);
    state.counters["cpu_p99_ms"] = Percentile(cpu, 99);
}
BENCHMARK(BM_SeatsLineAtTheTable)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
