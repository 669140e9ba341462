/*
 * Shows screens and goes back from them through a ScreenManager in a small world, and checks which
 * screens are active, which one the manager calls active and which change events it raises. The
 * fixture builds the app, a canvas, the manager and a listener that stores the id from each event.
 * The screen tests add their screens first, then call FindAllScreens to register them, and only
 * then show them or go back. Full screens and popups are tracked apart, so a popup can lie over a
 * full screen.
 */
#include "core/CustomEventManager.h"
#include "core/GameManager.h"
#include "core/ScreenManager.h"
#include "core/UIScreen.h"

#include "engine/core/App.h"
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

namespace {

using Id = ScreenManager::UIScreens;
using Kind = UIScreen::ScreenType;

// A screen that records its visibility changes and its back requests.
class ProbeScreen : public UIScreen {
public:
    void OnShow() override { log->push_back("show " + GetObject().Name()); }
    void OnHide() override { log->push_back("hide " + GetObject().Name()); }
    // Has to be set before the screen is first shown or hidden, since both methods write through
    // it unchecked; Add does this.
    std::vector<std::string>* log = nullptr;
};

// A world with a canvas of screens and the whole-run screen manager.
class ScreenManagerTest : public ::testing::Test {
protected:
    ScreenManagerTest()
    {
        // The app member already exists when this body runs; the shared objects are reset before
        // the canvas, the manager and the listener are made.
        GameManager::ResetSharedObjects();
        canvas = &eng::Object::Create("Canvas");
        canvas->SetTag("Canvas");
        eng::Object& managerObject = eng::Object::Create("Screens");
        manager = &managerObject.AddComponent<ScreenManager>();
        CustomEventManager::Instance().AddListener(
            CustomEventManager::CustomEvents::OnScreenChanged,
            CustomEventManager::Listener(this, "changed", [this](const CustomEventManager::Args& args) {
                // The event's first argument must hold exactly an Id: at throws on an empty list
                // and any_cast on another type.
                changes.push_back(std::any_cast<Id>(args.at(0)));
            }));
    }

    ProbeScreen& Add(Id id, Kind kind, bool canGoBack, bool keepsPopups = false)
    {
        eng::Object& object = eng::Object::Create(std::string(ScreenManager::ScreenName(id)), canvas);
        // Switched off before the component is added, so the screen starts hidden and its fields
        // are filled in before anything shows it.
        object.SetActive(false);
        ProbeScreen& screen = object.AddComponent<ProbeScreen>();
        screen.log = &log;
        screen.thisScreen = id;
        screen.screenType = kind;
        screen.canGoBackToPreviousScreen = canGoBack;
        screen.enablePopupScreenAlsoOnGoingBack = keepsPopups;
        return screen;
    }

    // Only for registered ids: GetScreenObject gives null for others, and the result is used
    // without a check.
    bool Active(Id id) const { return manager->GetScreenObject(id)->ActiveSelf(); }

