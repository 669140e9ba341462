#pragma once

#include "engine/services/AnalyticsService.h"
#include "engine/services/CompletionQueue.h"
#include "engine/services/SettingLookup.h"

#include <optional>
#include <string>
#include <vector>

namespace eng {

// The desktop stand-in for the analytics and push service: it sends nothing anywhere, writes every event
// it accepts to the log and keeps it for inspection, and drops events until its dependency check has
// answered Available. Settings: "analytics.ready=on|off" (off: the check answers UnavailableDisabled),
// "push.token" (the token handed to the push handler; never logged).
class DesktopAnalytics : public AnalyticsService {
public:
    struct Event {
        std::string name;
        std::string parameterName;
        std::optional<int> parameterValue;
    };

    // Returns an empty text, or the one problem with a setting (the setting keeps its default).
    std::string Configure(const SettingLookup& setting);
    void SetReady(bool willBeReady) { dependenciesAvailable = willBeReady; }
    void SetPushToken(std::string token) { pushToken = std::move(token); }

    void CheckAndFixDependencies(DependencyCallback onResult) override;
    bool IsReady() const override { return ready; }
    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, std::string_view parameterName, int parameterValue) override;
    void SetUserId(std::string_view userId) override;
    void SubscribePush(TokenCallback onToken, MessageCallback onMessage) override;
    void RequestNotificationPermission() override;
    void Pump() override;

    // Hands a push message to the subscribed handler on the next Pump, as a notification arriving would.
    void DeliverMessage(PushMessage message);

    const std::vector<Event>& Events() const { return events; }
    const std::string& UserId() const { return userId; }
    bool PermissionRequested() const { return permissionRequested; }

private:
    void Record(Event event);
    void OfferToken();

    CompletionQueue answers;
    bool dependenciesAvailable = true;
    bool ready = false;
    bool permissionRequested = false;
    bool tokenOffered = false;
    std::string pushToken = "desktop-sandbox-push-token";
    std::string userId;
    TokenCallback tokenHandler;
    MessageCallback messageHandler;
    std::vector<Event> events;
};

} // namespace eng
