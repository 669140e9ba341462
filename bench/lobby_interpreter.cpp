// Throughput of the lobby interpreter: lines per second through LobbyServerResponse::ProcessResponse for
// a recorded guest sign-in (version answer, sign-in result, running-table answer, games list, league table)
// and for a burst of 100,000 profile lines ("playerInfo" and "update" alternating). The sign-in runs twice:
// replayed as recorded (the profile it stores is unchanged after the first pass, so the settings store
// writes nothing) and with the balances changing on every pass, so each pass stores the new profile as a
// real sign-in does (durable writes to the settings file). Each line is interpreted in a frame of its own,
// as a connection hands over one line a frame, and its settings writes reach the file together at the end
// of that frame, as in the running game. The interpreter runs
// in a world with a game manager (wired as at start-up), a real settings store in a temporary folder and
// listeners on the events the HUD and the heartbeat would hear; no lobby connection is open, so
// follow-up requests go nowhere.
#include "core/CustomEventManager.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/LobbyModel.h"
#include "net/LobbyServerResponse.h"
#include "net/SocketManager.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using E = CustomEventManager::CustomEvents;

constexpr std::size_t BurstLines = 100000;

// "gstLoginSuc": section 1 holds 23 positional fields and the key "Amateur".
std::string GuestSignInAnswer(const std::string& chips, const std::string& coins)
{
    std::vector<std::string> f(23, "f:0");
    f[0] = "name:Player7";
    f[1] = "sid:sess123456";
    f[3] = "chips:" + chips;
    f[4] = "coins:" + coins;
    f[5] = "uc:UC42";
    f[6] = "gstId:G99";
    f[7] = "bc:5000";
    f[8] = "bco:0";
    f[9] = "bt:HB";
    f[10] = "tm:0:30:0";
    f[15] = "fbr:25000";
    f[17] = "rc:REF1";
    f[18] = "rch:2000";
    f[22] = "lb:3:1100:5";
    std::string line = "gstLoginSuc#S0*";
    for (const std::string& field : f) {
        line += field + ",";
    }
    return line + "Amateur:Enable";
}

// The lines a lobby sends from "lobbyInit#" to the league table, in order.
std::vector<std::string> SignInSequence(const std::string& chips, const std::string& coins)
{
    return {
        "verUpgrade#NO",
        GuestSignInAnswer(chips, coins),
        "loginAck#",
        "GamesData#sid:SESSION0001*"
        "SixDice@GID:2,GC:M,dspName:High,ante:5000,bet1:10000,bet2:20000,bet3:50000,bet4:0,PL:5,MAX_BT:500000,"
        "maxRounds:0,entryAmt:0,LVL:3,LG:Silver$$GID:1,GC:M,dspName:Low,ante:2000,bet1:10000,bet2:20000,"
        "bet3:50000,bet4:0,PL:5,MAX_BT:500000,maxRounds:0,entryAmt:0,LVL:1,LG:Bronze^"
        "Inbetween@GID:7,GC:M,dspName:Pot,ante:1000,PL:5,MAX_BT:9,maxRounds:10,LVL:1,LG:Bronze,MPOT:400000^"
        "DicePoker@GID:9,GC:M,dspName:DP,ante:1000,PL:5,MAX_BT:9,maxRounds:10,LVL:1,LG:Bronze"
        "*sd@sname:SixDice,port:4524,address:10.0.0.5$ib@sname:Inbetween,port:4525,address:10.0.0.6"
        "$dp@sname:DicePoker,port:4526,address:10.0.0.7",
        "LRDAck#i:1$h:100@2$p:10$f:5$r:1000@0$lu:5000@1$lv:200@0$a:1$b:10,"
        "i:2$h:200@3$p:15$f:6$r:2000@0$lu:9000@2$lv:400@0$a:11$b:20*ignored",
    };
}

