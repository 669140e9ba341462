/*
 * Turns a sprite name into a picture source and remembers the answer. Find checks the cache and on
 * a miss calls LookUp, which tries run-time pictures, then resource files, then the drawing
 * functions chosen by name prefix. Those functions build layered Drawings with colours from the
 * Palette, later layers lying over earlier ones. NativeSize, AlphaAt and the resolvers given to
 * the UI go through Find, so they share one cache. The cache belongs to one assets folder and is
 * emptied when that folder changes.
 */
#include "engine/render/SpriteCatalog.h"

#include "engine/assets/Resources.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/StringHash.h"
#include "engine/render/Palette.h"
#include "engine/render/RuntimeSprites.h"
#include "engine/ui/UiSystem.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>

namespace eng {

namespace {

// UTF-8 bytes of the suit signs. The order must match kSuitLetter and the names in SlotRank, and
// the two red suits must come first, because the ink is chosen by index < 2.
constexpr const char* kSuitGlyph[] = {"\xE2\x99\xA5", "\xE2\x99\xA6", "\xE2\x99\xA0", "\xE2\x99\xA3"}; // ♥ ♦ ♠ ♣
constexpr const char kSuitLetter[] = {'h', 'd', 's', 'c'};
// The blank entry at 0 lets a rank from 1 to 13 be used directly as the index.
constexpr const char* kRankText[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};

// Accepts a number only when it fills the whole text: "12" gives 12, while "12a", "" and an
// overflowing number give nullopt. A minus sign is accepted, so callers check the range
// themselves.
std::optional<int> ParseInt(std::string_view text)
{
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool StartsWith(std::string_view s, std::string_view prefix)
{
    // substr shortens the count for a short text, so a text shorter than the prefix simply
    // compares unequal.
    return s.substr(0, prefix.size()) == prefix;
}

// Scales the colour channels and keeps alpha, so a factor below 1 darkens without making the
// colour more transparent.
Color Darker(Color c, float f)
{
    return {c.r * f, c.g * f, c.b * f, c.a};
}

Drawing::Gradient Vertical(Color from, Color to)
{
    return {from, to, Drawing::Gradient::Direction::Vertical};
}

// A card's canvas with its edged face, the first layer, for the card pictures to paint on.
Drawing BlankCard(const Palette& p)
{
    Drawing d;
    d.size = {160, 224};
    // The face has to stay the first layer: Card reaches it later through layers.front() to give
    // it a gradient.
    auto& face = d.AddRoundRect({0, 0, 160, 224}, 14, p("cardFace"));
    face.outline = p("cardEdge");
    face.outlineWidth = 2;
    return d;
}

Drawing CardBack()
{
    const Palette& p = Palette::Get();
    Drawing d = BlankCard(p);
    auto& back = d.AddRoundRect({8, 8, 144, 208}, 9, p("cardBack"));
    back.gradient = Drawing::Gradient{p("cardBack"), p("cardBackDark"), Drawing::Gradient::Direction::Radial};
    // A lattice of small diamonds.
    for (int row = 0; row < 9; ++row) {
        for (int col = 0; col < 6; ++col) {
            // Odd rows move right by 11.6, half the column step of 23.2, which makes the diamonds
            // interlock.
            float cx = 22 + col * 23.2f + (row % 2 ? 11.6f : 0), cy = 22 + row * 22.5f;
            // In odd rows the sixth diamond would sit at 22 + 116 + 11.6 = 149.6, too near the
            // edge, and is dropped; in even rows it sits at 138 and stays.
            if (cx > 146) {
                continue;
            }
            Color c = p("gold");
            c.a = 0.35f;
            d.AddPolygon({{cx, cy - 7}, {cx + 6, cy}, {cx, cy + 7}, {cx - 6, cy}}, c);
        }
    }
    // The fill is fully transparent, so the lattice shows through and just the gold outline is
    // added.
    auto& frame = d.AddRoundRect({14, 14, 132, 196}, 6, {0, 0, 0, 0});
    frame.outline = p("gold");
    frame.outlineWidth = 3;
    d.AddCircle({80, 112}, 30, p("cardBackDark")).outline = p("gold");
    // Here layers.back() is the circle just added, so this line must stay ahead of the AddText
    // below.
    d.layers.back().outlineWidth = 3;
    d.AddText({50, 82, 60, 60}, kSuitGlyph[2], 38, p("gold"));
    return d;
}

Drawing SpecialCard(bool joker)
{
    const Palette& p = Palette::Get();
    Drawing d = BlankCard(p);
    auto& inner = d.AddRoundRect({10, 10, 140, 204}, 10, p("panel"));
    inner.gradient = Drawing::Gradient{joker ? p("buttonBlue") : p("chip500"), p("panelDark"),
                                       Drawing::Gradient::Direction::Radial};
    inner.outline = p("gold");
    inner.outlineWidth = 3;
    if (joker) {
        d.AddText({10, 40, 140, 90}, "\xE2\x98\x85", 84, p("goldLight")); // ★
        d.AddText({10, 140, 140, 50}, "JOKER", 30, p("gold"), true).outline = p("ink");
    } else {
        d.AddText({10, 36, 140, 96}, "\xE2\x9C\xA6", 84, p("goldLight")); // ✦
        d.AddText({10, 140, 140, 50}, "SCATTER", 24, p("gold"), true).outline = p("ink");
    }
    // Applies to the label, the last layer added in either branch; another layer added after the
    // label would take the width instead.
    d.layers.back().outlineWidth = 2;
    return d;
}

// The rim stripes of a chip: small blocks around the edge.
void ChipStripes(Drawing& d, Vec2 c, float outer, float inner, int count, Color colour)
{
    for (int i = 0; i < count; ++i) {
        // The half step puts a stripe in the middle of its sector: with 8 stripes the first is
        // centred at 22.5 degrees, not at 0.
        float a = (static_cast<float>(i) + 0.5f) * 2 * Pi / static_cast<float>(count);
        // Half the stripe's angle: with 8 stripes about 12.4 degrees to each side, so stripes
        // cover 55 percent of the rim and gaps the rest.
        float w = Pi / static_cast<float>(count) * 0.55f;
        auto at = [&](float r, float ang) { return Vec2{c.x + r * std::cos(ang), c.y + r * std::sin(ang)}; };
        // The inner edge spans 0.8 of the outer angle, so the stripe tapers towards the centre
        // more than plain radial sides would.
        d.AddPolygon({at(outer, a - w), at(outer, a + w), at(inner, a + w * 0.8f), at(inner, a - w * 0.8f)}, colour);
    }
}

} // namespace

// Returns fractions of the face's side, to be scaled by the caller. A count outside 1 to 6 gives
// an empty list, which DieFace uses to draw a plain face.
std::vector<Vec2> SpriteCatalog::PipLayout(int pips)
{
    constexpr float l = 0.27f, m = 0.5f, r = 0.73f;
    switch (pips) {
    case 1: return {{m, m}};
    case 2: return {{l, l}, {r, r}};
    case 3: return {{l, l}, {m, m}, {r, r}};
    case 4: return {{l, l}, {r, l}, {l, r}, {r, r}};
    case 5: return {{l, l}, {r, l}, {m, m}, {l, r}, {r, r}};
    case 6: return {{l, l}, {r, l}, {l, m}, {r, m}, {l, r}, {r, r}};
    default: return {};
    }
}

std::optional<Drawing> SpriteCatalog::Card(std::string_view code)
{
    if (code == "closed_card") {
        return CardBack();
    }
    if (code == "jc" || code == "sc") {
        return SpecialCard(code == "jc");
    }
    // A suit letter and at least one digit are needed; the named cards above must be tested first
    // because they don't follow that form.
    if (code.size() < 2) {
        return std::nullopt;
    }
    int suit = -1;
    for (int s = 0; s < 4; ++s) {
        if (code[0] == kSuitLetter[s]) {
            suit = s;
        }
    }
    // For "c13" the suit is 3 and the rank 13, drawn as K with a club; for "h1" they are 0 and 1,
    // an ace of hearts. A rank outside 1 to 13 must be refused here, since it indexes kRankText
    // below.
    auto rank = ParseInt(code.substr(1));
    if (suit < 0 || !rank || *rank < 1 || *rank > 13) {
        return std::nullopt;
    }
    const Palette& p = Palette::Get();
    Color ink = suit < 2 ? p("cardRed") : p("cardBlack");
    Drawing d = BlankCard(p);
    d.layers.front().gradient = Vertical(p("white"), p("cardFace"));
    const char* rankText = kRankText[*rank];
    // Corner indices, top-left and bottom-right.
    d.AddText({4, 4, 44, 40}, rankText, *rank == 10 ? 30.0f : 36.0f, ink, true);
    d.AddText({4, 40, 44, 30}, kSuitGlyph[suit], 28, ink);
    d.AddText({112, 150, 44, 30}, kSuitGlyph[suit], 28, ink);
    d.AddText({112, 178, 44, 40}, rankText, *rank == 10 ? 30.0f : 36.0f, ink, true);
    // The centre has three forms: ranks 11 to 13 get a gold frame with letter and suit, the ace an
    // extra large suit, and 2 to 10 a slightly smaller suit.
    if (*rank >= 11) {
        auto& frame = d.AddRoundRect({40, 34, 80, 156}, 8, p("goldLight"));
        frame.gradient = Vertical(p("goldLight"), p("gold"));
        frame.outline = ink;
        frame.outlineWidth = 2;
        d.AddText({40, 50, 80, 80}, rankText, 68, ink, true);
        d.AddText({40, 120, 80, 60}, kSuitGlyph[suit], 50, ink);
    } else if (*rank == 1) {
        d.AddText({20, 52, 120, 120}, kSuitGlyph[suit], 110, ink);
    } else {
        // The corners carry the rank; the centre shows the suit alone.
        d.AddText({30, 62, 100, 100}, kSuitGlyph[suit], 92, ink);
    }
    return d;
}

std::optional<Drawing> SpriteCatalog::SlotRank(std::string_view rankOrSuit)
{
    const Palette& p = Palette::Get();
    static constexpr std::array<std::string_view, 4> names{"Heart", "Diamond", "Spade", "Club"};
    Drawing d;
    d.size = {96, 96};
    // The suit words are tried before the number; text that is neither ends as nullopt at the
    // range check below.
    for (int s = 0; s < 4; ++s) {
        if (rankOrSuit == names[s]) {
            Color ink = s < 2 ? p("cardRed") : p("cardBlack");
            d.AddText({0, 0, 96, 96}, kSuitGlyph[s], 84, ink);
            return d;
        }
    }
    auto rank = ParseInt(rankOrSuit);
    if (!rank || *rank < 1 || *rank > 13) {
        return std::nullopt;
    }
    auto& t = d.AddText({0, 0, 96, 96}, kRankText[*rank], *rank == 10 ? 62.0f : 76.0f, p("ink"), true);
    t.gradient = Vertical(p("panelLight"), p("ink"));
    return d;
}

std::optional<Drawing> SpriteCatalog::Chip(std::string_view value)
{
    if (value.empty()) {
        return std::nullopt;
    }
    double multiplier = 1;
    std::string_view digits = value;
    char suffix = value.back();
    // A suffix scales the number and is cut off before parsing: "25K" leaves "25" with multiplier
    // 1e3, so its value is 25000.
    if (suffix == 'K' || suffix == 'k' || suffix == 'M' || suffix == 'm' || suffix == 'B' || suffix == 'b') {
        multiplier = (suffix == 'K' || suffix == 'k') ? 1e3 : (suffix == 'M' || suffix == 'm') ? 1e6 : 1e9;
        digits = value.substr(0, value.size() - 1);
    }
    long long amount = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), amount);
    // Refuses a suffix alone, a fraction such as "1.5K" and a negative number. Zero passes and
    // gets the lowest tier.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || amount < 0) {
        return std::nullopt;
    }
    // Multiplying as double keeps a large amount with a suffix from overflowing an integer; the
    // result only selects the tier, so rounding hardly matters.
    double v = static_cast<double>(amount) * multiplier;
    const Palette& p = Palette::Get();
    // The thresholds run from high to low and the first one reached wins: 25000 takes "chip10K",
    // and 250 takes "chip100".
    const char* tier = v >= 1e6 ? "chip1M" : v >= 1e5 ? "chip100K" : v >= 1e4 ? "chip10K" : v >= 1e3 ? "chip1K"
                       : v >= 500 ? "chip500" : v >= 100 ? "chip100" : v >= 25 ? "chip25" : v >= 5 ? "chip5" : "chip1";
    Color body = p(tier);
    // The channels add up to at most 3, so 2.4 means an average above 0.8. Such a pale body gets
    // blue stripes and dark text, as white would not stand out on it.
    bool light = body.r + body.g + body.b > 2.4f;
    Color stripe = light ? p("buttonBlue") : p("chipStripe");
    Drawing d;
    d.size = {96, 96};
    Vec2 c{48, 48};
    Color shadow = p("shadow");
    // Centred 2 units lower and 1 wider than the rim drawn over it, so the shadow shows mainly
    // below the chip.
    d.AddCircle({48, 50}, 46, shadow);
    auto& rim = d.AddCircle(c, 45, body);
    rim.gradient = Drawing::Gradient{body, Darker(body, 0.72f), Drawing::Gradient::Direction::Vertical};
    ChipStripes(d, c, 44, 32, 8, stripe);
    auto& inner = d.AddCircle(c, 30, Darker(body, 0.9f));
    inner.gradient = Drawing::Gradient{body, Darker(body, 0.8f), Drawing::Gradient::Direction::Radial};
    d.AddRing(c, 31, 2.5f, stripe);
    d.AddRing(c, 25, 1.5f, light ? p("cardEdge") : Color{1, 1, 1, 0.5f});
    std::string label(value);
    // The label is the text as given, suffix included, and its font shrinks with length: "5K" gets
    // 30, "25K" 25 and "100K" 20.
    auto& text = d.AddText({8, 28, 80, 40}, label, label.size() <= 2 ? 30.0f : label.size() <= 3 ? 25.0f : 20.0f,
                           light ? p("ink") : p("white"), true);
    (void)text;
    return d;
}

