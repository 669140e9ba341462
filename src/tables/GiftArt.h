#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where a gift's pictures and sound live, by the gift's catalogue name. The name comes from the lobby, so
// only a base name of letters, digits, '_' and '-' (the name up to its first '.') ever reaches a resource
// path; any other name, or a name without art, shows the neutral gift box and plays nothing.
//
// Resources: "GiftItem/<base>" (a plain gift's picture), "GiftItem/AnimatedGift/<base>/<frame>" (an
// animated gift's frames, played in name order) and "Audio/Gifts/<base>" (an animated gift's sound).
class GiftArt {
public:
    static constexpr const char* PictureFolder = "GiftItem/";
    static constexpr const char* AnimationFolder = "GiftItem/AnimatedGift/";
    static constexpr const char* SoundFolder = "Audio/Gifts/";
    static constexpr const char* NeutralPicture = "GiftItem/GiftBox";

    // The base name when it is safe for a resource path; nullopt otherwise.
    static std::optional<std::string> BaseName(std::string_view giftName);
    // A plain gift's picture, or the neutral box.
    static std::string Picture(std::string_view giftName);
    // An animated gift's frames in order; the neutral box alone when the gift has none.
    static std::vector<std::string> Frames(std::string_view giftName);
    // The gift's sound, or nullopt when it has none.
    static std::optional<std::string> Sound(std::string_view giftName);
};
