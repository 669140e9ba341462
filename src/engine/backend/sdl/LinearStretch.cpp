#include "engine/backend/sdl/LinearStretch.h"

#include "engine/backend/sdl/SharedPainting.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {

// Weights have this many bits; a source position is 16.16 fixed point.
constexpr int kPrecision = 7;
constexpr int kOne = 1 << kPrecision;
constexpr int kLargestSide = 32767;
// Output rows stretched together, the pieces a large part is shared out in.
constexpr int kRowsAGroup = 16;

// Where one stretched row or column reads the source: the first of the two source pixels it mixes, and
// the weight of the second.
struct Tap {
    int index = 0;
    int weight = 0;
    // The second pixel is the first one again (a clamped edge row).
    bool same = false;
};

// The taps of output pixels [from, from + count) along one side: the centre of output pixel i sits at source
// position start + i * step, and the pixels before the first source pixel's centre or past the last one's
// are clamped to the edge. Only the pixels asked for are worked out: a frame draws a few tiles of a
// stretch thousands of pixels wide.
std::vector<Tap> Taps(int source, int shown, bool clampSame, int from, int count)
{
    const int step = static_cast<int>((static_cast<std::uint32_t>(source) << 16) / static_cast<std::uint32_t>(shown));
    const std::int64_t half = 1 << 15;
    const int start = static_cast<int>((static_cast<std::int64_t>(step) * half + 0x8000) >> 16) - (1 << 15);
    std::vector<Tap> taps(static_cast<std::size_t>(count));
    int before = 0;
    while (before < shown && start + static_cast<std::int64_t>(before) * step < 0) {
        ++before;
    }
    int after = 0;
    while (after < shown - before &&
           ((start + static_cast<std::int64_t>(shown - 1 - after) * step) >> 16) >= source - 1) {
        ++after;
    }
    for (int i = from; i < from + count; ++i) {
        Tap& tap = taps[static_cast<std::size_t>(i - from)];
        if (i < before) {
            tap = {0, 0, clampSame};
        } else if (i >= shown - after) {
            // Columns past the end mix the last two pixels wholly towards the last; rows take the last row.
            tap = clampSame ? Tap{source - 1, 0, true} : Tap{source - 2, kOne, false};
        } else {
            const auto position = static_cast<std::uint32_t>(start + i * step);
            tap = {static_cast<int>(position >> 16), static_cast<int>((position >> (16 - kPrecision)) & (kOne - 1)), false};
        }
    }
    return taps;
}

#if !defined(__SSE2__)
// The four channels of a pixel, two to a 64-bit word with room for their weighted sums.
std::uint64_t Even(std::uint32_t p)
{
    return (p & 0xFFu) | (static_cast<std::uint64_t>((p >> 16) & 0xFFu) << 32);
}

std::uint64_t Odd(std::uint32_t p)
{
    return ((p >> 8) & 0xFFu) | (static_cast<std::uint64_t>(p >> 24) << 32);
}

#endif

} // namespace

bool LinearStretch::Handles(int sourceWidth, int sourceHeight, int width, int height)
{
    return sourceWidth >= 2 && sourceHeight >= 2 && width >= 1 && height >= 1 && sourceWidth <= kLargestSide &&
           sourceHeight <= kLargestSide && width <= kLargestSide && height <= kLargestSide;
}

