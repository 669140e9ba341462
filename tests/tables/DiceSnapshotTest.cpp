#include "../engine/RenderTestSupport.h"
#include "support/TestPaths.h"

#include "core/TimerPool.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/CubeRenderer.h"
#include "tables/dice/DiceManager.h"
#include "tables/dice/LoadAndPlayAnimationFile.h"

#include <array>
#include <vector>

namespace {

const std::filesystem::path kScene = (testpaths::FixturesDir() + "/dice/SixDiceThrow.json");
constexpr eng::Vec2 kScreen{1280, 720};

// Steps the timer pool once a frame, as the game manager does in a game.
class PoolStepper : public eng::Component {
public:
    void OnFrame() override { TimerPool::Instance().Update(static_cast<float>(eng::Time::TimeSinceStart())); }
};

std::filesystem::path OutFile(const std::string& name)
{
    auto dir = std::filesystem::temp_directory_path() / "casino_dice_tests";
    std::filesystem::create_directories(dir);
    return dir / name;
}

// The top face of a die's body as the camera sees it: its four screen corners, pulled a little towards
// their middle so that the face's bevel stays outside, and the pips the cube draws on it.
struct TopFace {
    std::array<eng::Vec2, 4> corners;
    int pips = 0;
};

TopFace SeenTopFace(const eng::Object& body, const eng::Camera& camera)
{
    const auto* cube = body.GetComponent<eng::CubeRenderer>();
    int top = 0;
    float best = -2;
    for (int f = 0; f < 6; ++f) {
        float up = eng::Vec3::Dot(body.Rotation() * eng::CubeRenderer::FaceAxis(f), eng::Vec3::Up());
        if (up > best) {
            best = up;
            top = f;
        }
    }
    eng::Vec3 axis = eng::CubeRenderer::FaceAxis(top);
    eng::Vec3 u = std::fabs(axis.x) > 0.5f ? eng::Vec3{0, 1, 0} : eng::Vec3{1, 0, 0};
    eng::Vec3 v = eng::Vec3::Cross(axis, u);
    float h = cube->size * 0.5f;
    TopFace face;
    face.pips = cube->facePips[static_cast<std::size_t>(top)];
    const std::array<eng::Vec3, 4> local{axis * h - u * h - v * h, axis * h + u * h - v * h, axis * h + u * h + v * h,
                                         axis * h - u * h + v * h};
    eng::Vec2 middle;
    for (std::size_t k = 0; k < 4; ++k) {
        auto p = camera.WorldToScreen(body.TransformPoint(local[k]), kScreen);
        EXPECT_TRUE(p.has_value());
        face.corners[k] = p ? eng::Vec2{p->x, p->y} : eng::Vec2{};
        middle = middle + face.corners[k] * 0.25f;
    }
    for (auto& corner : face.corners) {
        corner = middle + (corner - middle) * 0.85f;
    }
    return face;
}

bool Inside(const std::array<eng::Vec2, 4>& quad, eng::Vec2 p)
{
    int sign = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        eng::Vec2 a = quad[k], b = quad[(k + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
        if (s != 0 && sign != 0 && s != sign) {
            return false;
        }
        sign = s != 0 ? s : sign;
    }
    return true;
}

// Counts the separate dark blobs (pips) among the pixels inside a screen quad; specks of a few pixels (the
// fringe of a pip's edge) count as none.
int CountPips(const eng::Picture& p, const std::array<eng::Vec2, 4>& quad)
{
    auto inMask = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= p.width || y >= p.height || !Inside(quad, {x + 0.5f, y + 0.5f})) {
            return false;
        }
        const auto* px = PixelAt(p, x, y);
        return px[0] + px[1] + px[2] < 200;
    };
    std::vector<char> seen(static_cast<std::size_t>(p.width * p.height), 0);
    constexpr int speck = 4;
    int blobs = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (seen[static_cast<std::size_t>(y * p.width + x)] || !inMask(x, y)) {
                continue;
            }
            int pixels = 0;
            std::vector<std::pair<int, int>> stack{{x, y}};
            seen[static_cast<std::size_t>(y * p.width + x)] = 1;
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                ++pixels;
                for (auto [dx, dy] : std::array<std::pair<int, int>, 4>{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}}) {
                    int nx = cx + dx, ny = cy + dy;
                    if (inMask(nx, ny) && !seen[static_cast<std::size_t>(ny * p.width + nx)]) {
                        seen[static_cast<std::size_t>(ny * p.width + nx)] = 1;
                        stack.push_back({nx, ny});
                    }
                }
            }
            blobs += pixels >= speck ? 1 : 0;
        }
    }
    return blobs;
}

