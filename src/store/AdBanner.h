#pragma once

#include "core/PopupMenuBase.h"

#include <string>

class LobbyModel;

// The in-house banner popup: the banner of the in-house advertisement on show; a tap on it opens the
// advertisement's link, when that is a web address.
class AdBanner : public PopupMenuBase {
public:
    void OnShow() override;
    void OnClick(const std::string& name) override;

    // Only http and https links are opened: the address comes from the server.
    static bool IsOpenableLink(const std::string& url);
};
