#pragma once

#include "core/PopupMenuBase.h"

#include "engine/core/Ref.h"

#include <string>

// The lobby's settings popup: the sound, music and vibration switches, Facebook login or logout, the
// rating and issue-report popups, and ending the application.
class LobbySettings : public PopupMenuBase {
public:
    void OnCreate() override;
    void OnShow() override;
    void OnClick(const std::string& name) override;

    // Reads the stored switches again and shows them with their texts and the Facebook button's.
    void ShowButtonsState();

    static constexpr double ExitDelay = 2.0;

    bool isSfxOn = true;
    bool isMusicOn = true;
    bool isVibrationOn = true;
    eng::Ref<eng::Object> sfxButton;
    eng::Ref<eng::Object> musicButton;
    eng::Ref<eng::Object> vibrateButton;
    eng::Ref<eng::Object> facebook;
    eng::Ref<eng::Object> rateUs;
    eng::Ref<eng::Object> report;
};
