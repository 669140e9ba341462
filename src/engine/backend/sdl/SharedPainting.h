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
// The pieces share nothing they write, so the pixels are those of painting them one after another. A helper
// core must allocate nothing: its first allocation would give it a heap of its own, which keeps what it
// held for the rest of the run; so each painter's scratch is made beforehand, by the caller.
class SharedPainting {
public:
    // The painters for a picture of that many pixels in that many independent pieces: one for a small one.
    // Pictures of fewer pixels are painted on one core: starting painters costs more than they save.
    static constexpr std::int64_t kPixelsShared = 512 * 1024;

    static int PaintersFor(std::int64_t pixels, int pieces)
    {
        constexpr int kMostPainters = 4;
        if (pixels < kPixelsShared || pieces < 2) {
            return 1;
        }
        const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        return std::min({kMostPainters, cores, pieces});
    }

    // paint(painter, painters) paints every painters-th piece from the painter-th on and returns what it found
    // (a mask of all alphas, say); the painters' results, and-ed.
    template <class Paint>
    static std::uint8_t AndOfAll(int painters, Paint paint)
    {
        std::vector<std::future<std::uint8_t>> others;
        for (int painter = 1; painter < painters; ++painter) {
            try {
                others.push_back(std::async(std::launch::async, paint, painter, painters));
            } catch (const std::system_error&) {
                // No thread to be had: this core paints those pieces too.
                others.push_back(std::async(std::launch::deferred, paint, painter, painters));
            }
        }
        std::uint8_t all = paint(0, painters);
        for (auto& other : others) {
            all &= other.get();
        }
        return all;
    }
};

} // namespace eng
