// The store's reading of a platform receipt: the purchase token inside the receipt's nested texts.
#include "store/CorvaneIAP.h"

#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    eng::Log::SetConsoleEnabled(std::getenv("CASINO_FUZZ_LOG") != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string receipt(reinterpret_cast<const char*>(data), size);
    (void)CorvaneIAP::ReadPurchaseToken(receipt);
    return 0;
}
