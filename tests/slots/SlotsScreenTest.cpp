// The slot screen of the real scene, opened offline from the lobby's Slots tile of the real launch and lobby
// scenes, and touched as a player would: presses and releases fed at the controls' screen positions, or
// clicks by object name, with game time driven by fixed steps.

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/LaunchWorld.h"
#include "core/PlayerPrefData.h"
#include "slots/SlotsGameController.h"
#include "slots/SlotsGameData.h"
#include "slots/SlotsGameView.h"
#include "slots/SlotsTestWorld.h"

#include "../engine/RenderTestSupport.h"
#include "support/TempDir.h"

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/services/DesktopAnalytics.h"
#include "engine/services/DesktopFacebook.h"
#include "engine/services/DesktopRewardedVideo.h"
#include "engine/services/DesktopShareSheet.h"
#include "engine/services/DesktopStore.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using State = SlotsGameController::State;

constexpr const char* Hud = "Canvas/SlotsGameView/HUD/";
constexpr const char* SpinButton = "Footer/Right/SpinButton";
constexpr const char* StopAutoSpin = "Footer/Right/StopAutoSpin";
constexpr const char* IncreaseBet = "Footer/Left/BetBG/IncreaseBet";
constexpr const char* DecreaseBet = "Footer/Left/BetBG/DecreaseBet";
constexpr const char* MaxBet = "Footer/Left/MaxBet";
constexpr const char* MinBet = "Footer/Left/MinBet";
// A grid whose nine lines score nothing.
const std::vector<std::string> LosingGrid = {"h2", "d4", "s6", "c8", "h10", "d3", "s5", "c7",
                                             "h9", "d11", "s12", "c13", "h1", "d6", "c11"};

HeadlessWorld::Options Options()
{
    HeadlessWorld::Options options = FreshLaunchOptions();
    options.fixedStep = 0.02;
    return options;
}

class SlotsScreen : public ::testing::Test {
protected:
    SlotsScreen()
        : platform(world.DataDir(), "1.0", "com.vantrel.casino"), platformScope(platform),
          services(std::make_unique<eng::DesktopAnalytics>(), std::make_unique<eng::DesktopStore>(),
                   std::make_unique<eng::DesktopRewardedVideo>(), std::make_unique<eng::DesktopFacebook>(),
                   std::make_unique<eng::DesktopShareSheet>()),
          servicesScope(services)
    {
        platform.reachability.SetForced(false);
    }
    ~SlotsScreen() override { SocketManager::ResetInstance(); }

    // The launch without network plays offline into the lobby; the Slots tile opens the machine. `chips`
    // stands for the lobby's developer balance panel.
    void OpenFromTheLobby(std::int64_t chips = 500000)
    {
        ASSERT_TRUE(world.LoadScene("GameLaunch"));
        ASSERT_TRUE(AdvanceUntil([&] { return world.Scenes().ActiveSceneName() == "Lobby"; }, 20));
        world.Advance(1);
        GameModelFactory::Instance().userDetails.Chips(chips);
        ASSERT_TRUE(Click("Canvas/Lobby/GameList/Content/WidgetThree/WidgetThree"));
        ASSERT_TRUE(AdvanceUntil([&] { return Controller() != nullptr; }, 10));
        // The loading panel stays 2 to 4 s over the machine.
        world.Advance(4);
        ASSERT_EQ(Controller()->GetGameState(), State::Enter);
    }

    void ReachTheLowBalanceDialog()
    {
        OpenFromTheLobby(100000);
        DealInOrder(*Controller(), LosingGrid);
        Press(SpinButton, 0.05);
        ASSERT_TRUE(SpinEnds());
        world.Advance(2.5);
        ASSERT_EQ(Controller()->userChips, 10000) << "the dealt grid scores no line";
        Press(SpinButton, 0.05);
        world.Advance(0.5);
        eng::UiSystem& ui = eng::UiSystem::For(world.App());
        ASSERT_TRUE(ui.AnyTextShows("Your balance is insufficient to continue"));
        EXPECT_TRUE(ui.AnyTextShows("Go To Lobby"));
        EXPECT_EQ(Spins(), 2) << "the refused tap is a spin that ends at once";
    }

    SlotsGameController* Controller() const
    {
        eng::Object* view = world.Find("Canvas/SlotsGameView");
        return view != nullptr ? view->GetComponent<SlotsGameController>() : nullptr;
    }
    SlotsGameView& View() const { return *world.Find("Canvas/SlotsGameView")->GetComponent<SlotsGameView>(); }

