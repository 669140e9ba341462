#pragma once

#include "engine/services/DesktopFacebook.h"
#include "engine/services/DesktopRewardedVideo.h"
#include "engine/services/DesktopShareSheet.h"
#include "engine/services/DesktopStore.h"
#include "engine/services/Services.h"

// Every platform service as its desktop stand-in, installed as the current bundle for as long as this object
// lives (the previous bundle is back after). Pump delivers the services' answers, as the application does
// once a frame.
class DesktopServicesStand {
public:
    DesktopServicesStand();
    DesktopServicesStand(const DesktopServicesStand&) = delete;
    DesktopServicesStand& operator=(const DesktopServicesStand&) = delete;

    void Pump() { services.Pump(); }
    eng::Services& Bundle() { return services; }
    eng::DesktopStore& Store() { return static_cast<eng::DesktopStore&>(services.Store()); }
    eng::DesktopRewardedVideo& Video() { return static_cast<eng::DesktopRewardedVideo&>(services.RewardedVideo()); }
    eng::DesktopFacebook& Facebook() { return static_cast<eng::DesktopFacebook&>(services.Facebook()); }
    eng::DesktopShareSheet& Share() { return static_cast<eng::DesktopShareSheet&>(services.Share()); }

private:
    eng::Services services;
    eng::Services::Scope scope{services};
};
