/*
 * Checks the sprite catalogue and the drawings behind it by calling them directly, with no
 * renderer, world or shared fixture. Names go in and either a picture, a size or a drawing comes
 * out; the card and chip tests then look inside the returned drawing at its layers, fills and
 * texts. The last test feeds JSON text straight to the drawing parser and looks at the parsed
 * layers or the error text. Colours are compared with palette entries rather than fixed numbers,
 * so a changed palette does not break them.
 */
#include "engine/render/Drawing.h"
#include "engine/render/Palette.h"
#include "engine/render/SpriteCatalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Which sprite names have a picture: drawn cards from codes, slot card parts, chips, dice, avatars,
// digits, described pictures, and nothing for malformed codes.
TEST(RenderSprite, NamesWithAndWithoutPictures)
{
    struct Case {
        std::string name;
        bool exists;
    };
    // Several rows sit on either side of a limit: c13 is found while h0 and h14 are not, and die 6
    // is found while 7 is not. The row h1a shows that a code must match to its end, since reading
    // only its start would give the valid h1.
    std::vector<Case> cases = {
        {"Art/InbetweenCards/h1", true},     {"Art/InbetweenCards/c13", true},   {"Art/InbetweenCards/d10", true},
        {"Art/InbetweenCards/closed_card", true}, {"Art/Cards/jc", true},        {"Art/Cards/sc", true},
        {"Art/InbetweenCards/h0", false},    {"Art/InbetweenCards/h14", false},  {"Art/InbetweenCards/x5", false},
        {"Art/InbetweenCards/h", false},     {"Art/InbetweenCards/h1a", false},  {"Art/InbetweenCards/", false},
        {"Art/SlotsCardsNew/1", true},       {"Art/SlotsCardsNew/13", true},     {"Art/SlotsCardsNew/Spade", true},
        {"Art/SlotsCardsNew/14", false},     {"Art/Chips/25", true},             {"Art/Chips/10K", true},
        {"Art/Chips/1M", true},              {"Art/Chips/-5", false},            {"Art/Chips/abc", false},
        {"Art/Dice/1", true},                {"Art/Dice/6", true},               {"Art/Dice/7", false},
        {"Art/Avatars/0", true},             {"Art/Avatars/42", true},           {"Art/Avatars/-1", false},
        {"Art/Digits/0", true},              {"Art/Digits/K", true},             {"Art/Digits/,", true},
        {"Art/Digits/Q", false},             {"Art/UI/Panel", true},             {"Art/UI/NoSuchThing", false},
        {"Video/Splash/frame_00", true},     {"", false},                        {"../etc/passwd", false},
    };
    for (const auto& c : cases) {
        // The name is printed on failure because all rows share this one check, and a failing row
        // does not stop the ones after it.
        EXPECT_EQ(eng::SpriteCatalog::Exists(c.name), c.exists) << c.name;
    }
    EXPECT_EQ(eng::SpriteCatalog::NativeSize("Video/Splash/frame_00").x, 384);
    EXPECT_EQ(eng::SpriteCatalog::NativeSize("Art/InbetweenCards/s7").y, 224);
}

