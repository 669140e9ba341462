#include "engine/backend/sdl/StretchBands.h"

#include "engine/backend/sdl/SharedPainting.h"
#include "engine/backend/sdl/StretchedPieces.h"

#include <algorithm>

namespace eng {

namespace {

using StretchedPieces::kTile;

// A band of at most this many pixels is kept while it is drawn frame after frame, and all kept bands
// together hold at most the second figure (a megabyte).
constexpr std::int64_t kKeptBandPixels = 64 * 1024;
constexpr std::int64_t kKeptPixels = 256 * 1024;
// Frames a kept band stays after it was last drawn (half a second at 60 frames a second).
constexpr std::int64_t kKeptFrames = 30;

std::int64_t PixelsOf(const SDL_Rect& r)
{
    return static_cast<std::int64_t>(r.w) * r.h;
}

} // namespace

bool StretchBands::Rows::operator==(const Rows& other) const
{
    return source == other.source && version == other.version && pieces == other.pieces && made.x == other.made.x &&
           made.y == other.made.y && made.w == other.made.w && made.h == other.made.h;
}

StretchBands::StretchBands(SDL_Renderer* target)
    : renderer(target)
{
}

StretchBands::~StretchBands() = default;

void StretchBands::Draw(SDL_Texture* source, std::uintptr_t version, const NinePieces& pieces, SDL_Point layout,
                        const SDL_Rect& shown, const SDL_Rect& area)
{
    // Whole tiles, so that a place drawn again a pixel wider or narrower reads the same band.
    const int left = (area.x - shown.x) / kTile * kTile;
    const int right = std::min(shown.w, (area.x + area.w - shown.x + kTile - 1) / kTile * kTile);
    const int top = (area.y - shown.y) / kTile * kTile;
    const int bottom = std::min(shown.h, area.y + area.h - shown.y);
    const int width = right - left;
    if (width <= 0 || bottom <= top) {
        return;
    }
    // A band of one row of tiles, or, for a large area (the whole screen), of as many as are shared among
    // cores when stretched.
    const std::int64_t sharedRows = (SharedPainting::kPixelsShared + width - 1) / width;
    const int step = static_cast<std::int64_t>(width) * (bottom - top) >= 2 * SharedPainting::kPixelsShared
                         ? static_cast<int>((sharedRows + kTile - 1) / kTile * kTile)
                         : kTile;
    for (int y = top; y < bottom; y += step) {
        const Rows rows{source, version, pieces,
                        SDL_Rect{shown.x - layout.x + left, shown.y - layout.y + y, width, std::min(step, shown.h - y)}};
        if (Band* band = BandFor(rows)) {
            band->lastUsed = frame;
            CopyOut(*band, SDL_Point{shown.x + left, shown.y + y});
        }
    }
}

StretchBands::Band* StretchBands::BandFor(const Rows& rows)
{
    if (shared.painted && shared.rows == rows) {
        return &shared; // the same rows drawn again in this frame (a picture drawn twice over)
    }
    if (PixelsOf(rows.made) <= kKeptBandPixels) {
        auto found = std::find_if(kept.begin(), kept.end(), [&](const Band& band) { return band.rows == rows; });
        if (found != kept.end()) {
            return &*found;
        }
        // Over the budget, the band drawn longest ago makes room, unless this frame drew it.
        std::int64_t held = PixelsOf(rows.made);
        for (const Band& band : kept) {
            held += PixelsOf(band.rows.made);
        }
        while (held > kKeptPixels && !kept.empty()) {
            auto oldest = std::min_element(kept.begin(), kept.end(),
                                           [](const Band& a, const Band& b) { return a.lastUsed < b.lastUsed; });
            if (oldest->lastUsed >= frame) {
                break;
            }
            held -= PixelsOf(oldest->rows.made);
            kept.erase(oldest);
        }
        if (held <= kKeptPixels) {
            Band band;
            band.width = rows.made.w;
            band.height = rows.made.h;
            band.texture.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, band.width,
                                                 band.height));
            if (band.texture && Paint(band, rows)) {
                kept.push_back(std::move(band));
                return &kept.back();
            }
        }
    }
    if (!shared.texture || shared.width < rows.made.w || shared.height < rows.made.h) {
        shared.width = std::max(shared.width, rows.made.w);
        shared.height = std::max(shared.height, rows.made.h);
        shared.texture.reset(
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, shared.width, shared.height));
        shared.painted = false;
        if (!shared.texture) {
            shared.width = shared.height = 0;
            return nullptr;
        }
    }
    return Paint(shared, rows) ? &shared : nullptr;
}

