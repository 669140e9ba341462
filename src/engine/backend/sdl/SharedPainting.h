#pragma once

#include <algorithm>
#include <cstdint>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

namespace eng {

// Splits the painting of a picture as large as the screen (a felt's raster, the part of it a camera shows)
// among a few cores: the first frame of a scene waits for such pictures, tens of milliseconds on one core.
// paint(first, stride) paints every stride-th of `pieces` independent pieces from `first` on and returns
// what it found, and-ed with the others' (a mask of all alphas, say); the pieces share nothing they write,
// so the pixels are those of painting them one after another. A small picture is painted on this core.
class SharedPainting {
public:
    template <class Paint>
    static std::uint8_t AndOfAll(std::int64_t pixels, int pieces, Paint paint)
    {
        constexpr std::int64_t kPixelsShared = 512 * 1024;
        constexpr unsigned kMostPainters = 4;
        const unsigned painters =
            pixels < kPixelsShared || pieces < 2
                ? 1u
                : std::min({kMostPainters, std::max(1u, std::thread::hardware_concurrency()), static_cast<unsigned>(pieces)});
        const int stride = static_cast<int>(painters);
        std::vector<std::future<std::uint8_t>> others;
        for (int first = 1; first < stride; ++first) {
            try {
                others.push_back(std::async(std::launch::async, paint, first, stride));
            } catch (const std::system_error&) {
                // No thread to be had: this core paints those pieces too.
                others.push_back(std::async(std::launch::deferred, paint, first, stride));
            }
        }
        std::uint8_t all = paint(0, stride);
        for (auto& other : others) {
            all &= other.get();
        }
        return all;
    }
};

} // namespace eng
