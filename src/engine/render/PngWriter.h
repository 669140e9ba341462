#pragma once

#include "engine/render/Picture.h"

#include <string>

namespace eng {

// Encodes a picture as PNG bytes (RGBA, 8 bits a channel) with stored deflate blocks: no compression
// library needed, and every decoder reads it.
std::string EncodePng(const Picture& picture);

} // namespace eng
