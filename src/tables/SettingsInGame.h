#pragma once

#include "core/PopupMenuBase.h"

#include "engine/core/Ref.h"

#include <string>

// The settings popup of a table: the sound, music and vibration switches, which the lobby's popup shares
// through the stored settings.
class SettingsInGame : public PopupMenuBase {
public:
    void OnFirstFrame() override;
    void OnShow() override;
    void OnClick(const std::string& name) override;

    void ShowButtonsState();

    bool isSfxOn = true;
    bool isMusicOn = true;
    bool isVibrationOn = true;
    eng::Ref<eng::Object> sfxButton;
    eng::Ref<eng::Object> musicButton;
    eng::Ref<eng::Object> vibrateButton;
};