void LinearStretch::Part(PixelView source, int width, int height, int x0, int y0, int columns, int rows,
                         std::uint32_t* out, int outPitch)
{
    const std::vector<Tap> across = Taps(source.width, width, false, x0, columns);
    const std::vector<Tap> down = Taps(source.height, height, true, y0, rows);
    // The source columns the part reads: from the first tap's pixel to the one after the last tap's.
    const int first = across.front().index;
    const int last = across.back().index + 1;
    std::vector<int> from(static_cast<std::size_t>(columns));
    std::vector<std::uint64_t> lefts(from.size());
    std::vector<std::uint64_t> rights(from.size());
    for (int x = 0; x < columns; ++x) {
        const Tap& column = across[static_cast<std::size_t>(x)];
        from[static_cast<std::size_t>(x)] = column.index - first;
        rights[static_cast<std::size_t>(x)] = static_cast<std::uint64_t>(column.weight);
        lefts[static_cast<std::size_t>(x)] = static_cast<std::uint64_t>(kOne - column.weight);
    }
    // Each output row mixes its two source rows first, unrounded, then each pixel the two columns of that
    // mix: the same sum of the four weighted pixels, rounded down once, as mixing them in one go.
    const auto sourceColumns = static_cast<std::size_t>(last - first + 1);
#if defined(__SSE2__)
    // The same sums in integer lanes: a row mix of a channel is at most 255 * 128, which a 16-bit lane
    // holds, and each pixel's two columns are summed in one multiply-add of four 32-bit lanes.
    std::vector<std::int32_t> weights(from.size());
    for (std::size_t x = 0; x < from.size(); ++x) {
        weights[x] = static_cast<std::int32_t>(lefts[x] | (rights[x] << 16));
    }
    const int groups = (rows + kRowsAGroup - 1) / kRowsAGroup;
    const int painters = SharedPainting::PaintersFor(static_cast<std::int64_t>(columns) * rows, groups);
    std::vector<std::vector<std::uint16_t>> rowMixes(static_cast<std::size_t>(painters),
                                                     std::vector<std::uint16_t>(sourceColumns * 4 + 8));
    const auto stretchRows = [&](int firstGroup, int stride) -> std::uint8_t {
        std::vector<std::uint16_t>& mixed = rowMixes[static_cast<std::size_t>(firstGroup)];
        const __m128i zero = _mm_setzero_si128();
        for (int group = firstGroup; group * kRowsAGroup < rows; group += stride) {
            for (int y = group * kRowsAGroup; y < std::min(rows, (group + 1) * kRowsAGroup); ++y) {
                const Tap& row = down[static_cast<std::size_t>(y)];
                const std::uint32_t* top = source.pixels + static_cast<std::ptrdiff_t>(row.index) * source.pitch + first;
                const std::uint32_t* bottom = row.same ? top : top + source.pitch;
                const auto lower = static_cast<std::uint16_t>(row.weight);
                const auto upper = static_cast<std::uint16_t>(kOne - row.weight);
                const __m128i upperLanes = _mm_set1_epi16(static_cast<short>(upper));
                const __m128i lowerLanes = _mm_set1_epi16(static_cast<short>(lower));
                std::size_t c = 0;
                for (; c + 4 <= sourceColumns; c += 4) {
                    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + c));
                    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + c));
                    const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), upperLanes),
                                                      _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), lowerLanes));
                    const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), upperLanes),
                                                       _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), lowerLanes));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(&mixed[c * 4]), low);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(&mixed[c * 4 + 8]), high);
                }
                for (; c < sourceColumns; ++c) {
                    for (int channel = 0; channel < 4; ++channel) {
                        const int shift = 8 * channel;
                        mixed[c * 4 + static_cast<std::size_t>(channel)] =
                            static_cast<std::uint16_t>(((top[c] >> shift) & 0xFFu) * upper + ((bottom[c] >> shift) & 0xFFu) * lower);
                    }
                }
                std::uint32_t* to = out + static_cast<std::ptrdiff_t>(y) * outPitch;
                for (std::size_t x = 0; x < from.size(); ++x) {
                    const auto i = static_cast<std::size_t>(from[x]);
                    // The two columns' channels side by side (left, right for each), each pair weighted and summed.
                    const __m128i pair = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&mixed[i * 4]));
                    const __m128i sides = _mm_unpacklo_epi16(pair, _mm_srli_si128(pair, 8));
                    const __m128i sums = _mm_srli_epi32(_mm_madd_epi16(sides, _mm_set1_epi32(weights[x])), 2 * kPrecision);
                    const __m128i words = _mm_packs_epi32(sums, sums);
                    to[x] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
                }
            }
        }
        return 0xFF;
    };
#else
    const int groups = (rows + kRowsAGroup - 1) / kRowsAGroup;
    const int painters = SharedPainting::PaintersFor(static_cast<std::int64_t>(columns) * rows, groups);
    std::vector<std::vector<std::uint64_t>> rowMixes(static_cast<std::size_t>(2 * painters),
                                                     std::vector<std::uint64_t>(sourceColumns));
    const auto stretchRows = [&](int firstGroup, int stride) -> std::uint8_t {
        std::vector<std::uint64_t>& even = rowMixes[static_cast<std::size_t>(2 * firstGroup)];
        std::vector<std::uint64_t>& odd = rowMixes[static_cast<std::size_t>(2 * firstGroup + 1)];
        for (int group = firstGroup; group * kRowsAGroup < rows; group += stride) {
            for (int y = group * kRowsAGroup; y < std::min(rows, (group + 1) * kRowsAGroup); ++y) {
                const Tap& row = down[static_cast<std::size_t>(y)];
                const std::uint32_t* top = source.pixels + static_cast<std::ptrdiff_t>(row.index) * source.pitch + first;
                const std::uint32_t* bottom = row.same ? top : top + source.pitch;
                const auto lower = static_cast<std::uint64_t>(row.weight);
                const std::uint64_t upper = kOne - lower;
                for (std::size_t c = 0; c < even.size(); ++c) {
                    even[c] = Even(top[c]) * upper + Even(bottom[c]) * lower;
                    odd[c] = Odd(top[c]) * upper + Odd(bottom[c]) * lower;
                }
                std::uint32_t* to = out + static_cast<std::ptrdiff_t>(y) * outPitch;
                for (std::size_t x = 0; x < from.size(); ++x) {
                    const auto i = static_cast<std::size_t>(from[x]);
                    // 255 times the largest weight product fits in the 32 bits a channel has, so the two channels of
                    // a word never spill into each other.
                    const std::uint64_t e = even[i] * lefts[x] + even[i + 1] * rights[x];
                    const std::uint64_t o = odd[i] * lefts[x] + odd[i + 1] * rights[x];
                    constexpr int low = 2 * kPrecision;
                    constexpr int high = 32 + 2 * kPrecision;
                    to[x] = static_cast<std::uint32_t>(((e >> low) & 0xFFu) | (((o >> low) & 0xFFu) << 8) | (((e >> high) & 0xFFu) << 16) |
                                                       (((o >> high) & 0xFFu) << 24));
                }
            }
        }
        return 0xFF;
    };
#endif
    SharedPainting::AndOfAll(painters, stretchRows);
}

} // namespace eng
