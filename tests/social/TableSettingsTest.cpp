/*
 * Checks the music switch of the in-game settings popup once per game type. Each pass launches the
 * whole game, opens the popup in that game's scene, clicks the switch and then reads the result in
 * three places: the stored preference, the On and Off marks, and the log that receives the
 * analytics events.
 */
#include "core/GameManager.h"
#include "core/PlayerPrefData.h"
#include "core/ScreenManager.h"
#include "net/SocketManager.h"
#include "support/DesktopServicesStand.h"
#include "support/HeadlessWorld.h"
#include "support/LaunchedGame.h"

#include "engine/core/Object.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The trailing slash lets a child's name be appended as it is, as in Panel + "Music".
constexpr const char* Panel = "SocialCanvas/TableSettingsPopup/Panel/";

// The table settings switch the stored settings the lobby's popup reads; only Six Dice and In Between
// tables report the switches to analytics.
TEST(TableSettings, SwitchesAreStoredAndOnlySixDiceAndInBetweenReportThem)
{
    struct Case {
        const char* scene;
        GameManager::GameType game;
        // Null means that this game must log no music event.
        const char* musicOffEvent;
    };
    for (const Case& c : {Case{"SixDice", GameManager::GameType::SixDice, "SixDice_settings_music_off"},
                          Case{"Inbetween", GameManager::GameType::Inbetween, "IB_settings_music_off"},
                          Case{"DicePoker", GameManager::GameType::DicePoker, nullptr}}) {
        SCOPED_TRACE(c.scene);
        HeadlessWorld world;
        DesktopServicesStand services;
        ASSERT_TRUE(LaunchGame(world, services));
        GameManager::Existing()->CurrentGameType(c.game);
        ASSERT_TRUE(world.LoadScene(c.scene));
        world.Step(2);
        ScreenManager::Instance()->ShowUIScreen(ScreenManager::UIScreens::Settings);
        world.Advance(0.5);
        eng::Object* music = world.Find(std::string(Panel) + "Music");
        ASSERT_NE(music, nullptr);
        EXPECT_TRUE(music->Find("On")->ActiveSelf());
        std::string error;
        ASSERT_TRUE(eng::UiSystem::For(world.App()).Click(*music, error)) << error;
        world.Step(2);
        services.Pump();
        // The fallback of 1 differs from the expected 0, so a click that stored nothing fails
        // here.
        EXPECT_EQ(PlayerPrefData::GetIntValue(PlayerPrefData::Music, 1), 0);
        EXPECT_TRUE(music->Find("Off")->ActiveSelf());
        EXPECT_FALSE(music->Find("On")->ActiveSelf());
        // Counting on the part the event names share also catches an event logged under another
        // game's prefix.
        EXPECT_EQ(world.LogCount("_settings_music_"), c.musicOffEvent != nullptr ? 1 : 0);
        if (c.musicOffEvent != nullptr) {
            EXPECT_TRUE(world.LogContains(std::string("event ") + c.musicOffEvent));
        }
        // The socket manager is shared by the whole process, so it is dropped before the next case
        // builds its own world.
        SocketManager::ResetInstance();
    }
}

} // namespace