    // Declared before the world, which hides every screen when it goes.
    std::vector<std::string> log;
    // Outlives the app as well, because the listener writes into it.
    std::vector<Id> changes;
    eng::App app;
    eng::Object* canvas = nullptr;
    ScreenManager* manager = nullptr;
};

TEST_F(ScreenManagerTest, FindsScreensUnderCanvasesIncludingInactiveOnes)
{
    Add(Id::Lobby, Kind::FullScreen, false);
    Add(Id::Settings, Kind::Popup, true);
    Add(Id::NONE, Kind::Popup, true); // a screen without an id of its own is never registered
    manager->FindAllScreens();
    EXPECT_EQ(manager->GetScreenObject(Id::NONE), nullptr);
    EXPECT_NE(manager->GetScreenObject(Id::Lobby), nullptr);
    EXPECT_NE(manager->GetScreenObject(Id::Settings), nullptr);
    EXPECT_EQ(manager->GetScreenObject(Id::Shop), nullptr);
    manager->ShowUIScreen(Id::Shop); // unregistered: nothing
    manager->ShowUIScreen(Id::NONE);
    EXPECT_EQ(manager->ActiveScreen(), Id::NONE);
    EXPECT_TRUE(changes.empty());
}

TEST_F(ScreenManagerTest, FirstPopupThatCanGoBackStaysOnBack)
{
    Add(Id::Lobby, Kind::FullScreen, false);
    Add(Id::Settings, Kind::Popup, true);
    Add(Id::RateUs, Kind::Popup, false);
    manager->FindAllScreens();
    manager->ShowUIScreen(Id::Lobby);
    // No popup came before Settings, so NONE is what lies beneath it on the way back.
    manager->ShowUIScreen(Id::Settings);
    manager->GoBack(); // pops NONE: nothing shown, the popup stays
    EXPECT_EQ(manager->ActiveScreen(), Id::Settings);
    EXPECT_TRUE(Active(Id::Settings));
    EXPECT_TRUE(Active(Id::Lobby));

    manager->ShowUIScreen(Id::RateUs); // replaces Settings (same kind)
    EXPECT_FALSE(Active(Id::Settings));
    manager->GoBack(); // cannot go back: hidden, the full screen becomes active
    // RateUs is left without a way back, so Settings, which it replaced, does not take over; the
    // full screen below does.
    EXPECT_FALSE(Active(Id::RateUs));
    EXPECT_EQ(manager->ActiveScreen(), Id::Lobby);
    EXPECT_EQ(changes.back(), Id::Lobby);
}

TEST_F(ScreenManagerTest, PopupReplacesPopupAndBackRestoresIt)
{
    Add(Id::Lobby, Kind::FullScreen, false);
    Add(Id::Profile, Kind::Popup, false);
    // The flag of the screen being left decides: League may go back, so Profile returns although
    // its own flag is false.
    Add(Id::League, Kind::Popup, true);
    manager->FindAllScreens();
    manager->ShowUIScreen(Id::Lobby);
    manager->ShowUIScreen(Id::Profile);
    manager->ShowUIScreen(Id::League);
    EXPECT_FALSE(Active(Id::Profile));
    manager->GoBack();
    EXPECT_FALSE(Active(Id::League));
    EXPECT_TRUE(Active(Id::Profile));
    EXPECT_EQ(manager->ActiveScreen(), Id::Profile);
}

TEST_F(ScreenManagerTest, FullScreenThatKeepsPopupsRestoresThemOnBack)
{
    Add(Id::MainMenu, Kind::FullScreen, false);
    // The last argument makes going back from Lobby restore the popup that was open over the
    // previous full screen, not just that screen.
    Add(Id::Lobby, Kind::FullScreen, true, true);
    Add(Id::Gift, Kind::Popup, false);
    manager->FindAllScreens();
    manager->ShowUIScreen(Id::MainMenu);
    manager->ShowUIScreen(Id::Gift);
    manager->ShowUIScreen(Id::Lobby);
    EXPECT_FALSE(Active(Id::MainMenu));
    EXPECT_FALSE(Active(Id::Gift));
    manager->GoBack();
    EXPECT_FALSE(Active(Id::Lobby));
    EXPECT_TRUE(Active(Id::MainMenu));
    EXPECT_TRUE(Active(Id::Gift));
    // With both restored, the popup counts as the active screen while MainMenu stays displayed
    // beneath it, which makes two.
    EXPECT_EQ(manager->ActiveScreen(), Id::Gift);
    EXPECT_EQ(manager->DisplayedCount(), 2u);
}

TEST_F(ScreenManagerTest, ShowingTheActivePopupAgainHidesAndShowsIt)
{
    Add(Id::Lobby, Kind::FullScreen, false);
    Add(Id::Shop, Kind::Popup, true);
    manager->FindAllScreens();
    manager->ShowUIScreen(Id::Lobby);
    manager->ShowUIScreen(Id::Shop);
    // Drops the entries from the setup, so only the repeated call is compared. It hides and shows
    // the screen but raises a single change event.
    log.clear();
    changes.clear();
    manager->ShowUIScreen(Id::Shop);
    EXPECT_EQ(log, (std::vector<std::string>{"hide Shop", "show Shop"}));
    EXPECT_EQ(changes, std::vector<Id>{Id::Shop});
}

TEST_F(ScreenManagerTest, ClearListEmptiesBothBackStacks)
{
    Add(Id::MainMenu, Kind::FullScreen, false);
    Add(Id::Lobby, Kind::FullScreen, true);
    Add(Id::GameUI, Kind::FullScreen, true);
    manager->FindAllScreens();
    manager->ShowUIScreen(Id::MainMenu);
    manager->ShowUIScreen(Id::Lobby);
    // The second argument empties the back stacks before Lobby is saved as the previous screen, so
    // one step back still works and a second finds nothing.
    manager->ShowUIScreen(Id::GameUI, true);
    manager->GoBack(); // back to the full screen shown last
    EXPECT_TRUE(Active(Id::Lobby));
    EXPECT_FALSE(Active(Id::GameUI));
    manager->GoBack(); // MainMenu went with the cleared stack: NONE is popped, Lobby stays
    EXPECT_FALSE(Active(Id::MainMenu));
    EXPECT_TRUE(Active(Id::Lobby));
    EXPECT_EQ(manager->ActiveScreen(), Id::Lobby);
}

TEST_F(ScreenManagerTest, LastScreenCannotBeClosedAway)
{
    Add(Id::Splash, Kind::FullScreen, false);
    manager->FindAllScreens();
    manager->GoBack(); // nothing displayed: nothing happens
    EXPECT_TRUE(changes.empty());
    manager->ShowUIScreen(Id::Splash);
    manager->GoBack();
    // No screen lies below to take over, so the active id stays at Splash although the displayed
    // count drops to 0; the id alone does not tell whether a screen is displayed.
    EXPECT_EQ(manager->ActiveScreen(), Id::Splash);
    EXPECT_EQ(manager->DisplayedCount(), 0u);
}

TEST_F(ScreenManagerTest, BackKeyReachesTheActiveScreen)
{
    Add(Id::Lobby, Kind::FullScreen, false);
    Add(Id::RateUs, Kind::Popup, false);
    manager->FindAllScreens();
    manager->ShowUIScreen(Id::Lobby);
    manager->ShowUIScreen(Id::RateUs);
    // True while the popup is active, and false again below once only Lobby is left.
    EXPECT_TRUE(manager->checkForSalePopup());
    app.GetInput().FeedBack();
    // The fed back key is handled during this step and has the same effect on RateUs as a direct
    // GoBack.
    app.Step();
    EXPECT_FALSE(Active(Id::RateUs));
    EXPECT_EQ(manager->ActiveScreen(), Id::Lobby);
    EXPECT_FALSE(manager->checkForSalePopup());
}

TEST_F(ScreenManagerTest, SecondScreenManagerDestroysItself)
{
    eng::Object& other = eng::Object::Create("Other");
    other.AddComponent<ScreenManager>();
    // The extra manager is gone after one step, and Instance still gives the fixture's one.
    app.Step();
    EXPECT_EQ(ScreenManager::Instance(), manager);
    EXPECT_EQ(eng::Object::FindObjectsOfType<ScreenManager>().size(), 1u);
}

TEST(ScreenIds, NamesAndNumbers)
{
    EXPECT_EQ(ScreenManager::ParseScreen("AdBanner"), Id::AdBanner);
    // Digits are read as the screen's number; a number outside the known ids, such as 33 below,
    // gives no value instead of an invalid id.
    EXPECT_EQ(ScreenManager::ParseScreen("13"), Id::Shop);
    EXPECT_EQ(ScreenManager::ParseScreen("33"), std::nullopt);
    EXPECT_EQ(ScreenManager::ScreenName(Id::WelcomeBonus), "WelcomeBonus");
}

} // namespace
