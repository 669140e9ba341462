/*
 * Maps a gift's catalogue name to its pictures and sound. Each lookup passes the name through
 * BaseName before building a path, then checks that the resource exists. Picture and Frames fall
 * back to the neutral box, and Sound to no value.
 */
#include "tables/GiftArt.h"

#include "engine/assets/Resources.h"
#include "engine/render/SpriteCatalog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

bool SafeCharacter(char c)
{
    // Neither '/' nor '.' is accepted, so a name cannot lead to another folder.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

} // namespace

std::optional<std::string> GiftArt::BaseName(std::string_view giftName)
{
    // "rose.gif" gives "rose", a name without '.' is taken whole, and ".gif" gives an empty base,
    // which is refused.
    const std::string_view base = giftName.substr(0, giftName.find('.'));
    if (base.empty() || !std::all_of(base.begin(), base.end(), SafeCharacter)) {
        return std::nullopt;
    }
    return std::string(base);
}

std::string GiftArt::Picture(std::string_view giftName)
{
    if (const auto base = BaseName(giftName)) {
        std::string sprite = PictureFolder + *base;
        if (eng::SpriteCatalog::Exists(sprite)) {
            return sprite;
        }
    }
    return NeutralPicture;
}

std::vector<std::string> GiftArt::Frames(std::string_view giftName)
{
    std::vector<std::string> frames;
    if (const auto base = BaseName(giftName)) {
        const std::string folder = AnimationFolder + *base;
        std::error_code ec;
        // With the error code a missing folder gives an empty loop instead of an exception.
        for (const auto& entry : std::filesystem::directory_iterator(eng::Resources::ResourcesDir() / folder, ec)) {
            if (entry.is_regular_file(ec)) {
                frames.push_back(folder + "/" + entry.path().stem().string());
            }
        }
        // Directory order is unspecified, so the frames are sorted as text: "10" comes before "2"
        // unless the names are zero-padded.
        std::sort(frames.begin(), frames.end());
    }
    if (frames.empty()) {
        frames.emplace_back(NeutralPicture);
    }
    return frames;
}

std::optional<std::string> GiftArt::Sound(std::string_view giftName)
{
    if (const auto base = BaseName(giftName)) {
        std::string clip = SoundFolder + *base;
        if (eng::Resources::Exists(clip)) {
            return clip;
        }
    }
    return std::nullopt;
}
