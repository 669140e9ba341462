/*
 * Drives FirebaseManager against a DesktopAnalytics service whose answers come only when a test
 * calls Pump, so each case is an ordered script of manager calls and pumps. The first pump settles
 * readiness, and a later one brings the push token or queued messages. Results are read back from
 * the events and user id the service recorded, or from the log that HeadlessWorld watches. The
 * name table is checked apart from this, against a fixture file.
 */
#include "EventNamesFixture.h"

#include "support/HeadlessWorld.h"

#include "core/FirebaseManager.h"
#include "core/GameModelFactory.h"

#include "engine/services/DesktopAnalytics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Event = FirebaseManager::EventName;

// Flattens the recorded events so that a whole run compares as one list. An event without a value
// is its name alone; with one it becomes, for example, "L_Profile_popup_change_pic avatar=5".
std::vector<std::string> EventNames(const eng::DesktopAnalytics& service)
{
    std::vector<std::string> names;
    for (const auto& event : service.Events()) {
        names.push_back(event.parameterValue ? event.name + " " + event.parameterName + "=" +
                                                   std::to_string(*event.parameterValue)
                                             : event.name);
    }
    return names;
}

} // namespace

TEST(FirebaseManager, EveryEventIsNamedAsItsValueInOrder)
{
    // An ASSERT inside the helper leaves only the helper, so this wrapper is needed to end the
    // test too when the counts differ.
    ASSERT_NO_FATAL_FAILURE(ExpectEventNamesInOrder<FirebaseManager>("firebase_event_names.txt", 190));
    EXPECT_EQ(static_cast<int>(Event::SixDice_leavetable_popup_no), 189);
    // 190 is one past the last value and -1 one before the first; both must give empty text
    // instead of indexing the table.
    EXPECT_EQ(FirebaseManager::EventNameText(static_cast<Event>(190)), "");
    EXPECT_EQ(FirebaseManager::EventNameText(static_cast<Event>(-1)), "");
}

TEST(FirebaseManager, EventsBeforeReadyAreDroppedAndAfterReadyRecorded)
{
    HeadlessWorld world;
    eng::DesktopAnalytics service;
    service.SetPushToken("secret-push-token-1234");
    FirebaseManager manager(service);
    // Neither call may be replayed later. The avatar value is 2 here and 5 after readiness, so a
    // replayed event would be told apart in the list.
    manager.LogEvent(Event::Guest_Auto_Login);
    manager.LogEvent(Event::L_Profile_popup_change_pic, "avatar", 2);
    EXPECT_FALSE(manager.isReady());
    EXPECT_EQ(manager.app(), nullptr);

    service.Pump();
    ASSERT_TRUE(manager.isReady());
    EXPECT_EQ(manager.app(), &service);
    EXPECT_TRUE(service.PermissionRequested());
    manager.LogEvent(Event::Day0_FS_guest_autologin);
    manager.LogEvent(Event::L_Profile_popup_change_pic, "avatar", 5);
    EXPECT_EQ(EventNames(service),
              (std::vector<std::string>{"Day0_FS_guest_autologin", "L_Profile_popup_change_pic avatar=5"}));

    // The token arrives after readiness; it is kept and never logged.
    service.Pump();
    EXPECT_EQ(manager.Token(), "secret-push-token-1234");
    EXPECT_FALSE(world.LogContains("secret-push-token-1234"));

    // The id is taken from the shared model when SetUserId runs, so the model has to be filled
    // first.
    GameModelFactory::Instance().userDetails.UserCode("U-77");
    manager.SetUserId();
    EXPECT_EQ(service.UserId(), "U-77");
}

TEST(FirebaseManager, AnUnavailableServiceStaysSilentForTheRun)
{
    HeadlessWorld world;
    eng::DesktopAnalytics service;
    service.SetReady(false);
    FirebaseManager manager(service);
    service.Pump();
    // A second pump shows that the failure is reported once and not again on later answers.
    service.Pump();
    EXPECT_FALSE(manager.isReady());
    EXPECT_EQ(world.LogCount("Could not resolve all Firebase dependencies: UnavailableDisabled"), 1);
    manager.LogEvent(Event::Fb_login);
    manager.SetUserId();
    EXPECT_TRUE(service.Events().empty());
    EXPECT_EQ(manager.Token(), "");
    EXPECT_FALSE(service.PermissionRequested());
}

TEST(FirebaseManager, AnswersAfterTheManagerIsGoneDoNothing)
{
    HeadlessWorld world;
    eng::DesktopAnalytics service;
    auto manager = std::make_unique<FirebaseManager>(service);
    // Destroyed with its answers still pending. The pumps then deliver both rounds, and a
    // permission request would mean the readiness answer had still been acted on.
    manager.reset();
    service.Pump();
    service.Pump();
    EXPECT_FALSE(service.PermissionRequested());
}

TEST(FirebaseManager, PushMessagesAreLoggedWithTheirNotification)
{
    HeadlessWorld world;
    eng::DesktopAnalytics service;
    FirebaseManager manager(service);
    service.Pump();
    service.DeliverMessage({"sender-1", eng::AnalyticsService::Notification{"Bonus", "Collect now", "bonus"}});
    service.DeliverMessage({"sender-2", std::nullopt});
    service.Pump();
    EXPECT_TRUE(world.LogContains("Push Received a new message from: sender-1"));
    EXPECT_TRUE(world.LogContains("Push title: Bonus"));
    EXPECT_TRUE(world.LogContains("Push body: Collect now"));
    EXPECT_TRUE(world.LogContains("Push android channel_id: bonus"));
    EXPECT_TRUE(world.LogContains("Push Received a new message from: sender-2"));
    // Two messages but one title line: the second has no notification, so only its sender is
    // logged.
    EXPECT_EQ(world.LogCount("Push title: "), 1);
}
