/*
 * Drives the desktop analytics service through its start-up and checks what it records, logs and
 * hands to callbacks. Settings come from an in-memory map, and answers, push tokens and messages
 * arrive only when Pump is called, so each test decides how many frames have passed. The
 * dependency answer comes first, and the push subscription is made inside its callback, which is
 * why a token needs a later Pump.
 */
#include "engine/core/Log.h"
#include "engine/services/DesktopAnalytics.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using eng::AnalyticsService;
using eng::DesktopAnalytics;
using Status = AnalyticsService::DependencyStatus;
using SettingMap = std::map<std::string, std::string>;

eng::SettingLookup Settings(std::map<std::string, std::string> values)
{
    // The map is captured by value, so the lookup stays valid after this function returns. A
    // missing key gives the caller's fallback.
    return [values](std::string_view key, std::string_view fallback) {
        auto it = values.find(std::string(key));
        return it != values.end() ? it->second : std::string(fallback);
    };
}

// Starts the service the way the analytics manager does: the dependency check, then on Available the
// push subscription and the permission request.
struct StartedService {
    DesktopAnalytics service;
    // Empty until the dependency answer arrives, so no answer yet can be told from a negative one.
    std::optional<Status> status;
    std::vector<std::string> tokens;
    std::vector<std::string> messagesFrom;

    explicit StartedService(std::map<std::string, std::string> settings)
    {
        // An empty string means the settings were accepted; otherwise Configure returns a message.
        EXPECT_EQ(service.Configure(Settings(std::move(settings))), "");
        // The callbacks keep a pointer to this object and run during later Pump calls, so it must
        // stay in place and not be copied or moved after construction.
        service.CheckAndFixDependencies([this](Status result) {
            status = result;
            if (result == Status::Available) {
                service.SubscribePush([this](const std::string& token) { tokens.push_back(token); },
                                      [this](const AnalyticsService::PushMessage& m) { messagesFrom.push_back(m.from); });
                service.RequestNotificationPermission();
            }
        });
    }
};

TEST(ServicesAnalyticsTest, EventsBeforeTheDependencyCheckAnswersAreDropped)
{
    StartedService started(SettingMap{});
    // This event is discarded, not held back until the service is ready: the list further down has
    // just the two events logged after Pump.
    started.service.LogEvent("Guest_Auto_Login");
    EXPECT_FALSE(started.service.IsReady());
    started.service.Pump();
    ASSERT_EQ(started.status, Status::Available);
    EXPECT_TRUE(started.service.IsReady());

    std::vector<std::string> lines;
    int id = eng::Log::AddListener([&](eng::Log::Level, const std::string& line) { lines.push_back(line); });
    started.service.LogEvent("Lobby_buy_button");
    started.service.LogEvent("L_Profile_popup_change_pic", "avatar", 7);
    // The listener writes to a local vector, so it must be removed before the test ends.
    eng::Log::RemoveListener(id);

    const auto& events = started.service.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "Lobby_buy_button");
    // An event logged without a parameter leaves the value unset, which differs from a value of
    // zero.
    EXPECT_FALSE(events[0].parameterValue);
    EXPECT_EQ(events[1].parameterName, "avatar");
    EXPECT_EQ(events[1].parameterValue, 7);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Lobby_buy_button"), std::string::npos);
    EXPECT_NE(lines[1].find("L_Profile_popup_change_pic avatar=7"), std::string::npos);
}

TEST(ServicesAnalyticsTest, ASettingMakesTheServiceNeverReady)
{
    StartedService started(SettingMap{{"analytics.ready", "off"}});
    started.service.Pump();
    // The first Pump delivers the answer; the second would bring a token if a subscription had
    // been made in spite of it.
    started.service.Pump();
    ASSERT_EQ(started.status, Status::UnavailableDisabled);
    EXPECT_EQ(AnalyticsService::StatusName(*started.status), "UnavailableDisabled");
    // Calls on a disabled service are ignored without an error: no event is stored and the user id
    // stays empty.
    started.service.LogEvent("Lobby_buy_button");
    started.service.SetUserId("U123");
    EXPECT_TRUE(started.service.Events().empty());
    EXPECT_EQ(started.service.UserId(), "");
    EXPECT_TRUE(started.tokens.empty());

    DesktopAnalytics bad;
    // A value the setting does not accept is refused, and the message quotes both key and value.
    EXPECT_NE(bad.Configure(Settings({{"analytics.ready", "yes"}})).find("analytics.ready=yes"), std::string::npos);
}

TEST(ServicesAnalyticsTest, ThePushTokenArrivesOnceAndIsNeverLogged)
{
    std::vector<std::string> lines;
    // Listening starts before the service is configured, so lines written while it reads the token
    // setting are searched too.
    int id = eng::Log::AddListener([&](eng::Log::Level, const std::string& line) { lines.push_back(line); });
    StartedService started(SettingMap{{"push.token", "tok-SECRET-42"}});
    started.service.Pump(); // dependency answer; subscription made
    EXPECT_TRUE(started.tokens.empty()) << "the token comes on a later frame";
    started.service.Pump();
    // The token came with the previous Pump; this extra one shows that it is not delivered again.
    started.service.Pump();
    eng::Log::RemoveListener(id);

    ASSERT_EQ(started.tokens, std::vector<std::string>{"tok-SECRET-42"});
    EXPECT_TRUE(started.service.PermissionRequested());
    for (const std::string& line : lines) {
        // Searching for a piece of the token also catches a line that shows it only in part.
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
    }

    AnalyticsService::PushMessage message;
    message.from = "sender-1";
    message.notification = AnalyticsService::Notification{"Bonus", "Your bonus is ready", "general"};
    started.service.DeliverMessage(message);
    // Delivery only queues the message; the subscriber is called from the next Pump.
    EXPECT_TRUE(started.messagesFrom.empty());
    started.service.Pump();
    EXPECT_EQ(started.messagesFrom, std::vector<std::string>{"sender-1"});
}

} // namespace
