#include "RenderTestSupport.h"
#include "support/TestPaths.h"

#include "engine/core/Object.h"
#include "engine/render/CubeRenderer.h"
#include "engine/render/SpriteCatalog.h"

#include <array>
#include <vector>

namespace {

const std::filesystem::path kFixtures = (testpaths::FixturesDir() + "/render");

std::filesystem::path OutFile(const std::string& name)
{
    auto dir = std::filesystem::temp_directory_path() / "casino_render_tests";
    std::filesystem::create_directories(dir);
    return dir / name;
}

// The fixture scene (texts, fills, a toggle, a slider, cards, chips, a die at a known rotation) drawn at
// 640x360 looks like the reference picture: small differences of anti-aliasing are allowed, a missing or
// moved element is not. CASINO_UPDATE_REFERENCE=1 rewrites the reference after a deliberate change.
TEST(RenderSnapshot, FixtureSceneMatchesReference)
{
    OffscreenWorld w({640, 360});
    ASSERT_TRUE(w.world.LoadSceneFile(kFixtures / "FixtureScene.json"));
    w.world.Advance(0.2);
    auto out = OutFile("fixture.png");
    eng::Picture shot = w.Snap(out);
    auto reference = kFixtures / "FixtureScene.png";
    if (const char* update = std::getenv("CASINO_UPDATE_REFERENCE"); update && std::string(update) == "1") {
        std::filesystem::copy_file(out, reference, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "reference rewritten: " << reference;
    }
    eng::Picture expected = OffscreenWorld::LoadPng(reference);
    ASSERT_EQ(shot.width, expected.width);
    ASSERT_EQ(shot.height, expected.height);
    long far = 0;
    double total = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const auto* a = PixelAt(shot, x, y);
            const auto* b = PixelAt(expected, x, y);
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                int d = std::abs(static_cast<int>(a[c]) - static_cast<int>(b[c]));
                worst = std::max(worst, d);
                total += d;
            }
            far += worst > 48 ? 1 : 0;
        }
    }
    double pixels = static_cast<double>(shot.width) * shot.height;
    EXPECT_LT(total / (pixels * 3), 2.0) << "mean difference too large; picture at " << out;
    EXPECT_LT(static_cast<double>(far) / pixels, 0.005) << far << " pixels differ strongly; picture at " << out;
}

// Counts the separate dark blobs (pips) inside a square of the picture.
int CountDarkBlobs(const eng::Picture& p, int x0, int y0, int size)
{
    std::vector<int> seen(static_cast<std::size_t>(size * size), 0);
    auto dark = [&](int x, int y) {
        const auto* px = PixelAt(p, x0 + x, y0 + y);
        return px[0] + px[1] + px[2] < 200;
    };
    int blobs = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (seen[static_cast<std::size_t>(y * size + x)] || !dark(x, y)) {
                continue;
            }
            ++blobs;
            std::vector<std::pair<int, int>> stack{{x, y}};
            seen[static_cast<std::size_t>(y * size + x)] = 1;
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                for (auto [dx, dy] : std::array<std::pair<int, int>, 4>{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}}) {
                    int nx = cx + dx, ny = cy + dy;
                    if (nx < 0 || ny < 0 || nx >= size || ny >= size) {
                        continue;
                    }
                    auto& mark = seen[static_cast<std::size_t>(ny * size + nx)];
                    if (!mark && dark(nx, ny)) {
                        mark = 1;
                        stack.push_back({nx, ny});
                    }
                }
            }
        }
    }
    return blobs;
}

// A rotation that turns a local axis onto the world's up.
eng::Quat AxisUp(eng::Vec3 axis)
{
    eng::Vec3 up = eng::Vec3::Up();
    float d = eng::Vec3::Dot(axis, up);
    if (d > 0.999f) {
        return eng::Quat::Identity();
    }
    if (d < -0.999f) {
        return eng::Quat::AngleAxis(180, eng::Vec3::Right());
    }
    return eng::Quat::AngleAxis(std::acos(d) * eng::Rad2Deg, eng::Vec3::Cross(axis, up));
}

