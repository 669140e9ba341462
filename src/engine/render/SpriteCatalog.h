#pragma once

#include "engine/core/Math.h"
#include "engine/render/Drawing.h"
#include "engine/render/Picture.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class UiSystem;

// Where a sprite's picture comes from, by sprite name (an extension-less resource path):
// 0. a picture registered at run time (RuntimeSprites, e.g. a download);
// 1. a PNG under assets/Resources ("Art/Widgets/six_dice.png");
// 2. a drawing description there ("Art/UI/Panel.json", format in Drawing.h);
// 3. a sprite drawn from its name:
//    "Art/InbetweenCards/CODE" and "Art/Cards/CODE": a playing card; CODE is a suit letter h, d, s, c and
//        a rank 1 to 13 ("h1", "c13"), "closed_card" (face down), "jc" (joker) or "sc" (scatter);
//    "Art/SlotsCardsNew/N" (N 1 to 13): the rank of a slot card; "Art/SlotsCardsNew/Club", "Diamond",
//        "Heart", "Spade": the suit symbol;
//    "Art/Chips/VALUE": a chip coloured by its value (digits with an optional K, M or B);
//    "Art/Dice/N" (1 to 6): a die face; "Art/Avatars/N": an avatar picture by number;
//    "Art/Digits/C": a gold digit sprite for C in 0-9 and ",", ".", "K", "M", "B", "+", "x".
// Anything else names no sprite. Headless code uses this for native sizes; the SDL backend rasterises.
//
// A name is looked up once and its answer kept (also "no such sprite"), so that drawing a frame never goes
// to disk: a PNG's header is read and a drawing parsed at the first look-up only. Whatever adds a picture
// under a name later (RuntimeSprites) forgets that name here. Main thread only.
class SpriteCatalog {
public:
    struct Source {
        enum class Kind { Png, Drawing, Runtime };
        Kind kind = Kind::Drawing;
        std::filesystem::path file;              // Png
        std::shared_ptr<const Picture> picture; // Runtime
        Drawing drawing;            // Drawing (also sizes and slice of Png sprites: no layers)
        Vec2 nativeSize{};
    };

    // The picture behind a sprite name; null (quietly) when there is none. A broken description file is
    // logged at the first look-up of its name.
    static std::shared_ptr<const Source> Find(std::string_view spriteName);
    static bool Exists(std::string_view spriteName) { return Find(spriteName) != nullptr; }
    // The sprite's size in pixels, or zero when there is none.
    static Vec2 NativeSize(std::string_view spriteName);
    // Drops what was kept for a name (its picture changed), or for every name.
    static void Forget(std::string_view spriteName);
    static void ForgetAll();
    // How often look-ups went to disk (a folder listed, a file read) since the process started.
    static std::uint64_t DiskReads();

    // The drawn sprites, also callable directly.
    static std::optional<Drawing> Card(std::string_view code);
    static std::optional<Drawing> SlotRank(std::string_view rankOrSuit);
    static std::optional<Drawing> Chip(std::string_view value);
    static std::optional<Drawing> DieFace(int pips);
    // A die face in given colours; 0 pips is a plain face (the cube drawing's faces).
    static Drawing DieFace(int pips, Color body, Color pip);
    static Drawing Avatar(int number);
    static std::optional<Drawing> Digit(std::string_view character);

    // Lets Image::SetNativeSize find sprite sizes, and the hit test the opacity of pictures, through this
    // catalogue (headless runs too).
    static void InstallSizeResolver(UiSystem& ui);
    // How opaque a sprite is at a point of its own pixels; nullopt for a PNG file (not decoded headless).
    static std::optional<float> AlphaAt(std::string_view spriteName, Vec2 pixel);

    // Width and height of a PNG file from its header; nullopt when the file is no PNG.
    static std::optional<Vec2> PngSize(const std::filesystem::path& file);

    // The pip centres of a die face on a unit square (0..1, y down), the layout every die drawing shares.
    static std::vector<Vec2> PipLayout(int pips);
};

} // namespace eng