bool StretchBands::Paint(Band& band, const Rows& rows)
{
    band.painted = false;
    void* sourcePixels = nullptr;
    void* bandPixels = nullptr;
    int sourcePitch = 0;
    int bandPitch = 0;
    int sourceWidth = 0, sourceHeight = 0;
    if (SDL_QueryTexture(rows.source, nullptr, nullptr, &sourceWidth, &sourceHeight) != 0 ||
        SDL_LockTexture(band.texture.get(), nullptr, &bandPixels, &bandPitch) != 0) {
        return false;
    }
    if (SDL_LockTexture(rows.source, nullptr, &sourcePixels, &sourcePitch) != 0) {
        SDL_UnlockTexture(band.texture.get());
        return false;
    }
    const PixelView from{static_cast<const std::uint32_t*>(sourcePixels), sourceWidth, sourceHeight, sourcePitch / 4};
    auto* out = static_cast<std::uint32_t*>(bandPixels);
    StretchedPieces::Paint(from, rows.pieces, rows.made, out, bandPitch / 4);
    band.columns = (rows.made.w + kTile - 1) / kTile;
    const int tileRows = (rows.made.h + kTile - 1) / kTile;
    band.tiles.assign(static_cast<std::size_t>(band.columns * tileRows), StretchedPieces::Clear);
    StretchedPieces::ClassifyRows(band.tiles, band.columns, out, bandPitch / 4, rows.made.w, 0, rows.made.h);
    SDL_UnlockTexture(rows.source);
    SDL_UnlockTexture(band.texture.get());
    band.rows = rows;
    band.painted = true;
    return true;
}

void StretchBands::CopyOut(const Band& band, SDL_Point at)
{
    // Runs of tiles of one kind along a row go in one copy; clear ones are passed over.
    const int width = band.rows.made.w;
    const int height = band.rows.made.h;
    const int tileRows = (height + kTile - 1) / kTile;
    for (int tileRow = 0; tileRow < tileRows; ++tileRow) {
        const std::uint8_t* kinds = band.tiles.data() + static_cast<std::ptrdiff_t>(tileRow) * band.columns;
        const int y = tileRow * kTile;
        const int h = std::min(kTile, height - y);
        for (int column = 0; column < band.columns;) {
            const std::uint8_t kind = kinds[column];
            int end = column + 1;
            while (end < band.columns && kinds[end] == kind) {
                ++end;
            }
            if (kind != StretchedPieces::Clear) {
                const SDL_Rect from{column * kTile, y, std::min(width, end * kTile) - column * kTile, h};
                const SDL_Rect to{at.x + from.x, at.y + y, from.w, h};
                SDL_SetTextureBlendMode(band.texture.get(),
                                        kind == StretchedPieces::Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_RenderCopy(renderer, band.texture.get(), &from, &to);
            }
            column = end;
        }
    }
}

void StretchBands::EndFrame()
{
    ++frame;
    std::erase_if(kept, [this](const Band& band) { return frame - band.lastUsed > kKeptFrames; });
}

std::int64_t StretchBands::PixelsHeld() const
{
    std::int64_t pixels = static_cast<std::int64_t>(shared.width) * shared.height;
    for (const Band& band : kept) {
        pixels += static_cast<std::int64_t>(band.width) * band.height;
    }
    return pixels;
}

} // namespace eng
