/*
 * Fills the service bundle with five desktop implementations, the concrete types that the header's
 * accessors rely on when they cast.
 */
#include "support/DesktopServicesStand.h"

#include "engine/services/DesktopAnalytics.h"

#include <memory>

DesktopServicesStand::DesktopServicesStand()
    : services(std::make_unique<eng::DesktopAnalytics>(), std::make_unique<eng::DesktopStore>(),
               std::make_unique<eng::DesktopRewardedVideo>(), std::make_unique<eng::DesktopFacebook>(),
               std::make_unique<eng::DesktopShareSheet>())
{
}
