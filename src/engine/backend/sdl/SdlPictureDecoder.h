#pragma once

#include "engine/render/PictureDecoder.h"

namespace eng {

// Decodes pictures with SDL2_image (PNG, JPEG and the other formats it was built with).
class SdlPictureDecoder : public PictureDecoder {
public:
    std::optional<Picture> Decode(std::string_view bytes, std::string& error) const override;
};

} // namespace eng
