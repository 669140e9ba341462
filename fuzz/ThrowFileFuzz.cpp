// The reader of recorded dice throws, for the five- and the six-dice views.
#include "tables/dice/RollAnimation.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int dice : {5, 6}) {
        std::string error;
        if (auto animation = RollAnimation::Parse(text, dice, error)) {
            for (const auto& entry : animation->lastFrame) {
                RollAnimation::FormatEntry(entry);
            }
        }
    }
    RollAnimation::DropCommasBeforeClosingBrackets(text);
    return 0;
}
