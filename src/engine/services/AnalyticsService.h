#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// The analytics and push-notification service: a dependency check that must report Available before
// events count, named events with an optional integer parameter, the user id, the notification
// permission, and push token and message notifications. Every callback runs on the main thread inside
// Pump.
class AnalyticsService {
public:
    enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailableOther };

    struct Notification {
        std::string title;
        std::string body;
        std::optional<std::string> androidChannelId;
    };

    struct PushMessage {
        std::string from;
        std::optional<Notification> notification;
    };

    using DependencyCallback = std::function<void(DependencyStatus)>;
    using TokenCallback = std::function<void(const std::string& token)>;
    using MessageCallback = std::function<void(const PushMessage&)>;

    virtual ~AnalyticsService() = default;

    // Answers once, on a later Pump.
    virtual void CheckAndFixDependencies(DependencyCallback onResult) = 0;
    virtual bool IsReady() const = 0;
    virtual void LogEvent(std::string_view name) = 0;
    virtual void LogEvent(std::string_view name, std::string_view parameterName, int parameterValue) = 0;
    virtual void SetUserId(std::string_view userId) = 0;
    // Replaces the push handlers; the token arrives on a later Pump once the service is ready.
    virtual void SubscribePush(TokenCallback onToken, MessageCallback onMessage) = 0;
    virtual void RequestNotificationPermission() = 0;
    // Delivers waiting answers; the main loop calls it once a frame.
    virtual void Pump() = 0;

    static std::string_view StatusName(DependencyStatus status)
    {
        switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
        }
        return "UnavailableOther";
    }
};

} // namespace eng
