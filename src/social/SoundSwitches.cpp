/*
 * Maps each switch to its key in the player's stored settings, and reads, flips or displays it
 * from there.
 */
#include "social/SoundSwitches.h"

#include "core/AudioManager.h"
#include "core/GameManager.h"
#include "core/PlayerPrefData.h"

#include "engine/core/Object.h"

namespace {

std::string_view KeyOf(SoundSwitches::Switch which)
{
    switch (which) {
    case SoundSwitches::Switch::Sound: return PlayerPrefData::Sound;
    case SoundSwitches::Switch::Music: return PlayerPrefData::Music;
    case SoundSwitches::Switch::Vibration: return PlayerPrefData::Vibrate;
    }
    return PlayerPrefData::Sound;
}

} // namespace

bool SoundSwitches::IsOn(Switch which)
{
    return PlayerPrefData::GetIntValue(KeyOf(which), 1) != 0;
}

bool SoundSwitches::Flip(Switch which)
{
    const bool wasOn = IsOn(which);
    const bool on = !wasOn;
    AudioManager* sound = AudioManager::Existing();
    GameManager* game = GameManager::Existing();
    if (which == Switch::Sound && sound != nullptr) {
        sound->SetSfxOn(on);
    } else if (which == Switch::Music && sound != nullptr) {
        sound->SetBgmOn(on);
    } else if (which == Switch::Vibration && game != nullptr) {
        game->EnableVibration(on);
    } else {
        // Taken when the manager in charge does not exist: the new state is written straight to
        // the settings, so IsOn still reports it.
        PlayerPrefData::SetIntValue(KeyOf(which), on ? 1 : 0);
    }
    // A switch that was never stored reads as on, so its first Flip turns it off and returns true.
    // To draw the new state, pass ShowState the opposite of this result.
    return wasOn;
}

void SoundSwitches::ShowState(eng::Object* button, bool isOn)
{
    if (button == nullptr) {
        return;
    }
    if (eng::Object* onMark = button->Find("On")) {
        onMark->SetActive(isOn);
    }
    if (eng::Object* offMark = button->Find("Off")) {
        offMark->SetActive(!isOn);
    }
}
