/*
 * Drives one live client with lines of server text and brings it back to a playable place between
 * inputs. The first Get() builds the managers, wires the sockets, starts the local table server
 * and signs in. A target then enters a table or the slot machine if it needs one, and feeds its
 * lines through Interpret(). Entry steps are repeated only when the game is no longer where it
 * should be or a reopen is asked for, so user, chips and table state carry over from one input to
 * the next.
 */
#include "support/FuzzWorld.h"

#include "core/CustomEventManager.h"
#include "core/GameModelFactory.h"
#include "core/PopupQueueManager.h"
#include "core/SaturatingMath.h"
#include "core/ScreenManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/TcpListener.h"
#include "net/LobbyServerRequest.h"
#include "net/SocketManager.h"
#include "net/WireGrammar.h"
#include "slots/SlotsGameController.h"
#include "support/HeadlessWorld.h"
#include "support/LobbyLines.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <thread>
#include <typeinfo>

// A table server that accepts every client and reads what it sends without ever answering, so the
// client's writes never block. Its threads end with the process.
struct FuzzWorld::Listener {
    eng::TcpListener socket;

    bool Start()
    {
        std::string error;
        // Port 0 lets the system pick a free port, so several runs can share a machine; Table()
        // reads the chosen number back through socket.Port().
        if (!socket.Listen("127.0.0.1", 0, error)) {
            std::fprintf(stderr, "fuzz: cannot listen on 127.0.0.1: %s\n", error.c_str());
            return false;
        }
        // The detached thread keeps using this object, which holds only because the FuzzWorld
        // owning it is never destroyed.
        std::thread([this] {
            for (;;) {
                std::string acceptError;
                std::shared_ptr<eng::TcpSocket> client = socket.Accept(acceptError);
                if (!client) {
                    return;
                }
                // The lambda holds its own shared_ptr, so the socket lives until Receive reports
                // an end or an error, whatever the accept loop does meanwhile.
                std::thread([client] {
                    char buffer[4096];
                    std::string readError;
                    while (client->Receive(buffer, sizeof buffer, readError) > 0) {
                    }
                }).detach();
            }
        }).detach();
        return true;
    }
};

FuzzWorld& FuzzWorld::Get()
{
    // Never destroyed: the run ends with the process, and nothing of the game is torn down under a
    // reader thread.
    static FuzzWorld* instance = new FuzzWorld();
    return *instance;
}

FuzzWorld::FuzzWorld() : listener(std::make_unique<Listener>())
{
    HeadlessWorld::Options options;
    // Game time moves 0.05 s a frame, so a quarter of a second takes five frames however fast the
    // machine is.
    options.fixedStep = 0.05;
    world = std::make_unique<HeadlessWorld>(options);
    eng::Log::SetConsoleEnabled(std::getenv("CASINO_FUZZ_LOG") != nullptr);
    GameManager::ResetSharedObjects();
    GameModelFactory::ResetInstance();
    SocketManager::ResetInstance();
    eng::Object& root = eng::Object::Create("Managers");
    game = &root.AddComponent<GameManager>();
    root.AddComponent<ScreenManager>();
    root.AddComponent<PopupQueueManager>();
    // The managers must outlive scene changes: `game` is a raw pointer to a component on this root
    // and is used for the whole run.
    root.DontDestroyOnLoad();
    SocketManager::Wire(*game);
    world->Step();
    if (!listener->Start()) {
        std::abort();
    }
    SignIn();
}

void FuzzWorld::SignIn()
{
    // The lobby connection is never opened: its requests are logged and dropped, its interpreter is real.
    SocketManager& sockets = SocketManager::Instance();
    // ReadyToPlay() can come here again, so an existing lobby connection is kept and only its
    // sign-in answer is replayed.
    if (!sockets.lobbySocket) {
        sockets.lobbySocket = std::make_unique<LobbyServerRequest>();
    }
    InterpretLine(Lobby(), GuestSignInAnswer());
    world->Step(2);
    world->ClearLog();
}

ServerResponseBase& FuzzWorld::Lobby()
{
    SocketManager& sockets = SocketManager::Instance();
    if (!sockets.lobbySocket || !sockets.lobbySocket->serverResponse) {
        std::fprintf(stderr, "fuzz: the lobby connection has no interpreter\n");
        std::abort();
    }
    return *sockets.lobbySocket->serverResponse;
}

bool FuzzWorld::Seated(GameManager::GameType type) const
{
    // An open connection is not enough: a line may have moved the game to another screen or type
    // while the socket stayed open, and then the user must be seated again.
    const SocketCommunicationBase* table = SocketManager::Instance().GetGameSocket(type);
    return table != nullptr && table->IsOpen() && table->serverResponse &&
           game->GetGameState() == GameManager::GameState::InGame && game->CurrentGameType() == type;
}

void FuzzWorld::ReadyToPlay()
{
    UserDetails& user = GameModelFactory::Instance().userDetails;
    if (user.Name().empty()) {
        SignIn();
    }
    // Both amounts may come from earlier lines, so they are added with saturation rather than
    // plain arithmetic. With 900000 and 50000 the sum is below 1000000 and Chips becomes 10000000;
    // InChips is left alone.
    if (SaturatingMath::Add(user.Chips(), user.InChips()) < 1000000) {
        user.Chips(10000000);
    }
}