// Limits the count to real die faces; the overload with colours does no such check and draws any
// unsupported count without pips.
std::optional<Drawing> SpriteCatalog::DieFace(int pips)
{
    if (pips < 1 || pips > 6) {
        return std::nullopt;
    }
    const Palette& p = Palette::Get();
    return DieFace(pips, p("dieBody"), p("diePip"));
}

Drawing SpriteCatalog::DieFace(int pips, Color body, Color pip)
{
    Drawing d;
    d.size = {96, 96};
    // Square corners filled with a darker body shade so that cube faces meet without gaps, with the
    // rounded face on top: the edge reads as a bevel.
    d.AddRoundRect({0, 0, 96, 96}, 0, Darker(body, 0.72f));
    auto& face = d.AddRoundRect({3, 3, 90, 90}, 16, body);
    // The added 0.04 lightens even a black body, which scaling alone would leave black, and the
    // clamp keeps channels within 1. A channel of 0.5 becomes 0.58.
    Color light{std::min(1.0f, body.r * 1.08f + 0.04f), std::min(1.0f, body.g * 1.08f + 0.04f),
                std::min(1.0f, body.b * 1.08f + 0.04f), body.a};
    face.gradient = Drawing::Gradient{light, body, Drawing::Gradient::Direction::Radial};
    for (Vec2 at : PipLayout(pips)) {
        Vec2 c{at.x * 96, at.y * 96};
        // A darker, slightly larger circle 1.2 lower goes in before the pip, leaving a thin shade
        // along the pip's lower edge.
        d.AddCircle({c.x, c.y + 1.2f}, 10, Darker(body, 0.6f));
        d.AddCircle(c, 9.5f, pip);
    }
    return d;
}

