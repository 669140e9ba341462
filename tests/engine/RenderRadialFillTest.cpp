#include "RenderTestSupport.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"

#include <string>

namespace {

struct RingCase {
    const char* name;
    eng::Vec2 screen;
    float size; // canvas units
};

// A seat's turn ring as the tables author it: a dark ring and, over it and of the same size and picture,
// the green fill showing the time left. At some sizes the fan's points on the ring's edge used to fall a
// rounding error outside it, and the software renderer dropped every such triangle.
const RingCase RingCases[] = {
    {"SmallRing1280x720", {1280, 720}, 94},  {"Ring1280x720", {1280, 720}, 118}, {"SmallRing1600x900", {1600, 900}, 94},
    {"Ring1600x900", {1600, 900}, 118},      {"Ring1920x1080", {1920, 1080}, 118},
};

class RenderRadialFillTest : public ::testing::TestWithParam<RingCase> {};

// Whatever size the ring is drawn at, the fill covers about its share of the ring's picture.
TEST_P(RenderRadialFillTest, TheFillShowsItsShareAtEverySize)
{
    const RingCase& c = GetParam();
    TempDir dir;
    OffscreenWorld w(c.screen);
    ASSERT_TRUE(w.world.LoadSceneFile(testpaths::FixturesDir() + "/render/FixtureScene.json"));
    eng::Object* canvas = w.world.App().Scenes().Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    // Only the ring at the middle of the screen: no green felt around it.
    for (const char* part : {"Felt", "Table"}) {
        if (eng::Object* object = canvas->FindChild(part)) {
            object->SetActive(false);
        }
    }
    eng::Object& ring = eng::Object::Create("Ring", canvas);
    ring.Rect().sizeDelta = {c.size, c.size};
    ring.AddComponent<eng::Image>().SetSprite("Art/UI/Circle");
    ring.GetComponent<eng::Image>()->SetColor({0, 0, 0, 0.6f});
    eng::Object& fill = eng::Object::Create("Fill", &ring);
    fill.Rect().sizeDelta = {c.size, c.size};
    auto& image = fill.AddComponent<eng::Image>();
    image.SetSprite("Art/UI/Circle");
    image.SetColor({0.36f, 0.82f, 0.36f, 1.0f});
    image.SetType(eng::Image::Type::Filled);
    image.SetFillMethod(eng::Image::FillMethod::Radial360);
    image.SetFillAmount(0.6f);
    w.world.Advance(0.1);
    const eng::Picture shot = w.Snap(dir.Path() / "ring.png");
    const float side = c.size * c.screen.y / 1080.0f;
    const int left = static_cast<int>(c.screen.x / 2 - side / 2);
    const int top = static_cast<int>(c.screen.y / 2 - side / 2);
    long green = 0;
    for (int y = top; y < top + static_cast<int>(side); ++y) {
        for (int x = left; x < left + static_cast<int>(side); ++x) {
            const std::uint8_t* px = PixelAt(shot, x, y);
            green += px[1] > 150 && px[0] < 140 && px[2] < 140 ? 1 : 0;
        }
    }
    // A disc fills about 0.785 of its square; six tenths of it are green.
    const double share = static_cast<double>(green) / (side * side);
    EXPECT_GT(share, 0.35) << "green share " << share << " of a " << side << " px ring";
    EXPECT_LT(share, 0.6) << "green share " << share << " of a " << side << " px ring";
}

INSTANTIATE_TEST_SUITE_P(Sizes, RenderRadialFillTest, ::testing::ValuesIn(RingCases),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