TEST(RenderSprite, CardsTakeSuitColoursAndChipsTheirValueTier)
{
    const auto& p = eng::Palette::Get();
    // The layer is picked by position, so a layer inserted before the rank in a card's drawing
    // makes these checks compare the wrong fill.
    auto inkOf = [](const eng::Drawing& d) { return d.layers[1].fill; }; // the corner rank
    EXPECT_EQ(inkOf(*eng::SpriteCatalog::Card("h5")), p("cardRed"));
    EXPECT_EQ(inkOf(*eng::SpriteCatalog::Card("d5")), p("cardRed"));
    EXPECT_EQ(inkOf(*eng::SpriteCatalog::Card("s5")), p("cardBlack"));
    EXPECT_EQ(inkOf(*eng::SpriteCatalog::Card("c5")), p("cardBlack"));
    // Layer 1 of a chip must carry a gradient, whose starting colour stands for the tier. The
    // colour is returned by value, so it does not depend on the drawing after the call.
    auto bodyOf = [](const char* v) { return eng::SpriteCatalog::Chip(v)->layers[1].gradient->from; };
    EXPECT_EQ(bodyOf("1"), p("chip1"));
    EXPECT_EQ(bodyOf("100"), p("chip100"));
    // A value between two tiers takes the lower one: 999 is past 500 but short of 1K, so it gets
    // chip500. In the same way 2M stays with chip1M.
    EXPECT_EQ(bodyOf("999"), p("chip500"));
    EXPECT_EQ(bodyOf("1K"), p("chip1K"));
    // A value written out in digits finds its tier just as one with a suffix does.
    EXPECT_EQ(bodyOf("10000"), p("chip10K"));
    EXPECT_EQ(bodyOf("2M"), p("chip1M"));
}

// A card names its rank in its two corners and nowhere else: no second small rank under the centre pip.
TEST(RenderSprite, ACardShowsItsRankInItsTwoCornersOnly)
{
    // The empty first entry lets the rank number index the array directly: 1 gives A, 11 gives J
    // and 13 gives K.
    const char* ranks[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    for (const char suit : {'h', 'd', 's', 'c'}) {
        for (int rank = 1; rank <= 13; ++rank) {
            const std::string code = std::string(1, suit) + std::to_string(rank);
            const auto card = eng::SpriteCatalog::Card(code);
            ASSERT_TRUE(card.has_value()) << code;
            int shown = 0;
            for (const auto& layer : card->layers) {
                // The whole text is compared, so a layer counts only when it shows exactly this
                // rank.
                shown += layer.shape == eng::Drawing::Layer::Shape::Text && layer.text == ranks[rank] ? 1 : 0;
            }
            // For ranks 11 to 13 a third text layer carries the letter, so h12 must show Q three
            // times while h10 shows 10 twice.
            EXPECT_EQ(shown, rank >= 11 ? 3 : 2) << code;
        }
    }
}

TEST(RenderSprite, DrawingFilesParseOrFailWithOneLine)
{
    std::string error;
    auto good = eng::Drawing::Parse(R"({ "size": [10, 20], "slice": [2, 2, 2, 2], "layers": [
        { "shape": "circle", "center": [5, 5], "radius": 4, "fill": "$gold", "outline": "#000000" },
        { "shape": "text", "rect": [0, 0, 10, 10], "text": "7", "color": "#FF000080" } ] })", error);
    ASSERT_TRUE(good) << error;
    EXPECT_TRUE(good->Sliced());
    EXPECT_EQ(good->layers[0].fill, eng::Palette::Get()("gold"));
    // The last two hex digits are the alpha: 80 is 128, which becomes 128/255, about 0.5.
    EXPECT_FLOAT_EQ(good->layers[1].fill.a, 128.0f / 255.0f);
    struct Case {
        const char* json;
        const char* error;
    };
    // Each row breaks one rule and names a fragment of the message it must cause, so the wording
    // around it may change freely. The polygon, for example, has two points and the message must
    // mention three.
    for (const Case& c : std::vector<Case>{
             {R"({ "size": [0, 5], "layers": [] })", "size"},
             {R"({ "size": [5, 5], "layers": [ { "shape": "blob" } ] })", "unknown shape"},
             {R"({ "size": [5, 5], "layers": [ { "shape": "circle", "center": [1, 1], "radius": 1, "fill": "$nope" } ] })", "no colour"},
             {R"({ "size": [5, 5], "layers": [ { "shape": "polygon", "points": [[0, 0], [1, 1]] } ] })", "three"},
             {R"({ "size": [5, 5], "layers": [ )", "parse"},
             {R"({ "size": [5, 1e300], "layers": [] })", "out of range"},
         }) {
        // Without this, a message left by the previous row could satisfy the search below.
        error.clear();
        EXPECT_FALSE(eng::Drawing::Parse(c.json, error)) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

} // namespace
