// The cost of one "Seats" line of a Six Dice table as the table connection hands it to the interpreter:
// 6,000 seat records (the user's own among them), interpreted once into an empty seat list (every record
// joins it) and once more into the list the same line filled (every record updates its seat); and of the
// lines that name every seated player again ("FinalAmount", "PlayersBal", "NonZeroNums") against it. The
// interpreter runs in a world with a game manager, a real settings store in a temporary folder holding
// the user's name, and the seat list recorded as the current table's.
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Prefs.h"
#include "net/SocketManager.h"
#include "tables/TablePlayerManager.h"
#include "tables/sixdice/SixDiceGameData.h"
#include "tables/sixdice/SixDiceServerResponse.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int Records = 6000;
constexpr int UserSeat = 4321;

std::string SeatsLine()
{
    std::string line = "Seats#";
    for (int i = 0; i < Records; ++i) {
        const std::string name = i == UserSeat ? "Ann" : "Player" + std::to_string(i);
        line += "pos:" + std::to_string(i % 7) + ",plN:" + name + ",ch:" + std::to_string(5000 + i) +
                ",co:10,ps:P,gd:M,picId:3,lv:5,lg:Silver,pt:G$";
    }
    return line;
}

// One game world with the Six Dice table's seat list.
class SeatsWorld {
public:
    SeatsWorld()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "casino-seats-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        dataDir = pattern;
        prefs = std::make_unique<eng::Prefs>(dataDir / "prefs.sqlite");
        prefsScope = std::make_unique<eng::Prefs::Scope>(*prefs);
        eng::Log::SetConsoleEnabled(false);
        GameManager::ResetSharedObjects();
        GameModelFactory::ResetInstance();
        SocketManager::ResetInstance();
        eng::App::Options options;
        options.dataDir = dataDir;
        options.fixedStep = 1.0 / 60.0;
        app = std::make_unique<eng::App>(options);
        eng::Object& root = eng::Object::Create("Managers");
        GameManager& game = root.AddComponent<GameManager>();
        root.DontDestroyOnLoad();
        app->Step();
        game.CurrentGameType(GameManager::GameType::SixDice);
        GameModelFactory& models = GameModelFactory::Instance();
        models.userDetails.Name("Ann");
        models.gameData.RecordSeatList(GameManager::GameType::SixDice, &seats);
    }

    ~SeatsWorld()
    {
        GameModelFactory::Instance().gameData.RecordSeatList(GameManager::GameType::SixDice, nullptr);
        app.reset();
        SocketManager::ResetInstance();
        prefsScope.reset();
        prefs.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    SeatsWorld(const SeatsWorld&) = delete;
    SeatsWorld& operator=(const SeatsWorld&) = delete;

    TablePlayerManager seats;

private:
    std::filesystem::path dataDir;
    std::unique_ptr<eng::Prefs> prefs;
    std::unique_ptr<eng::Prefs::Scope> prefsScope;
    std::unique_ptr<eng::App> app;
};

// Arg 0: into an empty seat list; arg 1: into the list the same line filled.
void BM_SeatsLine6000(benchmark::State& state)
{
    const bool again = state.range(0) != 0;
    const std::string line = SeatsLine();
    SeatsWorld world;
    SixDiceServerResponse interpreter;
    interpreter.ProcessResponse(line);
    for (auto _ : state) {
        if (!again) {
            state.PauseTiming();
            world.seats.ClearPlayerTable();
            state.ResumeTiming();
        }
        interpreter.ProcessResponse(line);
    }
    if (world.seats.GetTablePlayersCount() != Records ||
        GameModelFactory::Instance().userDetails.playerIndexInTableArray != UserSeat) {
        state.SkipWithError("the seat list does not hold the line's records");
    }
    state.counters["records"] = Records;
}
BENCHMARK(BM_SeatsLine6000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A line naming each of the 6,000 seated players once, from the last seat to the first.
std::string EveryPlayerLine(const std::string& command, char separator, const std::string& value,
                            const std::string& tail)
{
    std::string line = command + "#";
    for (int i = Records - 1; i >= 0; --i) {
        line += (i == UserSeat ? std::string("Ann") : "Player" + std::to_string(i)) + value;
        line += i == 0 ? tail : std::string(1, separator);
    }
    return line;
}

// Arg 0: "FinalAmount"; 1: "PlayersBal"; 2: "NonZeroNums".
void BM_EveryPlayerLine6000(benchmark::State& state)
{
    const std::string lines[] = {
        EveryPlayerLine("FinalAmount", ',', ":7000", "@2000"),
        EveryPlayerLine("PlayersBal", '&', ":7000", ""),
        EveryPlayerLine("NonZeroNums", '&', "~1,3,5", ""),
    };
    const std::string& line = lines[state.range(0)];
    SeatsWorld world;
    // The Six Dice lines read the round model's seats, as at a real table.
    GameData& data = GameModelFactory::Instance().gameData;
    TablePlayerManager& seats = data.InitRoundModel(data.sixDiceGameData, GameManager::GameType::SixDice);
    SixDiceServerResponse interpreter;
    interpreter.ProcessResponse(SeatsLine());
    for (auto _ : state) {
        interpreter.ProcessResponse(line);
    }
    const GameTablePlayerInfo& first = seats.gameTablePlayers.front();
    if (state.range(0) < 2 ? first.chips != 7000 : first.betNumbers.size() != 3) {
        state.SkipWithError("the line did not reach the first seat");
    }
    state.counters["records"] = Records;
}
BENCHMARK(BM_EveryPlayerLine6000)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
