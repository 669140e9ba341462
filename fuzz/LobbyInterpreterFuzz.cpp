// The lobby interpreter, signed in as a guest, on lines from a hostile lobby server.
#include "support/FuzzWorld.h"

#include "net/ServerResponseBase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzWorld& fuzz = FuzzWorld::Get();
    fuzz.Interpret(fuzz.Lobby(), data, size);
    fuzz.Advance(0.25);
    return 0;
}