    bool AdvanceUntil(const std::function<bool()>& done, double gameSeconds)
    {
        const double end = world.App().GetClock().time + gameSeconds;
        while (!done()) {
            if (world.App().GetClock().time > end) {
                return false;
            }
            services.Pump();
            world.Step();
        }
        return true;
    }
    bool SpinEnds(double gameSeconds = 60)
    {
        return AdvanceUntil([&] { return Controller()->GetGameState() == State::EndSpin; }, gameSeconds);
    }

    // A click by name, as the automation's `click` does it.
    bool Click(const std::string& path)
    {
        eng::Object* object = world.Find(path);
        std::string error;
        const bool clicked = object != nullptr && eng::UiSystem::For(world.App()).Click(*object, error);
        world.Step();
        return clicked;
    }
    bool ClickHud(const std::string& path) { return Click(Hud + path); }
    // A click on the button that shows `label`, as the automation's `clicktext` does it.
    bool ClickLabel(const std::string& label)
    {
        eng::UiSystem& ui = eng::UiSystem::For(world.App());
        eng::Object* button = ui.FindButtonByLabel(label);
        std::string error;
        const bool clicked = button != nullptr && ui.Click(*button, error);
        world.Step();
        return clicked;
    }

    // A finger on the control's screen position for `seconds` of game time, then lifted.
    void Press(const std::string& path, double seconds)
    {
        eng::Object* object = world.Find(Hud + path);
        ASSERT_NE(object, nullptr) << path;
        const eng::Vec2 at = object->Rect().screenRect.Center();
        world.App().GetInput().FeedPointerDown(at);
        world.Step();
        world.Advance(seconds);
        world.App().GetInput().FeedPointerUp(at);
        world.Step();
    }

    bool Shown(const std::string& path) const
    {
        eng::Object* object = world.Find(path);
        return object != nullptr && object->ActiveInHierarchy();
    }
    bool Usable(const std::string& path) const
    {
        eng::Object* object = world.Find(Hud + path);
        eng::Button* button = object != nullptr ? object->GetComponent<eng::Button>() : nullptr;
        return button != nullptr && button->IsUsable() && object->ActiveInHierarchy();
    }
    std::string Label(const std::string& path) const
    {
        eng::Object* object = world.Find(Hud + path);
        eng::Text* text = object != nullptr ? object->GetComponent<eng::Text>() : nullptr;
        return text != nullptr ? text->GetText() : "<none>";
    }
    int Spins() const { return world.LogCount("--> StartSpin"); }

    HeadlessWorld world{Options()};
    eng::Platform platform;
    eng::Platform::Scope platformScope;
    // The desktop stand-ins: the analytics events show in the log.
    eng::Services services;
    eng::Services::Scope servicesScope;
};

// Offline every league row holds one stake (10,000 a line, nine lines shown): the four stake buttons rest,
// and a finger on them changes nothing.
TEST_F(SlotsScreen, OfflineTheStakeButtonsRestOnTheOneStake)
{
    OpenFromTheLobby();
    for (const char* button : {IncreaseBet, MaxBet, DecreaseBet, MinBet}) {
        EXPECT_FALSE(Usable(button)) << button;
        Press(button, 0.05);
    }
    EXPECT_EQ(Label("Footer/Left/BetBG/BetAmount"), "90K");
    EXPECT_EQ(Controller()->betAmount, 10000);
    EXPECT_EQ(world.LogCount("Analytics sandbox: event Slots_bet_"), 0);
    EXPECT_EQ(world.LogCount("Analytics sandbox: event Slots_maxbet_tap"), 0);
}

// While the reels turn and the lines show, neither the spin nor a stake button answers a finger; the
// buttons come back when the spin ends, and the next tap spins again.
TEST_F(SlotsScreen, ButtonsRestDuringASpinAndComeBackAfterIt)
{
    OpenFromTheLobby();
    Press(SpinButton, 0.05);
    ASSERT_EQ(Spins(), 1);
    world.Advance(0.6);
    EXPECT_EQ(Label("ChipsBG/Chips"), "410K");
    for (double moment : {0.3, 4.0}) {
        world.Advance(moment);
        EXPECT_FALSE(Usable(SpinButton)) << moment;
        Press(SpinButton, 0.05);
    }
    EXPECT_EQ(Spins(), 1);
    ASSERT_TRUE(SpinEnds());
    world.Advance(0.5);
    EXPECT_TRUE(Usable(SpinButton));
    Press(SpinButton, 0.05);
    EXPECT_EQ(Spins(), 2);
}

