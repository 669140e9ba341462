#pragma once

#include "core/GameManager.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class HeadlessWorld;
class ServerResponseBase;
class SlotsGameController;

// The game as a fuzz target meets it: one headless world for the whole run, with the real assets, the
// whole-run managers, the connection manager wired and the lobby signed in as a guest; on request, seated
// at a table of a game, whose connection goes to a silent listener on 127.0.0.1.
//
// Contract: interpreting an input never ends the run by itself. A line that fails at a field
// (WireGrammar::Error) is dropped, as the connection's pump drops it; any other exception escaping an
// interpreter is a fault of the client and aborts the run, so libFuzzer reports it with the input. The
// world outlives every input; when a table was left or lost, the next table input seats the user again.
class FuzzWorld {
public:
    static FuzzWorld& Get();

    // The lobby connection's interpreter (signed in).
    ServerResponseBase& Lobby();
    // Seated at `type`'s table with the given server lines; the table connection's interpreter, or null
    // when the table could not be entered (a fault of the fuzz set-up, reported once).
    ServerResponseBase* Table(GameManager::GameType type, const std::vector<std::string>& seatingLines);
    // Online in the slot scene with the machine open (opened afresh with `reopen`); its controller, or null
    // when the scene could not be entered (reported once). The spin answers come over the lobby connection.
    SlotsGameController* SlotMachine(bool reopen = false);

    // Every '\n'-separated line of `data`, interpreted one by one with a frame after each, as the pump
    // hands them over; at most MaxLinesPerInput lines.
    void Interpret(ServerResponseBase& interpreter, const std::uint8_t* data, std::size_t size,
                   const std::function<void(const std::string&)>& afterLine = {});
    // Runs frames for `seconds` of game time (timers, flights and replays run on what the lines left).
    void Advance(double seconds);
    // Interprets one line; a field failure is dropped, anything else aborts.
    void InterpretLine(ServerResponseBase& interpreter, const std::string& line);

    HeadlessWorld& World() { return *world; }

    static constexpr std::size_t MaxLinesPerInput = 64;

private:
    FuzzWorld();
    void SignIn();
    bool Seated(GameManager::GameType type) const;
    bool InSlotMachine() const;
    // Signs in again if a line signed the guest out, and keeps the balance high enough to play on.
    void ReadyToPlay();
    // Runs frames until `done`, at most 20 s of real time; false (reported once per `what`) when it never holds.
    bool StepUntil(const std::function<bool()>& done, const std::string& what);

    std::unique_ptr<HeadlessWorld> world;
    GameManager* game = nullptr;
    struct Listener;
    std::unique_ptr<Listener> listener;
};

// One line of a fuzz target that feeds a table game's interpreter: the game type and the server lines that
// seat the user (the table id, the seats, a round started). A new game's target is a file under fuzz/
// holding this macro and nothing else; CMake picks it up on the next configure.
#define CASINO_FUZZ_TABLE_TARGET(type, ...)                                                                  \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)                         \
    {                                                                                                         \
        FuzzWorld& fuzz = FuzzWorld::Get();                                                                   \
        if (ServerResponseBase* table = fuzz.Table(type, __VA_ARGS__)) {                                      \
            fuzz.Interpret(*table, data, size);                                                               \
            fuzz.Advance(0.25);                                                                               \
        }                                                                                                     \
        return 0;                                                                                             \
    }
