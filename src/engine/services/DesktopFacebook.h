#pragma once

#include "engine/services/CompletionQueue.h"
#include "engine/services/FacebookService.h"
#include "engine/services/ServiceOutcome.h"
#include "engine/services/SettingLookup.h"

#include <optional>
#include <string>
#include <vector>

namespace eng {

// The desktop stand-in for the Facebook SDK: no account is contacted. A login ends as
// "facebook.result=success|fail|cancel" says (default cancel, so that no sandbox identity reaches a real
// server unless asked for); a successful one holds a sandbox token for the configured test user, and the
// Graph profile request answers with that user's canned fields. The login dialog covers the game for one
// frame. Settings: "facebook.init=success|fail", "facebook.result", "facebook.graph=success|fail",
// "facebook.user_id", "facebook.first_name", "facebook.last_name", "facebook.email",
// "facebook.permissions" (comma-separated grants; a request gets the requested ones that are listed).
class DesktopFacebook : public FacebookService {
public:
    struct Profile {
        std::string userId = "100000000000001";
        std::string firstName = "Sandbox";
        std::string lastName = "Player";
        std::string email = "sandbox.player@example.com";
        std::vector<std::string> grantable = {"public_profile", "email"};
    };

    // Returns an empty text, or the problems with the settings (those settings keep their defaults).
    std::string Configure(const SettingLookup& setting);
    void SetInitOutcome(ServiceOutcome outcome) { initOutcome = outcome; }
    void SetLoginOutcome(ServiceOutcome outcome) { loginOutcome = outcome; }
    void SetGraphOutcome(ServiceOutcome outcome) { graphOutcome = outcome; }
    void SetProfile(Profile sandboxProfile) { profile = std::move(sandboxProfile); }

    void Initialize(InitCallback onInitComplete, HideCallback onHideGame) override;
    bool IsInitialized() const override { return initialized; }
    void ActivateApp() override;
    bool IsLoggedIn() const override { return token.has_value(); }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback onResult) override;
    void LogOut() override;
    std::optional<AccessToken> CurrentAccessToken() const override { return token; }
    void GraphRequest(std::string_view path, GraphCallback onResult) override;
    void SendAppRequest(const AppRequest& request, AppRequestCallback onResult) override;
    void ShareLink(std::string_view link, std::string_view title, std::string_view description,
                   std::string_view picture) override;
    void Pump() override;

    static constexpr const char* ProfilePath = "me?fields=first_name,last_name,email";

private:
    void Cover(bool covered);

    CompletionQueue answers;
    ServiceOutcome initOutcome = ServiceOutcome::Success;
    ServiceOutcome loginOutcome = ServiceOutcome::Cancel;
    ServiceOutcome graphOutcome = ServiceOutcome::Success;
    Profile profile;
    bool initialized = false;
    int tokenCount = 0;
    HideCallback hideGame;
    std::optional<AccessToken> token;
};

} // namespace eng