// A tap shorter than the hold spins once; a hold of 0.2 s and the 0.6 s glow turns auto-spin on, which
// spins at once (the release no second time), hides the spin button for the stop button and its count;
// the stop button ends the run after the spin that is turning.
TEST_F(SlotsScreen, HoldTurnsAutoSpinOnAndTheStopButtonEndsIt)
{
    OpenFromTheLobby();
    Press(SpinButton, 0.1);
    EXPECT_EQ(Spins(), 1);
    EXPECT_FALSE(View().isAutoSpin);
    ASSERT_TRUE(SpinEnds());
    world.Advance(0.5);

    Press(SpinButton, 1.0);
    EXPECT_TRUE(View().isAutoSpin);
    EXPECT_EQ(Spins(), 2) << "the hold's spin, and no click on its release";
    EXPECT_EQ(world.LogCount("Analytics sandbox: event Slots_autospin_hold"), 1);
    EXPECT_FALSE(Shown(std::string(Hud) + SpinButton));
    ASSERT_TRUE(Shown(std::string(Hud) + StopAutoSpin));
    EXPECT_EQ(Label(std::string(StopAutoSpin) + "/AutoSpinCount"), "1/5");

    ASSERT_TRUE(SpinEnds());
    ASSERT_TRUE(AdvanceUntil([&] { return Spins() == 3; }, 5)) << "the run goes on by itself";
    EXPECT_EQ(Label(std::string(StopAutoSpin) + "/AutoSpinCount"), "2/5");
    Press(StopAutoSpin, 0.05);
    EXPECT_FALSE(View().isAutoSpin);
    EXPECT_TRUE(Shown(std::string(Hud) + SpinButton));
    EXPECT_FALSE(Shown(std::string(Hud) + StopAutoSpin));
    EXPECT_FALSE(Usable(SpinButton)) << "the running spin keeps the button resting";
    ASSERT_TRUE(SpinEnds());
    world.Advance(4);
    EXPECT_EQ(Spins(), 3);
    EXPECT_TRUE(Usable(SpinButton));
}

// A dealt win of 550,000 at 90,000 a spin with three scatters: the lines, the mega-win banner with the
// counted win, then the free-spin banner alone (neither the mega-win banner nor the count left under it),
// the uncharged free spin 3.5 + 2 s later, and no banner left once it has ended.
TEST_F(SlotsScreen, ABigWinWithAFreeSpinShowsOneBannerAtATime)
{
    OpenFromTheLobby();
    DealInOrder(*Controller(), {"h5", "d5", "s5", "c5", "h9", "h2", "d7", "s11", "c4", "h13", "sc", "sc", "c8", "sc", "d13",
                                "h2", "d9", "h4", "d6", "s8", "c10", "h12", "d1", "s3", "c5", "h7", "d11", "s13", "c2", "h6"});
    const std::string banners = "WinEffectsCamera/";
    Press(SpinButton, 0.05);
    world.Advance(0.6);
    ASSERT_TRUE(world.LogContains("@MegaWin")) << "the dealt grid pays a mega win";
    ASSERT_TRUE(AdvanceUntil([&] { return Shown(banners + "MegaWin"); }, 40));
    EXPECT_TRUE(Shown(banners + "TagHolder"));
    ASSERT_TRUE(AdvanceUntil([&] { return Controller()->GetGameState() == State::PostResult; }, 10));
    world.Step();
    EXPECT_TRUE(Shown(banners + "FreeSpins"));
    EXPECT_FALSE(Shown(banners + "MegaWin"));
    EXPECT_FALSE(Shown(banners + "TagHolder"));
    EXPECT_EQ(Label("Footer/Right/WinBG/WinAmount"), "550K");

    ASSERT_TRUE(AdvanceUntil([&] { return Spins() == 2; }, 6.5)) << "the free spin follows by itself";
    EXPECT_EQ(Controller()->userChips, 960000) << "and is not charged";
    ASSERT_TRUE(SpinEnds());
    world.Advance(0.5);
    for (const char* banner : {"FreeSpins", "BigWin", "HugeWin", "MegaWin", "TagHolder"}) {
        EXPECT_FALSE(Shown(banners + banner)) << banner;
    }
}