Drawing SpriteCatalog::Avatar(int number)
{
    const Palette& p = Palette::Get();
    // The sign is dropped first so that the remainders below cannot be negative and index outside
    // the hair table.
    int n = number < 0 ? -number : number;
    // The background repeats after 8 numbers and the hair colour changes once per 8, giving 32
    // combinations. Number 13 gets "avatar5" and, since 13 / 8 is 1, hair in "ink".
    Color bg = p("avatar" + std::to_string(n % 8));
    Drawing d;
    d.size = {128, 128};
    auto& back = d.AddCircle({64, 64}, 62, bg);
    back.gradient = Drawing::Gradient{bg, Darker(bg, 0.55f), Drawing::Gradient::Direction::Radial};
    // Centre x, centre y and radius. The shoulder circle reaches down to 178 on a canvas 128 high,
    // so it is clipped to stay inside the round badge.
    Vec3 clip{64, 64, 60};
    // Hair colour and shoulders vary with the number so that neighbours differ.
    static constexpr std::array<const char*, 4> hair{"woodDark", "ink", "goldDark", "wood"};
    Color hairColour = p(hair[static_cast<std::size_t>(n / 8 % 4)]);
    auto& body = d.AddCircle({64, 132}, 46, Darker(bg, 0.35f));
    body.clipCircle = clip;
    auto& collar = d.AddPolygon({{52, 88}, {76, 88}, {64, 104}}, p("white"));
    collar.clipCircle = clip;
    // The hair is a larger circle set 6 higher and drawn before the face, so that only a cap above
    // and beside the face remains visible.
    d.AddCircle({64, 52}, 25, hairColour);
    d.AddCircle({64, 58}, 22, p("avatarSkin"));
    d.AddCircle({56, 57}, 2.6f, p("ink"));
    d.AddCircle({72, 57}, 2.6f, p("ink"));
    d.AddRoundRect({58, 67, 12, 3}, 1.5f, Darker(p("avatarSkin"), 0.6f));
    d.AddRing({64, 64}, 63, 4, p("gold"));
    return d;
}

