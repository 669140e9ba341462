#pragma once

#include "engine/render/Picture.h"

#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Turns encoded picture bytes (PNG, JPEG, ...) into pixels. The SDL backend provides the real one; any
// thread may call Decode.
class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;
    // nullopt with error set to one line when the bytes are no picture (or one larger than allowed).
    virtual std::optional<Picture> Decode(std::string_view bytes, std::string& error) const = 0;

    // The largest width or height accepted, so that a small file cannot claim a huge picture.
    static constexpr int MaxSide = 4096;
};

} // namespace eng
