/*
 * Turns the bytes of an encoded picture into tightly packed RGBA rows, or gives an error text.
 * Decode goes from cheap checks to costly ones: empty input, the size in a PNG header, the image
 * library, then the size of the decoded surface. Input refused by the first two checks does not
 * cause the library to be opened.
 */
#include "engine/backend/sdl/SdlPictureDecoder.h"

#include "engine/backend/sdl/SdlImageCalls.h"

#include <SDL.h>

#include <cstring>

namespace eng {

SdlPictureDecoder::SdlPictureDecoder()
    : pictureFiles(std::make_unique<LazySdlImage>())
{
}

// Defined here because the header only forward-declares LazySdlImage, and unique_ptr needs the
// full type to delete it.
SdlPictureDecoder::~SdlPictureDecoder() = default;

std::optional<Picture> SdlPictureDecoder::Decode(std::string_view bytes, std::string& error) const
{
    if (bytes.empty()) {
        error = "empty body";
        return std::nullopt;
    }
    // A PNG states its size up front: refuse an oversized one before anything is allocated for it.
    if (bytes.size() >= 24 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0) {
        // Reads a big-endian 32-bit number: bytes 0, 0, 4, 0 give 1024. A PNG has its width at
        // offset 16 and its height at 20, hence the 24 bytes required above.
        auto be = [&](std::size_t at) {
            const auto* b = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
            return (static_cast<unsigned>(b[0]) << 24) | (static_cast<unsigned>(b[1]) << 16) |
                   (static_cast<unsigned>(b[2]) << 8) | static_cast<unsigned>(b[3]);
        };
        if (be(16) > static_cast<unsigned>(MaxSide) || be(20) > static_cast<unsigned>(MaxSide)) {
            error = "picture larger than " + std::to_string(MaxSide) + " pixels a side";
            return std::nullopt;
        }
    }
    const SdlImageCalls& image = pictureFiles->Get();
    if (!image.Ok()) {
        error = "no picture decoder (" + image.library.Error() + ")";
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = SDL_GetError();
        return std::nullopt;
    }
    // The 1 hands the stream over to the call, which closes it on failure too.
    SDL_Surface* decoded = image.LoadRW(rw, 1);
    if (!decoded) {
        error = std::string("not a picture (") + IMG_GetError() + ")";
        return std::nullopt;
    }
    // Other formats reveal their size only here, after decoding.
    if (decoded->w <= 0 || decoded->h <= 0 || decoded->w > MaxSide || decoded->h > MaxSide) {
        error = "picture larger than " + std::to_string(MaxSide) + " pixels a side";
        SDL_FreeSurface(decoded);
        return std::nullopt;
    }
    // RGBA32 means the bytes lie in memory as R, G, B, A whatever the machine's byte order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        error = SDL_GetError();
        return std::nullopt;
    }
    Picture picture;
    picture.width = rgba->w;
    picture.height = rgba->h;
    picture.rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may include padding, while the result has
    // exactly width * 4 bytes per row.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(picture.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w) * 4,
                    static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch, static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return picture;
}

} // namespace eng