std::optional<Drawing> SpriteCatalog::Digit(std::string_view character)
{
    static constexpr std::string_view allowed = "0123456789,.KMB+x";
    // Exactly one character is taken, so a longer text such as "10" has to be composed from
    // several sprites.
    if (character.size() != 1 || allowed.find(character[0]) == std::string_view::npos) {
        return std::nullopt;
    }
    const Palette& p = Palette::Get();
    Drawing d;
    // Comma and point get half the width, so that they leave no wide gap between digits in a row.
    bool narrow = character[0] == ',' || character[0] == '.';
    d.size = {narrow ? 24.0f : 48.0f, 64};
    auto& t = d.AddText({0, 0, d.size.x, 64}, std::string(character), 54, p("gold"), true);
    t.gradient = Vertical(p("goldLight"), p("goldDark"));
    t.outline = p("woodDark");
    t.outlineWidth = 3;
    return d;
}

// Reads just the first 24 bytes: the 8-byte signature, then the length and type of the first
// chunk, then width at 16 and height at 20. A shorter file fails the read, and no pixel data is
// decoded or checked.
std::optional<Vec2> SpriteCatalog::PngSize(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) {
        return std::nullopt;
    }
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (int i = 0; i < 8; ++i) {
        if (header[i] != signature[i]) {
            return std::nullopt;
        }
    }
    if (header[12] != 'I' || header[13] != 'H' || header[14] != 'D' || header[15] != 'R') {
        return std::nullopt;
    }
    // PNG numbers are big-endian: bytes 0, 0, 2, 0 give 512. The casts come before the shifts
    // because a byte of 128 or more shifted by 24 would not fit a signed int.
    auto be = [&](int at) {
        return (static_cast<unsigned>(header[at]) << 24) | (static_cast<unsigned>(header[at + 1]) << 16) |
               (static_cast<unsigned>(header[at + 2]) << 8) | static_cast<unsigned>(header[at + 3]);
    };
    unsigned w = be(16), h = be(20);
    // Zero sides are refused, as are sides above 16384, so a damaged header cannot bring an absurd
    // size into the layout.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) {
        return std::nullopt;
    }
    return Vec2{static_cast<float>(w), static_cast<float>(h)};
}