// With 100,000 chips a losing spin of 90,000 leaves too little for the next: its tap brings the slot
// scene's low-balance dialog. "RELOAD CHIPS" restores 500,000 and the machine spins again; "Go To Lobby"
// leaves with the 10,000 kept.
TEST_F(SlotsScreen, TheLowBalanceDialogReloadsTheChipsAndTheMachineSpinsAgain)
{
    ReachTheLowBalanceDialog();
    ASSERT_TRUE(ClickLabel("RELOAD CHIPS"));
    world.Advance(1);
    EXPECT_EQ(Controller()->userChips, 500000);
    EXPECT_EQ(Label("ChipsBG/Chips"), "500K");
    ASSERT_TRUE(Usable(SpinButton));
    Press(SpinButton, 0.05);
    EXPECT_EQ(Spins(), 3);
    EXPECT_EQ(Controller()->userChips, 410000);
}

TEST_F(SlotsScreen, TheLowBalanceDialogGoesToTheLobbyWithWhatIsLeft)
{
    ReachTheLowBalanceDialog();
    ASSERT_TRUE(ClickLabel("Go To Lobby"));
    ASSERT_TRUE(AdvanceUntil([&] { return world.Scenes().ActiveSceneName() == "Lobby"; }, 10));
    EXPECT_EQ(GameModelFactory::Instance().userDetails.Chips(), 10000);
    EXPECT_EQ(PlayerPrefData::GetInt64Value(PlayerPrefData::chips, -1), 10000);
}

// The dialog is the only way on: the back key leaves it in place and offers no leave dialog over it.
TEST_F(SlotsScreen, TheBackKeyLeavesTheLowBalanceDialogInPlace)
{
    ReachTheLowBalanceDialog();
    eng::UiSystem& ui = eng::UiSystem::For(world.App());
    for (int press = 0; press < 2; ++press) {
        world.App().GetInput().FeedBack();
        world.Advance(1);
        EXPECT_TRUE(ui.AnyTextShows("Your balance is insufficient to continue")) << "press " << press;
        EXPECT_FALSE(ui.AnyTextShows("Do you want to leave the game?")) << "press " << press;
    }
    ASSERT_TRUE(ClickLabel("RELOAD CHIPS"));
    world.Advance(1);
    EXPECT_EQ(Controller()->userChips, 500000);
}

// The settings entry opens the table settings popup, the paytable entry the paytable; offline the chips
// entry reloads a balance below 500,000 and leaves a higher one alone.
TEST_F(SlotsScreen, SettingsPaytableAndChipsEntries)
{
    OpenFromTheLobby();
    ASSERT_TRUE(ClickHud("Setting"));
    world.Advance(0.5);
    EXPECT_TRUE(Shown("SocialCanvas/TableSettingsPopup"));
    ASSERT_TRUE(Click("SocialCanvas/TableSettingsPopup/Panel/SFX"));
    EXPECT_EQ(PlayerPrefData::GetIntValue(PlayerPrefData::Sound, 1), 0);
    ASSERT_TRUE(Click("SocialCanvas/TableSettingsPopup/Panel/Close"));
    world.Advance(0.5);
    EXPECT_FALSE(Shown("SocialCanvas/TableSettingsPopup"));

    ASSERT_TRUE(ClickHud("Info"));
    world.Advance(0.5);
    EXPECT_TRUE(Shown("PopupCanvas/SlotsGameInfo"));
    ASSERT_TRUE(Click("PopupCanvas/SlotsGameInfo/PopupBG/Close"));
    world.Advance(0.5);
    EXPECT_FALSE(Shown("PopupCanvas/SlotsGameInfo"));
    EXPECT_EQ(world.LogCount("Analytics sandbox: event Slots_settings_icon"), 1);
    EXPECT_EQ(world.LogCount("Analytics sandbox: event Slots_i_button"), 1);

    ASSERT_TRUE(ClickHud("ChipsBG"));
    world.Advance(1);
    EXPECT_EQ(Controller()->userChips, 500000) << "nothing to reload at 500,000";
    DealInOrder(*Controller(), LosingGrid);
    Press(SpinButton, 0.05);
    ASSERT_TRUE(SpinEnds());
    world.Advance(1);
    ASSERT_EQ(Label("ChipsBG/Chips"), "410K");
    ASSERT_TRUE(ClickHud("ChipsBG"));
    world.Advance(1);
    EXPECT_EQ(Controller()->userChips, 500000);
    EXPECT_EQ(Label("ChipsBG/Chips"), "500K");
    EXPECT_FALSE(Shown("StoreCanvas/ShopPopup")) << "offline there is no shop";
}

