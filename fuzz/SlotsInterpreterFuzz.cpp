// The spin answers and every other lobby line, online in the slot scene with the machine open. When the
// machine rests, a spin is started first, so that the lines meet a spin waiting for its result.
#include "support/FuzzWorld.h"

#include "net/ServerResponseBase.h"
#include "slots/SlotsGameController.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzWorld& fuzz = FuzzWorld::Get();
    SlotsGameController* machine = fuzz.SlotMachine();
    if (machine == nullptr) {
        return 0;
    }
    using State = SlotsGameController::State;
    if (machine->GetGameState() == State::Enter || machine->GetGameState() == State::EndSpin) {
        machine->OnClickSpin();
    }
    fuzz.Interpret(fuzz.Lobby(), data, size);
    // Long enough for the reels to stop and a line or two to be shown; the machine lives on to the next input.
    fuzz.Advance(1.0);
    return 0;
}