namespace {

using Source = SpriteCatalog::Source;

std::uint64_t diskReads = 0;

// The picture behind a name, from the run-time table, the resource folder or the drawn families.
std::optional<Source> LookUp(std::string_view name)
{
    if (name.empty()) {
        return std::nullopt;
    }
    Source source;
    // Asked first, so a run-time picture hides a file or drawn sprite of the same name until it is
    // removed.
    if (auto picture = RuntimeSprites::Find(name)) {
        source.kind = Source::Kind::Runtime;
        source.picture = picture;
        source.nativeSize = {static_cast<float>(picture->width), static_cast<float>(picture->height)};
        // The drawing carries the size for each kind of source, even where it has no layers.
        source.drawing.size = source.nativeSize;
        return source;
    }
    // Counted before the search, so a name without a file, such as a drawn card, also adds one at
    // its first look-up.
    ++diskReads; // the folder is listed
    if (auto file = Resources::FindFile(name, true)) {
        ++diskReads;
        std::string ext = file->extension().string();
        if (ext == ".png" || ext == ".PNG") {
            if (auto size = SpriteCatalog::PngSize(*file)) {
                source.kind = Source::Kind::Png;
                source.file = *file;
                source.nativeSize = *size;
                source.drawing.size = *size;
                return source;
            }
            Log::Error("Sprite " + std::string(name) + " is no readable PNG");
            // A file that exists but cannot be read ends the search; the drawn families do not
            // stand in for it, so the logged error matches what is seen.
            return std::nullopt;
        }
        if (ext == ".json") {
            std::string error;
            auto text = Resources::ReadFile(*file);
            auto drawing = text ? Drawing::Parse(*text, error) : std::nullopt;
            if (!drawing) {
                Log::Error("Sprite " + std::string(name) + " has a broken drawing: " + (text ? error : "unreadable"));
                return std::nullopt;
            }
            // The kind is not set here or for the families below, because a Source starts as
            // Drawing.
            source.drawing = std::move(*drawing);
            source.nativeSize = source.drawing.size;
            return source;
        }
    }
    // Used only after StartsWith has matched the same prefix, so the cut never lies beyond the end
    // of the name.
    auto tail = [&](std::string_view prefix) { return name.substr(prefix.size()); };
    std::optional<Drawing> drawn;
    if (StartsWith(name, "Art/InbetweenCards/")) {
        drawn = SpriteCatalog::Card(tail("Art/InbetweenCards/"));
    } else if (StartsWith(name, "Art/Cards/")) {
        drawn = SpriteCatalog::Card(tail("Art/Cards/"));
    } else if (StartsWith(name, "Art/SlotsCardsNew/")) {
        drawn = SpriteCatalog::SlotRank(tail("Art/SlotsCardsNew/"));
    } else if (StartsWith(name, "Art/Chips/")) {
        drawn = SpriteCatalog::Chip(tail("Art/Chips/"));
    } else if (StartsWith(name, "Art/Dice/")) {
        if (auto n = ParseInt(tail("Art/Dice/"))) {
            drawn = SpriteCatalog::DieFace(*n);
        }
    } else if (StartsWith(name, "Art/Avatars/")) {
        // Negative numbers name no avatar here, although Avatar itself would take them.
        if (auto n = ParseInt(tail("Art/Avatars/")); n && *n >= 0) {
            drawn = SpriteCatalog::Avatar(*n);
        }
    } else if (StartsWith(name, "Art/Digits/")) {
        drawn = SpriteCatalog::Digit(tail("Art/Digits/"));
    }
    if (!drawn) {
        return std::nullopt;
    }
    source.drawing = std::move(*drawn);
    source.nativeSize = source.drawing.size;
    return source;
}

// The answers kept by name, for the assets folder they were found in.
struct Kept {
    std::filesystem::path assetsDir;
    // A null pointer is a valid entry and means the name was looked up and has no sprite; a
    // missing entry means it was not looked up yet.
    StringMap<std::shared_ptr<const Source>> byName;
};

Kept& Cache()
{
    static Kept kept;
    return kept;
}

const std::filesystem::path& CurrentAssetsDir()
{
    static const std::filesystem::path fallback = DefaultAssetsDir();
    App* app = App::Current();
    // Without a running app the default folder is used, worked out once at the first call.
    return app ? app->GetOptions().assetsDir : fallback;
}

} // namespace

