#pragma once

#include <cstdint>
#include <string>

// The chip picture that stands for an amount of chips, so a chip beside a number shows that number's tier.
class ChipPicture {
public:
    ChipPicture() = delete;

    // "Art/Chips/" and the amount as the chip drawing reads it: digits below 10,000, the "K" form above.
    static std::string Of(std::int64_t amount);
};