bool FuzzWorld::StepUntil(const std::function<bool()>& done, const std::string& what)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is tested before the deadline, so one that already holds costs no frame, and
    // one met by the last frame still counts.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            static std::set<std::string> reported;
            if (reported.insert(what).second) {
                std::fprintf(stderr, "fuzz: could not enter %s\n", what.c_str());
            }
            return false;
        }
        world->Step();
        // The pause gives the socket threads time to run. It also bounds the wait to roughly
        // 100000 frames, 20 s at 200 microseconds or more each.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

ServerResponseBase* FuzzWorld::Table(GameManager::GameType type, const std::vector<std::string>& seatingLines)
{
    // A user who is still seated skips all of this, seating lines included, so the input meets the
    // table as the previous one left it.
    if (!Seated(type)) {
        ReadyToPlay();
        game->SetGameState(GameManager::GameState::MainMenu);
        auto& levels = GameModelFactory::Instance().gameData.gameBetData[type];
        // The list is cut to a single level that points at the local listener, which is what makes
        // index 0 in JoinGame the right one.
        levels.clear();
        levels.emplace_back(std::string(SocketManager::GameTypeName(type)), std::to_string(listener->socket.Port()),
                            "127.0.0.1",
                            "GID:1001,ante:2000,bet1:10000,bet2:20000,bet3:50000,bet4:0,PL:5,MAX_BT:500000,"
                            "maxRounds:0,entryAmt:0,LVL:1,LG:Bronze,MPOT:100000");
        game->CurrentGameType(type);
        game->JoinGame(0);
        if (!StepUntil([&] { return Seated(type); }, "the " + std::string(SocketManager::GameTypeName(type)) + " table")) {
            return nullptr;
        }
        // Safe to dereference here because Seated() has just held, and it requires both the socket
        // and its interpreter.
        ServerResponseBase& table = *SocketManager::Instance().GetGameSocket(type)->serverResponse;
        for (const std::string& line : seatingLines) {
            InterpretLine(table, line);
            world->Step();
        }
        world->ClearLog();
    }
    // The silent listener never answers the heartbeat; the run must not read that as a lost server.
    SocketCommunicationBase* table = SocketManager::Instance().GetGameSocket(type);
    table->heartBeatPing.PulseResponse("G");
    return table->serverResponse.get();
}

bool FuzzWorld::InSlotMachine() const
{
    // SlotMachine() sets the state and the type itself before it waits, so the controller's
    // existence is what that wait depends on.
    return SlotsGameController::Instance() != nullptr && game->GetGameState() == GameManager::GameState::InGame &&
           game->CurrentGameType() == GameManager::GameType::Slots;
}

SlotsGameController* FuzzWorld::SlotMachine(bool reopen)
{
    if (reopen || !InSlotMachine()) {
        ReadyToPlay();
        // The lobby's Slots tile: the games list gives the machine its stakes, then the scene opens.
        InterpretLine(Lobby(), game->OfflineGamesDataLine());
        game->SetGameState(GameManager::GameState::MainMenu);
        // A frame runs in the menu state before InGame is set, so a reopen from a running machine
        // passes through the menu instead of setting the same state twice.
        world->Step();
        game->CurrentGameType(GameManager::GameType::Slots);
        game->SetGameState(GameManager::GameState::InGame);
        if (!StepUntil([&] { return InSlotMachine(); }, "the slot machine")) {
            return nullptr;
        }
        world->Step(2);
        world->ClearLog();
    }
    return SlotsGameController::Instance();
}

void FuzzWorld::InterpretLine(ServerResponseBase& interpreter, const std::string& line)
{
    // Handlers are tried from top to bottom, so the field failure has to stay ahead of the general
    // ones, which abort.
    try {
        interpreter.ProcessResponse(line);
    } catch (const WireGrammar::Error&) {
        // A field failure: the pump logs it and drops the line.
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz: not a field failure (%s): %s\n", typeid(e).name(), e.what());
        std::abort();
    } catch (...) {
        std::fprintf(stderr, "fuzz: a non-standard exception\n");
        std::abort();
    }
}

void FuzzWorld::Interpret(ServerResponseBase& interpreter, const std::uint8_t* data, std::size_t size,
                          const std::function<void(const std::string&)>& afterLine)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 0;
    while (lines < MaxLinesPerInput) {
        // Empty input still gives one empty line, and "a\n" gives two: "a" and an empty one.
        const std::size_t end = text.find('\n');
        const std::string line(text.substr(0, end));
        InterpretLine(interpreter, line);
        // Runs before the frame, and also after a line dropped for a field failure, since
        // InterpretLine() returns normally then.
        if (afterLine) {
            afterLine(line);
        }
        world->Step();
        ++lines;
        // Without this break, npos + 1 would wrap to 0, nothing would be removed, and the last
        // line would be interpreted again until the line limit.
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    world->ClearLog();
}

void FuzzWorld::Advance(double seconds)
{
    world->Advance(seconds);
    world->ClearLog();
}