std::shared_ptr<const SpriteCatalog::Source> SpriteCatalog::Find(std::string_view name)
{
    Kept& kept = Cache();
    // Another app may run on another assets folder (tests): names mean other files there.
    if (const std::filesystem::path& dir = CurrentAssetsDir(); dir != kept.assetsDir) {
        // The old answers must go together with the old folder, or a name would keep showing a
        // file from there.
        kept.byName.clear();
        kept.assetsDir = dir;
    }
    if (auto it = kept.byName.find(name); it != kept.byName.end()) {
        return it->second;
    }
    std::shared_ptr<const Source> found;
    if (auto source = LookUp(name)) {
        found = std::make_shared<const Source>(std::move(*source));
    }
    // Stored even when nothing was found; otherwise an unknown name drawn each frame would list
    // the folder each time.
    kept.byName.emplace(std::string(name), found);
    return found;
}

// Takes effect at the next Find. Whoever still holds the shared source keeps the old one alive and
// unchanged.
void SpriteCatalog::Forget(std::string_view spriteName)
{
    Kept& kept = Cache();
    if (auto it = kept.byName.find(spriteName); it != kept.byName.end()) {
        kept.byName.erase(it);
    }
}

void SpriteCatalog::ForgetAll()
{
    Cache().byName.clear();
}

