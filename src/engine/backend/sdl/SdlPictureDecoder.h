#pragma once

#include "engine/render/PictureDecoder.h"

#include <memory>

namespace eng {

class LazySdlImage;

// Decodes pictures with SDL2_image (PNG, JPEG and the other formats it was built with), opened at the first
// picture.
class SdlPictureDecoder : public PictureDecoder {
public:
    SdlPictureDecoder();
    ~SdlPictureDecoder() override;
    SdlPictureDecoder(const SdlPictureDecoder&) = delete;
    SdlPictureDecoder& operator=(const SdlPictureDecoder&) = delete;

    std::optional<Picture> Decode(std::string_view bytes, std::string& error) const override;

private:
    std::unique_ptr<LazySdlImage> pictureFiles;
};

} // namespace eng
