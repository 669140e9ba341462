/*
 * Builds a complete PNG file in memory from raw pixels. EncodePng lays the rows out as filtered
 * scanlines, wraps them in a zlib stream of stored blocks, and passes header, data and end marker
 * to Chunk in that order. Chunk frames each with its length and checksum. The picture's buffer
 * must hold at least width * height * 4 bytes, as nothing here checks it.
 */
#include "engine/render/PngWriter.h"

#include <array>
#include <cstdint>

namespace eng {

namespace {

std::uint32_t Crc(const std::string& bytes, std::size_t from)
{
    // Table of the reflected CRC-32 that PNG prescribes, built once at the first call.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        c = table[(c ^ static_cast<std::uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

void Big32(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((v >> shift) & 0xFF);
    }
}

void Chunk(std::string& out, const char* type, const std::string& data)
{
    Big32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out += type;
    out += data;
    // The checksum covers type and data but not the length, so it starts behind the four length
    // bytes.
    Big32(out, Crc(out, start));
}

} // namespace

std::string EncodePng(const Picture& picture)
{
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 4;
    std::string raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        raw += '\0'; // no filter
        raw.append(reinterpret_cast<const char*>(picture.rgba.data()) + static_cast<std::size_t>(y) * rowBytes, rowBytes);
    }
    std::string zlib = "\x78\x01";
    constexpr std::size_t MaxBlock = 65535;
    // A stored block's length field has 16 bits, so longer data is split: 70000 bytes become
    // blocks of 65535 and 4465, the second marked final. The test for zero gives empty data its
    // one final block.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += MaxBlock) {
        const std::size_t length = std::min(MaxBlock, raw.size() - at);
        zlib += static_cast<char>(at + length >= raw.size() ? 1 : 0);
        // The length goes in low byte first, then its complement, unlike the big-endian PNG
        // fields.
        zlib += static_cast<char>(length & 0xFF);
        zlib += static_cast<char>(length >> 8);
        zlib += static_cast<char>(~length & 0xFF);
        zlib += static_cast<char>((~length >> 8) & 0xFF);
        zlib.append(raw, at, length);
        if (raw.empty()) {
            break;
        }
    }
    std::uint32_t a = 1, b = 0;
    for (char c : raw) {
        a = (a + static_cast<std::uint8_t>(c)) % 65521;
        b = (b + a) % 65521;
    }
    Big32(zlib, (b << 16) | a);

    std::string header;
    Big32(header, static_cast<std::uint32_t>(picture.width));
    Big32(header, static_cast<std::uint32_t>(picture.height));
    header += "\x08\x06"; // 8 bits, RGBA
    header += std::string(3, '\0');
    std::string png = "\x89PNG\r\n\x1a\n";
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", zlib);
    Chunk(png, "IEND", {});
    return png;
}

} // namespace eng