std::uint64_t SpriteCatalog::DiskReads()
{
    return diskReads;
}

Vec2 SpriteCatalog::NativeSize(std::string_view spriteName)
{
    auto s = Find(spriteName);
    // Zero stands for no sprite here, whereas the resolver below passes on nullopt, so the UI can
    // tell the two apart.
    return s ? s->nativeSize : Vec2{};
}

} // namespace eng

namespace eng {

// The resolvers capture nothing and ask the catalogue at each call, so they follow later changes
// of pictures or assets folder without being installed again.
void SpriteCatalog::InstallSizeResolver(UiSystem& ui)
{
    ui.SetSpriteSizeResolver([](const std::string& name) -> std::optional<Vec2> {
        auto source = Find(name);
        if (!source) {
            return std::nullopt;
        }
        return source->nativeSize;
    });
    ui.SetSpriteAlphaResolver([](const std::string& name, Vec2 pixel) { return AlphaAt(name, pixel); });
}

std::optional<float> SpriteCatalog::AlphaAt(std::string_view spriteName, Vec2 pixel)
{
    auto source = Find(spriteName);
    if (!source) {
        return std::nullopt;
    }
    switch (source->kind) {
    case Source::Kind::Drawing: return source->drawing.AlphaAt(pixel);
    case Source::Kind::Runtime: {
        const Picture* picture = source->picture.get();
        // The bounds are tested as floats before the casts below, since a negative value cannot be
        // converted to an unsigned index. A point outside counts as fully transparent.
        if (!picture || pixel.x < 0 || pixel.y < 0 || pixel.x >= static_cast<float>(picture->width) ||
            pixel.y >= static_cast<float>(picture->height)) {
            return 0.0f;
        }
        // Index of the alpha byte, the fourth of its pixel, with fractions cut off: at width 10
        // the point (3.7, 2.2) gives (2 * 10 + 3) * 4 + 3 = 95.
        const std::size_t at = (static_cast<std::size_t>(pixel.y) * static_cast<std::size_t>(picture->width) +
                                static_cast<std::size_t>(pixel.x)) * 4 + 3;
        // A buffer shorter than its width and height promise reads as transparent instead of being
        // read past its end.
        return at < picture->rgba.size() ? static_cast<float>(picture->rgba[at]) / 255.0f : 0.0f;
    }
    case Source::Kind::Png: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace eng