// A die turned so that face n points up shows n pips to a camera looking straight down, for every face,
// whether the camera is orthographic or perspective; the other faces are culled or hidden behind it.
TEST(RenderSnapshot, DieShowsTheFaceTurnedUpOnTop)
{
    for (const char* projection : {"orthographic", "perspective"}) {
        OffscreenWorld w({240, 240});
        std::string scene = std::string(R"({ "objects": [
            { "name": "Camera", "transform": { "position": [0, 6, 0], "rotation": [90, 0, 0] },
              "components": [ { "type": "Camera", "properties": { "projection": ")") + projection +
                            R"(", "orthographicSize": 1.2, "fieldOfView": 22 } } ] },
            { "name": "Die", "components": [ { "type": "CubeRenderer", "properties": { "size": 1.6 } } ] } ] })";
        ASSERT_TRUE(w.world.LoadSceneText(scene));
        eng::Object* die = w.world.Find("Die");
        ASSERT_NE(die, nullptr);
        const auto& layout = eng::CubeRenderer::DieLayout;
        for (int face = 0; face < 6; ++face) {
            int pips = layout[static_cast<std::size_t>(face)];
            // A turn about the vertical on top must not matter.
            die->SetLocalRotation(eng::Quat::AngleAxis(25, eng::Vec3::Up()) * AxisUp(eng::CubeRenderer::FaceAxis(face)));
            w.world.Step();
            eng::Picture shot = w.Snap(OutFile(std::string("die_") + projection + std::to_string(pips) + ".png"));
            EXPECT_EQ(CountDarkBlobs(shot, 60, 60, 120), pips) << projection << " camera, face +" << face;
        }
    }
}

TEST(RenderSnapshot, SnapshotIntoMissingFolderIsCreatedAndBadPathFailsCleanly)
{
    OffscreenWorld w({64, 64});
    ASSERT_TRUE(w.world.LoadSceneText(R"({ "objects": [] })"));
    auto nested = OutFile("nested") / "deeper" / "shot.png";
    std::filesystem::remove_all(OutFile("nested"));
    EXPECT_TRUE(w.backend->Snapshot(nested));
    EXPECT_TRUE(std::filesystem::exists(nested));
    EXPECT_FALSE(w.backend->Snapshot("/proc/no/such/place/shot.png"));
}

} // namespace

namespace {

// The brightest channel value in a box of the picture.
int Brightest(const eng::Picture& p, int x0, int y0, int x1, int y1)
{
    int most = 0;
    for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x) {
            const auto* px = PixelAt(p, x, y);
            most = std::max({most, static_cast<int>(px[0]), static_cast<int>(px[1]), static_cast<int>(px[2])});
        }
    }
    return most;
}

} // namespace

// A disabled button's label dims with it, so the button does not read as live by its text; a number with
// best fit on shrinks into its box instead of running past it.
TEST(RenderSnapshot, DisabledLabelsDimAndBestFitNumbersStayInTheirBoxes)
{
    OffscreenWorld w({640, 360});
    ASSERT_TRUE(w.world.LoadSceneText(R"({ "objects": [
      { "name": "Canvas", "components": [ { "type": "Canvas", "properties": { "referenceResolution": [640, 360] } } ],
        "children": [
        { "name": "Live", "rect": { "position": [-160, 60], "size": [200, 100] },
          "components": [ { "type": "Image", "properties": { "color": "#202020" } }, { "type": "Button" } ],
          "children": [ { "name": "Label", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
            "components": [ { "type": "Text", "properties": { "text": "WWW", "fontSize": 40, "color": "#FFFFFF" } } ] } ] },
        { "name": "Dead", "rect": { "position": [160, 60], "size": [200, 100] },
          "components": [ { "type": "Image", "properties": { "color": "#202020" } },
                          { "type": "Button", "properties": { "interactable": false } } ],
          "children": [ { "name": "Label", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
            "components": [ { "type": "Text", "properties": { "text": "WWW", "fontSize": 40, "color": "#FFFFFF" } } ] } ] },
        { "name": "Fit", "rect": { "position": [0, -100], "size": [160, 40] },
          "components": [ { "type": "Text", "properties": { "text": "9,223,372,036,854,775K", "fontSize": 40,
                                                             "color": "#FFFFFF", "wrap": false, "bestFit": true } } ] }
      ] } ] })"));
    w.world.Step(2);
    const eng::Picture shot = w.Snap(OutFile("disabled-and-fitted.png"));
    // Live spans x 60..260 and Dead 380..580, both y 70..170; Fit spans x 240..400, y 260..300.
    EXPECT_GT(Brightest(shot, 60, 70, 260, 170), 240);
    EXPECT_LT(Brightest(shot, 380, 70, 580, 170), 200);
    EXPECT_GT(Brightest(shot, 240, 260, 400, 300), 200) << "the number is drawn";
    EXPECT_LT(Brightest(shot, 0, 255, 236, 305), 60) << "nothing left of its box";
    EXPECT_LT(Brightest(shot, 404, 255, 640, 305), 60) << "nothing right of its box";
}
