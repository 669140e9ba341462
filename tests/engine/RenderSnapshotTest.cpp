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