// Offline the paytable is the machine's own: each hand's line says what that hand pays a line, and the
// hand that pays nothing says so.
TEST_F(SlotsScreen, TheOfflinePaytableSaysWhatEachHandPays)
{
    OpenFromTheLobby();
    ASSERT_TRUE(ClickHud("Info"));
    world.Advance(0.5);
    using Suit = SlotsGameData::Suit;
    const std::pair<const char*, Suit> hands[] = {
        {"OnePair", Suit::OnePair},         {"TwoPair", Suit::TwoPair},     {"ThreeOfAKind", Suit::ThreeOfAKind},
        {"FourOfAKind", Suit::FourOfAKind}, {"FiveOfAKind", Suit::FiveOfAKind}, {"FullHouse", Suit::FullHouse},
        {"Straight", Suit::Straight},       {"Flush", Suit::Flush},         {"StraightFlush", Suit::StraightFlush},
        {"RoyalFlush", Suit::RoyalFlush}};
    for (const auto& [name, suit] : hands) {
        const std::int64_t pays = SlotsGameData::Multiplier(suit);
        const std::string path = std::string("PopupCanvas/SlotsGameInfo/PopupBG/Content/Horizontal Scroll Snap/Content/"
                                             "Payout/Layout/") + name + "/Chips/Text";
        const eng::Object* line = world.Find(path);
        ASSERT_NE(line, nullptr) << path;
        EXPECT_EQ(line->GetComponent<eng::Text>()->GetText(), pays == 0 ? "NO WIN" : "X  " + std::to_string(pays))
            << name;
    }
}

// Back asks before leaving: "Cancel" stays at the machine, "Leave" goes to the lobby with the balance the
// machine showed, stored for the next start.
TEST_F(SlotsScreen, BackAsksAndLeaveReturnsToTheLobbyWithTheBalance)
{
    OpenFromTheLobby();
    Press(SpinButton, 0.05);
    ASSERT_TRUE(SpinEnds());
    world.Advance(1);
    const std::int64_t balance = Controller()->userChips;

    ASSERT_TRUE(ClickHud("Back"));
    world.Advance(0.5);
    ASSERT_TRUE(eng::UiSystem::For(world.App()).AnyTextShows("Do you want to leave the game?"));
    ASSERT_TRUE(eng::UiSystem::For(world.App()).AnyTextShows("Cancel"));
    ASSERT_TRUE(ClickLabel("Cancel"));
    world.Advance(1);
    EXPECT_EQ(world.LogCount("Analytics sandbox: event Slots_leavegame_popup_cancel"), 1);
    EXPECT_FALSE(eng::UiSystem::For(world.App()).AnyTextShows("Do you want to leave the game?"));
    EXPECT_NE(Controller(), nullptr);

    ASSERT_TRUE(ClickHud("Back"));
    world.Advance(0.5);
    ASSERT_TRUE(ClickLabel("Leave"));
    ASSERT_TRUE(AdvanceUntil([&] { return world.Scenes().ActiveSceneName() == "Lobby"; }, 10));
    EXPECT_EQ(GameModelFactory::Instance().userDetails.Chips(), balance);
    EXPECT_EQ(PlayerPrefData::GetInt64Value(PlayerPrefData::chips, -1), balance);
}

// Drawn frame after frame as a window is, through a spin: every frame
// drawn in part (the reels turning over the tinted felt, copied in its tint where it is drawn again) holds
// what the same frame drawn whole draws.
TEST_F(SlotsScreen, ASpinDrawnInPartIsTheWholePicture)
{
    OpenFromTheLobby();
    TempDir folder;
    std::string error;
    auto made = eng::SdlRenderBackend::CreateOffscreen({1280, 720}, error);
    ASSERT_TRUE(made) << error;
    RedrawWatch watch(*made, folder.Path(), 10, 24);
    world.App().SetRenderBackend(std::move(made));
    world.Step();
    Press(SpinButton, 0.05);
    int frame = 0;
    ASSERT_TRUE(AdvanceUntil(
        [&] {
            watch.AfterFrame("frame " + std::to_string(frame++));
            return Controller()->GetGameState() == State::EndSpin;
        },
        60));
    EXPECT_GT(watch.partial, 240) << "too few frames were drawn in part";
}

} // namespace
