#pragma once

#include "engine/render/Picture.h"

#include <memory>
#include <string>
#include <string_view>

namespace eng {

// Pictures made while the game runs (downloaded profile pictures, icons), shown by name like any sprite:
// an Image whose sprite is the name draws the picture. Putting or removing a picture makes the sprite
// catalogue look its name up again. Main thread only.
class RuntimeSprites {
public:
    // Registers (or replaces) the picture under a sprite name.
    static void Put(const std::string& name, std::shared_ptr<const Picture> picture);
    static void Remove(std::string_view name);
    // The picture under that name; null when none.
    static std::shared_ptr<const Picture> Find(std::string_view name);
    static void Clear();
};

} // namespace eng
