// The spin answers and every other lobby line, online in the slot scene with the machine open. Each input
// begins with a tap on the spin button, as a player's, so that the lines meet a spin waiting for its result.
#include "support/FuzzWorld.h"

#include "net/ServerResponseBase.h"
#include "slots/SlotsGameController.h"

namespace {

// A machine that has not come to rest for this many inputs (a minute of game time) is opened afresh: reel
// times from an earlier input may keep it turning for longer than the run.
constexpr int MaxInputsWithoutRest = 60;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzWorld& fuzz = FuzzWorld::Get();
    static int inputsWithoutRest = 0;
    SlotsGameController* machine = fuzz.SlotMachine(inputsWithoutRest >= MaxInputsWithoutRest);
    if (machine == nullptr) {
        return 0;
    }
    using State = SlotsGameController::State;
    const bool resting = machine->GetGameState() == State::Enter || machine->GetGameState() == State::EndSpin;
    inputsWithoutRest = resting || inputsWithoutRest >= MaxInputsWithoutRest ? 0 : inputsWithoutRest + 1;
    // Starts a spin when the machine rests or has given up waiting for a result; ignored otherwise.
    machine->OnClickSpin();
    fuzz.Interpret(fuzz.Lobby(), data, size);
    // Long enough for the reels to stop and a line or two to be shown; the machine lives on to the next input.
    fuzz.Advance(1.0);
    return 0;
}
