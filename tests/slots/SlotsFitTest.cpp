// The slot screen drawn by the real renderer at a phone's and a tablet's shapes with the largest numbers it
// can hold: the header's balance and level and the WIN box stay in their boxes. The pictures go where
// CASINO_SNAPSHOT_DIR points.
#include "core/GameModelFactory.h"
#include "slots/SlotsGameController.h"
#include "slots/SlotsGameView.h"

#include "engine/backend/sdl/SdlRenderBackend.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "net/SocketManager.h"
#include "support/DrawnAbove.h"
#include "support/HeadlessWorld.h"
#include "support/ScreenShape.h"
#include "support/TempDir.h"
#include "support/WholeRunManagers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

class SlotsFitTest : public ::testing::TestWithParam<ScreenShape> {
protected:
    ~SlotsFitTest() override { SocketManager::ResetInstance(); }

    TempDir folder;
};

TEST_P(SlotsFitTest, TheHeaderAndTheWinBoxHoldTheLargestNumbers)
{
    HeadlessWorld::Options options;
    options.screenSize = GetParam().size;
    HeadlessWorld world(options);
    std::string error;
    auto made = eng::SdlRenderBackend::CreateOffscreen(GetParam().size, error);
    ASSERT_TRUE(made) << error;
    eng::SdlRenderBackend* backend = made.get();
    world.App().SetRenderBackend(std::move(made));
    CreateWholeRunManagers();
    world.Step();
    UserDetails& user = GameModelFactory::Instance().userDetails;
    user.currentLevel = 999;
    user.Chips(987654321098765);
    ASSERT_TRUE(world.LoadScene("SlotMachine"));
    world.Advance(2.0);
    eng::Object* screen = world.Find("Canvas/SlotsGameView");
    ASSERT_NE(screen, nullptr);
    auto* controller = screen->GetComponent<SlotsGameController>();
    auto* view = screen->GetComponent<SlotsGameView>();
    ASSERT_TRUE(controller != nullptr && view != nullptr);
    controller->userChips = 987654321098765;
    controller->winAmount = std::numeric_limits<std::int64_t>::max();
    view->UpdateChips();
    view->UpdateWinAmount();
    view->SetLevelDetails({});
    world.Step(2);
    // The first drawn frame also lends the check the renderer's own text measures.
    const char* keep = std::getenv("CASINO_SNAPSHOT_DIR");
    const std::filesystem::path dir = keep != nullptr ? keep : folder.Path().string();
    EXPECT_TRUE(backend->Snapshot(dir / (std::string("slots-largest-numbers-") + GetParam().name + ".png")));
    EXPECT_EQ(world.Find("Canvas/SlotsGameView/HUD/Footer/Right/WinBG/WinAmount")->GetComponent<eng::Text>()->GetText(),
              "9,223,372,036,854,775K");
    EXPECT_EQ(TextsThatOverflow(*world.Find("Canvas/SlotsGameView/HUD")), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Screens, SlotsFitTest,
                         ::testing::Values(ScreenShape{"1280x720", {1280, 720}}, ScreenShape{"1920x1080", {1920, 1080}},
                                           ScreenShape{"1440x1080", {1440, 1080}}),
                         [](const ::testing::TestParamInfo<ScreenShape>& screen) { return std::string(screen.param.name); });

} // namespace
