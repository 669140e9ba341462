#pragma once

#include "core/UIScreen.h"

#include "engine/core/Ref.h"

#include <string>

// The login choice shown when automatic sign-in is off: guest or Facebook sign-in while online, offline
// play while offline.
class LoginUI : public UIScreen {
public:
    void ReadProperties(eng::Properties& properties) override;
    // Shows the choices of the current mode only.
    void OnShow() override;
    // "Guest", "Facebook" and "Offline"; no click sound of its own.
    void OnClick(const std::string& name) override;

    eng::Ref<eng::Object> onlineObject;
    eng::Ref<eng::Object> offlineObject;
};