// Whether the cube drawing shows a die lying square on screen with its +X face up: SDL's software renderer
// draws two consecutive triangles that form an axis-aligned rectangle as a plain copy, which cannot turn
// the texture, so such a face comes out scrambled unless the drawing orders its triangles around that.
bool SquareTurnedFaceDrawsRight()
{
    OffscreenWorld w({240, 240});
    if (!w.world.LoadSceneText(R"({ "objects": [
            { "name": "Camera", "transform": { "position": [0, 6, 0], "rotation": [90, 0, 0] },
              "components": [ { "type": "Camera", "properties": { "projection": "orthographic", "orthographicSize": 1.2 } } ] },
            { "name": "Die", "transform": { "rotation": [0, 0, 90] },
              "components": [ { "type": "CubeRenderer", "properties": { "size": 1.6 } } ] } ] })")) {
        return false;
    }
    w.world.Step();
    eng::Picture shot = w.Snap(OutFile("square_face_probe.png"));
    return CountPips(shot, {eng::Vec2{60, 60}, eng::Vec2{180, 60}, eng::Vec2{180, 180}, eng::Vec2{60, 180}}) == 2;
}

// Six Dice throws replayed with asked faces and drawn by the dice view's own camera: at the last frame every
// die lies inside the picture with its whole top face in view, and that face shows the asked number of pips.
// Each throw uses the next recording, so the table covers several of the recorded throws. The picture of
// the first throw is kept (SixDiceThrow.png in the test output folder) to be looked at.
TEST(DiceSnapshotTest, SixDiceThrowShowsTheAskedFacesOnTop)
{
    if (!SquareTurnedFaceDrawsRight()) {
        GTEST_SKIP() << "the cube drawing scrambles faces lying square on screen with a turned texture (SDL's "
                        "software rectangle shortcut); the dice on such faces cannot be counted";
    }
    TimerPool::ResetInstance(0.0f);
    OffscreenWorld w(kScreen);
    ASSERT_TRUE(w.world.LoadSceneFile(kScene));
    eng::Object::Create("Stepper").AddComponent<PoolStepper>();
    w.world.Step();
    eng::Object* view = w.world.Find("DiceView");
    ASSERT_NE(view, nullptr);
    auto* manager = view->GetComponent<DiceManager>();
    auto* player = view->GetComponent<LoadAndPlayAnimationFile>();
    auto* camera = view->FindChild("DiceCamera")->GetComponent<eng::Camera>();
    ASSERT_EQ(player->animationsJson.size(), 6u);

    const std::vector<std::vector<int>> throws = {
        {1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}, {3, 3, 3, 1, 6, 6}, {2, 4, 6, 1, 3, 5}, {5, 5, 1, 1, 4, 4}, {6, 6, 6, 2, 2, 2}};
    for (std::size_t t = 0; t < throws.size(); ++t) {
        std::vector<int> faces = throws[t];
        manager->SetDicesFace(&faces);
        for (int i = 0; i < 10000 && player->isPlayingAnimation; ++i) {
            w.world.Step();
        }
        ASSERT_FALSE(player->isPlayingAnimation);
        ASSERT_TRUE(camera->IsActiveAndEnabled());
        eng::Picture shot = w.Snap(OutFile(t == 0 ? "SixDiceThrow.png" : "SixDiceThrow" + std::to_string(t) + ".png"));
        for (std::size_t d = 0; d < 6; ++d) {
            const eng::Object& body = *player->rollingDices[d]->GetChild(0);
            TopFace top = SeenTopFace(body, *camera);
            for (eng::Vec2 corner : top.corners) {
                EXPECT_TRUE(corner.x > 0 && corner.y > 0 && corner.x < kScreen.x && corner.y < kScreen.y)
                    << "throw " << t << ", die " << d << " lies outside the picture";
            }
            EXPECT_EQ(top.pips, faces[d]) << "throw " << t << ", die " << d;
            EXPECT_EQ(CountPips(shot, top.corners), faces[d]) << "throw " << t << ", die " << d;
        }
        w.world.Advance(1.1);
    }
}

} // namespace
