#pragma once

#include "engine/core/Math.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// The game's named colours (felt greens, gold accents, dark panels, card and chip colours), read once from
// the resource "Art/Palette". Procedural sprites name their colours from here ("$gold"), and the built-in
// card, chip, die, avatar and digit sprites take theirs from here too, so the look is chosen in one file.
class Palette {
public:
    // The palette of the running assets folder (loaded on first use; reloaded when the folder changes).
    static const Palette& Get();

    // A colour by name; the fallback when the name is unknown.
    Color operator()(std::string_view name, Color fallback = {1, 0, 1, 1}) const;
    std::optional<Color> Find(std::string_view name) const;

    // "#RRGGBB", "#RRGGBBAA" or "$name"; nullopt for anything else.
    std::optional<Color> Parse(std::string_view text) const;

private:
    std::map<std::string, Color, std::less<>> colours;
};

} // namespace eng
