#pragma once

#include <string>
#include <vector>

// One list of pictures of a data asset, by sprite name.
struct SpritesArray {
    std::vector<std::string> sprites;
};
