/*
 * Turns requests into log lines and, where an answer is due, into a completion that Pump runs
 * later. The dependency check sets the ready flag, which gates events, the user id, the push token
 * and messages. Token delivery is tried after the check and after SubscribePush, so these two may
 * come in either order.
 */
#include "engine/services/DesktopAnalytics.h"

#include "engine/core/Log.h"
#include "engine/core/SecretMask.h"
#include "engine/services/ServiceOutcome.h"

namespace eng {

std::string DesktopAnalytics::Configure(const SettingLookup& setting)
{
    std::string problem;
    std::string readyText = setting("analytics.ready", "on");
    if (std::optional<bool> value = ParseOnOff(readyText)) {
        dependenciesAvailable = *value;
    } else {
        problem = BadSettingMessage("analytics.ready", readyText, "on or off");
    }
    pushToken = setting("push.token", pushToken);
    return problem;
}

void DesktopAnalytics::CheckAndFixDependencies(DependencyCallback onResult)
{
    Log::Info("Analytics sandbox: dependency check started");
    // The status is worked out when the completion runs, so a SetReady call made before the next
    // Pump still counts.
    answers.Post([this, onResult = std::move(onResult)] {
        DependencyStatus status =
            dependenciesAvailable ? DependencyStatus::Available : DependencyStatus::UnavailableDisabled;
        ready = status == DependencyStatus::Available;
        Log::Info("Analytics sandbox: dependency check answered " + std::string(StatusName(status)));
        if (onResult) {
            onResult(status);
        }
        // Posted rather than called, so it runs one Pump after onResult; a handler subscribed
        // inside onResult is in place by then.
        answers.Post([this] { OfferToken(); });
    });
}

void DesktopAnalytics::LogEvent(std::string_view name)
{
    Record({std::string(name), {}, std::nullopt});
}

void DesktopAnalytics::LogEvent(std::string_view name, std::string_view parameterName, int parameterValue)
{
    Record({std::string(name), std::string(parameterName), parameterValue});
}

void DesktopAnalytics::Record(Event event)
{
    if (!ready) {
        Log::Info("Analytics sandbox: dropped event " + event.name + " (service not ready)");
        return;
    }
    std::string line = "Analytics sandbox: event " + event.name;
    // An event "level_up" with parameter "level" and value 3 logs "event level_up level=3";
    // without a value the name stands alone.
    if (event.parameterValue) {
        line += " " + event.parameterName + "=" + std::to_string(*event.parameterValue);
    }
    Log::Info(line);
    events.push_back(std::move(event));
}

void DesktopAnalytics::SetUserId(std::string_view id)
{
    if (!ready) {
        Log::Info("Analytics sandbox: user id not set (service not ready)");
        return;
    }
    userId = id;
    // The user id is the guest's user code: logged masked.
    Log::Info("Analytics sandbox: user id " + MaskSecret(userId));
}

void DesktopAnalytics::SubscribePush(TokenCallback onToken, MessageCallback onMessage)
{
    tokenHandler = std::move(onToken);
    messageHandler = std::move(onMessage);
    // A new handler gets the token even if the previous one already had it.
    tokenOffered = false;
    answers.Post([this] { OfferToken(); });
}

void DesktopAnalytics::RequestNotificationPermission()
{
    permissionRequested = true;
    Log::Info("Analytics sandbox: notification permission requested (granted)");
}

// A real service hands out a registration token only once it is running and a handler listens for it.
void DesktopAnalytics::OfferToken()
{
    // One subscription can lead here twice, from the check and from SubscribePush; tokenOffered
    // lets one delivery through.
    if (!ready || tokenOffered || !tokenHandler) {
        return;
    }
    tokenOffered = true;
    Log::Info("Analytics sandbox: push token delivered");
    tokenHandler(pushToken);
}

void DesktopAnalytics::DeliverMessage(PushMessage message)
{
    answers.Post([this, message = std::move(message)] {
        // Tested at delivery: a message that finds no handler or no ready service is dropped, not
        // kept for later.
        if (ready && messageHandler) {
            messageHandler(message);
        }
    });
}

void DesktopAnalytics::Pump()
{
    answers.Pump();
}

} // namespace eng
