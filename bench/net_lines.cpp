// Throughput of the line connection: how fast the reader cuts a burst from a local server into queued
// lines, and what one frame's pump of the connection manager costs the main thread with four open
// connections.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/TcpListener.h"
#include "net/ServerResponseBase.h"
#include "net/SocketCommunicationBase.h"
#include "net/SocketManager.h"

namespace {

// Counts what it is handed.
class CountingResponse : public ServerResponseBase {
public:
    // Does no parsing, so the measured time holds the connection's work and not an interpreter's.
    void ProcessResponse(const std::string& line) override { bytes += line.size(); }
    std::size_t bytes = 0;
};

class BenchConnection : public SocketCommunicationBase {
public:
    BenchConnection() { serverResponse = std::make_unique<CountingResponse>(); }
};

// A local server: connects `connection` to itself and keeps the accepted end to write to.
class LocalServer {
public:
    // Port 0 lets the system pick a free port, which Connect then reads back from the listener.
    LocalServer()
    {
        std::string error;
        listener.Listen("127.0.0.1", 0, error);
    }
    // Accepting waits for a client, so it runs on a thread of its own while this one connects. The
    // join must come before `accepted` is read, since the other thread writes it. The returned
    // reference stays valid as more clients are added, because the vector moves only the pointers;
    // the server owns the socket.
    eng::TcpSocket& Connect(SocketCommunicationBase& connection, const std::string& name)
    {
        std::unique_ptr<eng::TcpSocket> accepted;
        std::thread acceptor([&] {
            std::string error;
            accepted = listener.Accept(error);
        });
        connection.ConnectToServer("127.0.0.1", listener.Port(), name);
        acceptor.join();
        clients.push_back(std::move(accepted));
        return *clients.back();
    }

private:
    eng::TcpListener listener;
    std::vector<std::unique_ptr<eng::TcpSocket>> clients;
};

// A table line of about 60 bytes, repeated.
std::string Burst(std::size_t lines)
{
    // 56 bytes with the newline that ends it, so 100,000 lines make 5.6 MB.
    const std::string line = "cummulativeAck#1204-77@1000,0,2500,0,0,12000$Bob,Ann,Cy\n";
    std::string burst;
    burst.reserve(line.size() * lines);
    for (std::size_t i = 0; i < lines; ++i) {
        burst += line;
    }
    return burst;
}

// Stops at the first moment the queue is empty, so call it only once all expected lines have been
// queued; later ones would stay behind.
void Drain(SocketCommunicationBase& connection)
{
    while (connection.QueuedLineCount() > 0) {
        connection.Update(0.0f);
    }
}

void BM_ReaderBurst100k(benchmark::State& state)
{
    eng::Log::SetConsoleEnabled(false);
    constexpr std::size_t Lines = 100000;
    const std::string burst = Burst(Lines);
    LocalServer server;
    BenchConnection connection;
    eng::TcpSocket& peer = server.Connect(connection, "Lobby");
    connection.Update(0.0f);
    for (auto _ : state) {
        // Sends from a second thread, so the wait below runs while the burst is still being
        // written.
        std::thread sender([&] {
            std::string error;
            peer.Send(burst, error);
        });
        while (connection.QueuedLineCount() < Lines) {
            std::this_thread::yield();
        }
        state.PauseTiming();
        // The thread must be joined before its object goes out of scope, or the program
        // terminates. The queue must also be empty again, or leftover lines would end the next
        // iteration's wait too early.
        sender.join();
        Drain(connection);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Lines));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * burst.size()));
    state.counters["lines_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * Lines),
                                                       benchmark::Counter::kIsRate);
}
// Sending and reading happen off the main thread, so its CPU time would miss them; wall time
// counts them.
BENCHMARK(BM_ReaderBurst100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of SocketManager::Step with the lobby and three table connections open. Arg 0: nothing
// queued (the usual frame); arg 1: every connection hands one line to its interpreter (and logs it).
void BM_FramePumpFourConnections(benchmark::State& state)
{
    eng::Log::SetConsoleEnabled(false);
    const bool busy = state.range(0) != 0;
    constexpr std::size_t Queued = 200000;
    SocketManager::ResetInstance();
    SocketManager& manager = SocketManager::Instance();
    LocalServer server;
    std::vector<eng::TcpSocket*> peers;
    std::vector<SocketCommunicationBase*> all;
    manager.lobbySocket = std::make_unique<LobbyServerRequest>();
    // Replaces the response object, so lobby lines are counted like those of the tables.
    manager.lobbySocket->serverResponse = std::make_unique<CountingResponse>();
    peers.push_back(&server.Connect(*manager.lobbySocket, "Lobby"));
    all.push_back(manager.lobbySocket.get());
    for (GameManager::GameType type : {GameManager::GameType::SixDice, GameManager::GameType::Inbetween,
                                       GameManager::GameType::DicePoker}) {
        auto table = std::make_unique<BenchConnection>();
        peers.push_back(&server.Connect(*table, std::string(SocketManager::GameTypeName(type))));
        // The raw pointer is taken before ownership moves to the manager; the connection itself
        // stays where it is.
        all.push_back(table.get());
        manager.gameSocket[type] = std::move(table);
    }
    manager.Step(0.0f);
    // Sends to one peer after another, then waits until every connection holds its 200,000 lines.
    // Called with empty queues, as a leftover would satisfy the wait before the new burst has
    // fully arrived.
    auto refill = [&] {
        const std::string burst = Burst(Queued);
        for (eng::TcpSocket* peer : peers) {
            std::string error;
            std::thread sender([&] { peer->Send(burst, error); });
            sender.join();
        }
        for (SocketCommunicationBase* connection : all) {
            while (connection->QueuedLineCount() < Queued) {
                std::this_thread::yield();
            }
        }
    };
    if (busy) {
        refill();
    }
    std::size_t frames = 0;
    for (auto _ : state) {
        manager.Step(0.0f);
        // Each busy step takes one line from every connection, so after 200,000 steps the queues
        // are used up. Refilling then, untimed, keeps idle frames out of the busy figure. With
        // nothing queued, `frames` is not even counted.
        if (busy && ++frames == Queued) {
            state.PauseTiming();
            refill();
            frames = 0;
            state.ResumeTiming();
        }
    }
    // Lets go of the manager's connections while the local server still holds their other ends;
    // `manager` must not be used after this.
    SocketManager::ResetInstance();
}
// Without real time the main thread's CPU time sets the figure, so work on other threads is left
// out.
BENCHMARK(BM_FramePumpFourConnections)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