std::vector<std::string> ProfileBurst()
{
    const std::string playerInfo = "playerInfo#a:7,b:8,c:2,d:3,e:150,f:900,g:40,h:10,i:5,j:12,k:600";
    const std::string update = "update#Coins:12.9,x:1,pc:5000000000.5,inplay:300";
    std::vector<std::string> lines;
    lines.reserve(BurstLines);
    for (std::size_t i = 0; i < BurstLines; ++i) {
        lines.push_back(i % 2 == 0 ? playerInfo : update);
    }
    return lines;
}

// A fresh game world for one benchmark: settings store, App, game manager and event listeners.
class InterpreterWorld {
public:
    InterpreterWorld()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "casino-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        dataDir = pattern;
        prefs = std::make_unique<eng::Prefs>(dataDir / "prefs.sqlite");
        prefsScope = std::make_unique<eng::Prefs::Scope>(*prefs);
        eng::App::Options options;
        options.dataDir = dataDir;
        options.fixedStep = 1.0 / 60.0;
        app = std::make_unique<eng::App>(options);
        GameManager::ResetSharedObjects();
        GameModelFactory::ResetInstance();
        LobbyModel::ResetInstance();
        SocketManager::ResetInstance();
        LobbyServerResponse::Services() = {};
        if (GameManager::Instance() == nullptr) {
            throw std::runtime_error("no game manager");
        }
        for (E e : {E::ResponseReceivedFromLobby, E::UpdateHudDetails, E::UpdateBonusTimer, E::ChangeAvatar}) {
            CustomEventManager::Instance().AddListener(
                e, CustomEventManager::Listener(this, "count", [this](const CustomEventManager::Args&) { ++heard; }));
        }
    }

    ~InterpreterWorld()
    {
        app.reset();
        prefsScope.reset();
        prefs.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    InterpreterWorld(const InterpreterWorld&) = delete;
    InterpreterWorld& operator=(const InterpreterWorld&) = delete;

    std::int64_t heard = 0;

    eng::Prefs& Store() { return *prefs; }

private:
    std::filesystem::path dataDir;
    std::unique_ptr<eng::Prefs> prefs;
    std::unique_ptr<eng::Prefs::Scope> prefsScope;
    std::unique_ptr<eng::App> app;
};

// Each pass interprets the next sequence of `passes` in turn.
void Run(benchmark::State& state, const std::vector<std::vector<std::string>>& passes)
{
    eng::Log::SetConsoleEnabled(false);
    InterpreterWorld world;
    LobbyServerResponse interpreter;
    std::size_t pass = 0;
    double processed = 0;
    for (auto _ : state) {
        const std::vector<std::string>& lines = passes[pass];
        pass = (pass + 1) % passes.size();
        for (const std::string& line : lines) {
            eng::Prefs::Batch frame(world.Store());
            interpreter.ProcessResponse(line);
        }
        processed += static_cast<double>(lines.size());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(processed));
    state.counters["lines_per_s"] = benchmark::Counter(processed, benchmark::Counter::kIsRate);
    // Every line ends with the lobby event, so at least one listener call per line.
    state.counters["events_per_line"] = static_cast<double>(world.heard) / processed;
}

// Arg 0: the recorded sign-in replayed; arg 1: balances that change on every pass.
void BM_SignInSequence(benchmark::State& state)
{
    static const std::vector<std::vector<std::string>> replayed = {SignInSequence("150000.75", "20")};
    static const std::vector<std::vector<std::string>> changing = {SignInSequence("150000.75", "20"),
                                                                   SignInSequence("149000", "21")};
    Run(state, state.range(0) == 0 ? replayed : changing);
}
BENCHMARK(BM_SignInSequence)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ProfileBurst100k(benchmark::State& state)
{
    static const std::vector<std::vector<std::string>> lines = {ProfileBurst()};
    Run(state, lines);
}
BENCHMARK(BM_ProfileBurst100k)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
