#pragma once

#include <string_view>

namespace eng {
class Object;
}

// The three stored switches of the settings popups (sound effects, music, vibration): read from the
// stored settings every time (any value but 0 is on, absent is on), switched through the sound manager
// and the game manager so that the change takes effect at once and is stored.
class SoundSwitches {
public:
    enum class Switch { Sound, Music, Vibration };

    SoundSwitches() = delete;

    static bool IsOn(Switch which);
    // Switches to the opposite of the stored state; returns the state it had before.
    static bool Flip(Switch which);
    // Under the button shows the child "On" when on and "Off" when off.
    static void ShowState(eng::Object* button, bool isOn);
};
