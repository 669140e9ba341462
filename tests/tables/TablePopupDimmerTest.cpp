// Every popup of every table and of the slot screen, opened on its own at a phone's and a tablet's shapes,
// dims the whole screen: its dimmer reaches every corner, a tap anywhere lands on the popup, and nothing of
// the screen beneath is drawn over it.
#include "core/GameModelFactory.h"
#include "core/UIScreen.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "net/SocketManager.h"
#include "support/DrawnAbove.h"
#include "support/HeadlessWorld.h"
#include "support/ScreenShape.h"
#include "support/WholeRunManagers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The popup's dimmer: a plain colour, or a sliced picture whose corners keep their size, on the popup itself
// or on one of its children, covering the whole screen (a rounded picture stretched to the screen is an oval
// that leaves the corners bright).
bool DimsTheScreen(const eng::Object& popup, eng::Vec2 size)
{
    std::vector<const eng::Object*> candidates{&popup};
    for (const auto& child : popup.Children()) {
        candidates.push_back(child.get());
    }
    for (const eng::Object* candidate : candidates) {
        const auto* image = candidate->GetComponent<eng::Image>();
        if (candidate->ActiveInHierarchy() && image != nullptr && image->Enabled() && (image->Sprite().empty() || image->GetType() == eng::Image::Type::Sliced) &&
            image->GetColor().a > 0.3f) {
            const eng::Rect& r = candidate->Rect().screenRect;
            if (r.x <= 0.5f && r.y <= 0.5f && r.x + r.width >= size.x - 0.5f && r.y + r.height >= size.y - 0.5f) {
                return true;
            }
        }
    }
    return false;
}

class TablePopupDimmerTest : public ::testing::TestWithParam<ScreenShape> {
protected:
    ~TablePopupDimmerTest() override { SocketManager::ResetInstance(); }
};

TEST_P(TablePopupDimmerTest, EveryPopupDimsTheWholeScreen)
{
    const eng::Vec2 size = GetParam().size;
    for (const char* scene : {"SixDice", "Inbetween", "DicePoker", "SlotMachine"}) {
        HeadlessWorld::Options options;
        options.screenSize = size;
        HeadlessWorld world(options);
        CreateWholeRunManagers();
        // Enough chips that no low-balance dialog comes over the popups.
        GameModelFactory::Instance().userDetails.Chips(500000);
        world.Step();
        ASSERT_TRUE(world.LoadScene(scene));
        world.Advance(1.0);
        std::vector<UIScreen*> popups;
        for (UIScreen* screen : eng::Object::FindObjectsOfType<UIScreen>(true)) {
            if (screen->screenType == UIScreen::ScreenType::Popup) {
                popups.push_back(screen);
            }
        }
        EXPECT_GE(popups.size(), 3u) << scene;
        for (UIScreen* screen : popups) {
            eng::Object& popup = screen->GetObject();
            SCOPED_TRACE(std::string(scene) + " " + popup.Name());
            popup.SetActive(true);
            world.Advance(0.5);
            EXPECT_TRUE(DimsTheScreen(popup, size));
            EXPECT_EQ(ElementsDrawnAbove(popup, {"Managers/GenericPopup", "Managers/GenericToast"}),
                      std::vector<std::string>{});
            for (const eng::Vec2 corner : {eng::Vec2{4, 4}, eng::Vec2{size.x - 4, 4}, eng::Vec2{4, size.y - 4},
                                           eng::Vec2{size.x - 4, size.y - 4}}) {
                const eng::Object* hit = eng::UiSystem::Current()->Raycast(corner);
                EXPECT_TRUE(hit != nullptr && (hit == &popup || hit->IsChildOf(popup)))
                    << corner.x << "," << corner.y << " reaches " << (hit != nullptr ? hit->Name() : "nothing");
            }
            popup.SetActive(false);
            world.Step();
        }
        SocketManager::ResetInstance();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, TablePopupDimmerTest,
                         ::testing::Values(ScreenShape{"1280x720", {1280, 720}}, ScreenShape{"1920x1080", {1920, 1080}},
                                           ScreenShape{"1440x1080", {1440, 1080}}),
                         [](const ::testing::TestParamInfo<ScreenShape>& screen) { return std::string(screen.param.name); });

} // namespace
