/*
 * Links the popup's three buttons to the stored switches. OnFirstFrame finds the buttons, OnClick
 * flips the matching switch and logs the change at some tables, and each path ends in
 * ShowButtonsState, which reads the switches again and redraws. The bool fields are therefore
 * copies for display, not the settings themselves.
 */
#include "tables/SettingsInGame.h"

#include "core/GameAnalytics.h"
#include "core/GameManager.h"
#include "social/SoundSwitches.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"

#include <optional>

ENG_REGISTER_COMPONENT(SettingsInGame);

namespace {

using Event = FirebaseManager::EventName;
using Switch = SoundSwitches::Switch;
using GameType = GameManager::GameType;

// The pair of analytics events for one switch, named by the state that a click leaves it in.
struct SwitchEvents {
    Event on;
    Event off;
};

// Only the Six Dice and In Between tables report their switches.
std::optional<SwitchEvents> EventsOf(Switch which)
{
    const GameManager* manager = GameManager::Existing();
    const GameType game = manager == nullptr ? GameType::None : manager->CurrentGameType();
    if (game == GameType::SixDice) {
        switch (which) {
        case Switch::Sound: return SwitchEvents{Event::SixDice_settings_sound_on, Event::SixDice_settings_sound_off};
        case Switch::Music: return SwitchEvents{Event::SixDice_settings_music_on, Event::SixDice_settings_music_off};
        case Switch::Vibration:
            return SwitchEvents{Event::SixDice_Settings_vibration_on, Event::SixDice_settings_vibration_off};
        }
    } else if (game == GameType::Inbetween) {
        switch (which) {
        case Switch::Sound: return SwitchEvents{Event::IB_settings_sound_on, Event::IB_settings_sound_off};
        case Switch::Music: return SwitchEvents{Event::IB_settings_music_on, Event::IB_settings_music_off};
        case Switch::Vibration: return SwitchEvents{Event::IB_Settings_vibration_on, Event::IB_settings_vibration_off};
        }
    }
    // Also reached without a game manager, whose game then counts as None: the switch still flips,
    // but nothing is logged.
    return std::nullopt;
}

} // namespace

void SettingsInGame::OnFirstFrame()
{
    eng::Object& self = GetObject();
    sfxButton = eng::Ref<eng::Object>(self.Find("Panel/SFX"));
    musicButton = eng::Ref<eng::Object>(self.Find("Panel/Music"));
    vibrateButton = eng::Ref<eng::Object>(self.Find("Panel/Vibration"));
    // The button handles are filled just above, so a refresh by an earlier OnShow would have had
    // no buttons to draw on.
    ShowButtonsState();
}

void SettingsInGame::OnShow()
{
    PopupMenuBase::OnShow();
    ShowButtonsState();
}

void SettingsInGame::ShowButtonsState()
{
    // Read from the store each time rather than kept from the last click, because the lobby's
    // popup changes the same switches.
    isSfxOn = SoundSwitches::IsOn(Switch::Sound);
    isMusicOn = SoundSwitches::IsOn(Switch::Music);
    isVibrationOn = SoundSwitches::IsOn(Switch::Vibration);
    SoundSwitches::ShowState(sfxButton.Get(), isSfxOn);
    SoundSwitches::ShowState(musicButton.Get(), isMusicOn);
    SoundSwitches::ShowState(vibrateButton.Get(), isVibrationOn);
}

void SettingsInGame::OnClick(const std::string& name)
{
    PopupMenuBase::OnClick(name);
    // Stays empty for a button that is not a switch; the base class has already had its turn with
    // the name.
    std::optional<Switch> which;
    if (name == "SFX") {
        which = Switch::Sound;
    } else if (name == "Music") {
        which = Switch::Music;
    } else if (name == "Vibration") {
        which = Switch::Vibration;
    }
    if (which) {
        const bool wasOn = SoundSwitches::Flip(*which);
        if (std::optional<SwitchEvents> events = EventsOf(*which)) {
            // Flip's result is taken as the state before the change, so a switch that was on
            // reports its off event.
            GameAnalytics::Log(wasOn ? events->off : events->on);
        }
    }
    ShowButtonsState();
}
