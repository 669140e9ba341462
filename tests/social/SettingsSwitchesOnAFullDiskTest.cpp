#include "core/PlayerPrefData.h"
#include "core/ScreenManager.h"
#include "net/SocketManager.h"
#include "support/DesktopServicesStand.h"
#include "support/FileSizeLimit.h"
#include "support/HeadlessWorld.h"
#include "support/LaunchedGame.h"

#include "engine/core/Object.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// With the disk full during play, every tap on the lobby's Sound and Music switches turns them and the
// popup shows what was tapped; the refusal is one warning in the log, however many taps; and the last
// taps reach the file once there is room again.
TEST(SettingsSwitchesOnAFullDisk, EveryTapTurnsTheSwitchAndOneWarningIsLogged)
{
    HeadlessWorld world;
    DesktopServicesStand services;
    ASSERT_TRUE(LaunchGame(world, services));
    ASSERT_TRUE(world.LoadScene("Lobby"));
    world.Advance(0.5);
    ScreenManager::Instance()->ShowUIScreen(ScreenManager::UIScreens::Settings);
    world.Advance(0.5);
    const std::string popup = "Canvas/Popups/SettingsPopup/BG/";
    eng::Object* sound = world.Find(popup + "Sound");
    eng::Object* music = world.Find(popup + "Music");
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(music, nullptr);
    ASSERT_EQ(sound->Find("Text")->GetComponent<eng::Text>()->GetText(), "SOUND ON");
    world.ClearLog();
    {
        FileSizeLimit full(1);
        ASSERT_TRUE(full.Active());
        for (int tap = 1; tap <= 30; ++tap) {
            SCOPED_TRACE("tap " + std::to_string(tap));
            const bool on = tap % 2 == 0;
            for (eng::Object* button : {sound, music}) {
                std::string error;
                ASSERT_TRUE(eng::UiSystem::For(world.App()).Click(*button, error)) << error;
            }
            world.Step(2);
            EXPECT_EQ(sound->Find("Text")->GetComponent<eng::Text>()->GetText(), on ? "SOUND ON" : "SOUND OFF");
            EXPECT_EQ(music->Find("Text")->GetComponent<eng::Text>()->GetText(), on ? "MUSIC ON" : "MUSIC OFF");
            EXPECT_EQ(sound->Find("On")->ActiveSelf(), on);
            EXPECT_EQ(PlayerPrefData::GetIntValue(PlayerPrefData::Sound, -1), on ? 1 : 0);
        }
    }
    EXPECT_EQ(world.LogCount("Prefs: cannot save settings"), 1);
    EXPECT_EQ(world.LogCount("failed"), 0);

    std::string error;
    ASSERT_TRUE(eng::UiSystem::For(world.App()).Click(*sound, error)) << error;
    world.Step(2);
    EXPECT_FALSE(world.GetPrefs().HasUnsavedChanges());
    eng::Prefs file(world.GetPrefs().File());
    EXPECT_EQ(file.GetInt(PlayerPrefData::Sound, -1), 0);
    EXPECT_EQ(file.GetInt(PlayerPrefData::Music, -1), 1);
    SocketManager::ResetInstance();
}

} // namespace
