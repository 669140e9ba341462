// Every dialog sorts above everything else a table or the Slots screen draws: the other canvases' active
// elements and the 3D layers (cards, dice) of the scene's cameras.
#include "core/GameManager.h"
#include "core/PopupQueueManager.h"
#include "core/PopupWindow.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "net/SocketManager.h"
#include "support/HeadlessWorld.h"
#include "support/WholeRunManagers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

eng::Canvas* RootCanvasOf(eng::Object& object)
{
    for (eng::Object* o = &object; o != nullptr; o = o->Parent()) {
        if (auto* canvas = o->GetComponent<eng::Canvas>(); canvas != nullptr && canvas->IsRootCanvas()) {
            return canvas;
        }
    }
    return nullptr;
}

// The names of the active, drawn elements under `canvas` (its nested root canvases excluded).
void CollectDrawn(eng::Object& object, const eng::Canvas& canvas, std::vector<std::string>& out)
{
    if (!object.ActiveInHierarchy()) {
        return;
    }
    if (auto* own = object.GetComponent<eng::Canvas>(); own != nullptr && own != &canvas && own->IsRootCanvas()) {
        return;
    }
    for (eng::Graphic* graphic : object.GetComponents<eng::Graphic>()) {
        if (graphic->IsActiveAndEnabled()) {
            out.push_back(object.Name());
            break;
        }
    }
    for (const auto& child : object.Children()) {
        CollectDrawn(*child, canvas, out);
    }
}

// What is drawn above `dialog`: canvases later in the draw order with something shown, and cameras whose 3D
// layer is drawn after it (a camera's layer goes in before the first screen canvas of a higher order), and
// whether a tap on its first button reaches it.
std::vector<std::string> DrawnAbove(eng::Object& dialog)
{
    std::vector<std::string> above;
    eng::Canvas* own = RootCanvasOf(dialog);
    if (own == nullptr) {
        return {"the dialog is on no canvas"};
    }
    const std::vector<eng::Canvas*> order = eng::UiSystem::Current()->CanvasesInDrawOrder();
    bool after = false;
    for (eng::Canvas* canvas : order) {
        if (canvas == own) {
            after = true;
            continue;
        }
        if (!after) {
            continue;
        }
        std::vector<std::string> drawn;
        CollectDrawn(canvas->GetObject(), *canvas, drawn);
        if (!drawn.empty()) {
            above.push_back("canvas " + canvas->GetObject().Name() + " (" + drawn.front() + ")");
        }
    }
    // Every camera of the scene, also one that is off now: the dice camera comes on for a throw.
    for (const eng::Camera* camera : eng::Object::FindObjectsOfType<eng::Camera>(true)) {
        if (own->GetRenderMode() != eng::Canvas::RenderMode::ScreenSpace || camera->sortOrder >= own->SortOrder()) {
            above.push_back("camera " + camera->GetObject().Name());
        }
    }
    // A tap on the dialog's button reaches the dialog.
    eng::Object* button = nullptr;
    for (eng::Button* candidate : dialog.GetComponentsInChildren<eng::Button>(false)) {
        button = &candidate->GetObject();
        break;
    }
    if (button != nullptr) {
        const eng::Rect& rect = button->Rect().screenRect;
        const eng::Object* hit = eng::UiSystem::Current()->Raycast({rect.x + rect.width / 2, rect.y + rect.height / 2});
        if (hit == nullptr || !hit->IsChildOf(dialog)) {
            above.push_back("a tap on " + button->Name() + " reaches " + (hit != nullptr ? hit->Name() : "nothing"));
        }
    }
    return above;
}

// The screens a table is looked at on: 16:9 small and large, and 4:3.
const eng::Vec2 Screens[] = {{1280, 720}, {1920, 1080}, {1440, 1080}};

HeadlessWorld::Options At(eng::Vec2 screen)
{
    HeadlessWorld::Options options;
    options.screenSize = screen;
    return options;
}

std::string Where(const std::string& what, eng::Vec2 screen)
{
    return what + " at " + std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y));
}

TEST(TableDialogLayering, TheNetworkDialogIsAboveEveryLayerOfEveryTableAndTheSlotsScreen)
{
    for (const eng::Vec2 screen : Screens) {
        for (const char* scene : {"SixDice", "Inbetween", "DicePoker", "SlotMachine"}) {
            SCOPED_TRACE(Where(scene, screen));
            HeadlessWorld world(At(screen));
            CreateWholeRunManagers();
            world.Step();
            ASSERT_TRUE(world.LoadScene(scene));
            world.Advance(2.0);
            PopupQueueManager* popups = PopupQueueManager::Existing();
            ASSERT_NE(popups, nullptr);
            popups->SetPopup("", "NETWORK", "Disconnected from server", "RETRY", "PLAY OFFLINE", nullptr, nullptr, 0.0f,
                             false);
            world.Advance(1.0);
            ASSERT_FALSE(popups->Dialogs().empty());
            eng::Object* dialog = popups->Dialogs().front()->popup.Get();
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->ActiveInHierarchy());
            const std::vector<std::string> above = DrawnAbove(*dialog);
            EXPECT_TRUE(above.empty()) << ::testing::PrintToString(above);
            SocketManager::ResetInstance();
        }
    }
}

// The table's own popups (chat, gifts, dealer and dice choice, a player's profile, settings, the shop), each
// opened on its own, are above the table, its win marks and its 3D cards and dice.
TEST(TableDialogLayering, EveryTablePopupIsAboveTheTableAndItsThreeDLayers)
{
    const std::vector<std::string> popups = {"Canvas/Chat", "Canvas/Gift", "Canvas/ChangeDealer", "Canvas/ChangeDice",
                                             "Canvas/OpponentProfilePanel", "SocialCanvas/TableSettingsPopup",
                                             "SocialCanvas/ProfilePopup", "StoreCanvas/ShopPopup"};
    for (const eng::Vec2 screen : Screens) {
        for (const char* scene : {"SixDice", "Inbetween", "DicePoker"}) {
            HeadlessWorld world(At(screen));
            CreateWholeRunManagers();
            world.Step();
            ASSERT_TRUE(world.LoadScene(scene));
            world.Advance(1.0);
            int checked = 0;
            for (const std::string& path : popups) {
                eng::Object* popup = world.Find(path);
                if (popup == nullptr) {
                    continue;
                }
                SCOPED_TRACE(Where(std::string(scene) + " " + path, screen));
                ++checked;
                popup->SetActive(true);
                world.Advance(0.5);
                const std::vector<std::string> above = DrawnAbove(*popup);
                EXPECT_TRUE(above.empty()) << ::testing::PrintToString(above);
                popup->SetActive(false);
                world.Step();
            }
            EXPECT_GE(checked, 6) << scene;
            SocketManager::ResetInstance();
        }
    }
}

} // namespace
