/*
 * Checks the event bus: who is called, in what order, and what happens when handlers change the
 * list, raise again or throw. Each test starts with a new bus and adds listeners that append their
 * names to one shared record; after a raise, that record is compared with the expected order.
 * Listeners are matched by owner and name, or by object and method, not by their function, so a
 * freshly made equal one can remove an earlier one. A dispatch works on the list as it stood when
 * the event was raised.
 */
#include "core/CustomEventManager.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Events = CustomEventManager::CustomEvents;
using Args = CustomEventManager::Args;

// Collects warning lines while alive.
class LogCapture {
public:
    // The listener holds this object's address, so the destructor has to remove it. The member
    // `lines` is declared before `id` and therefore exists before the first line can arrive. The
    // level is not looked at.
    LogCapture()
        : id(eng::Log::AddListener([this](eng::Log::Level, const std::string& line) { lines.push_back(line); }))
    {
    }
    ~LogCapture() { eng::Log::RemoveListener(id); }
    // Compares whole lines, so a message with extra text around it does not count.
    bool Contains(const std::string& text) const
    {
        for (const auto& line : lines) {
            if (line == text) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> lines;

private:
    int id;
};

// A new bus per test keeps listeners of one test from being called in the next; `calls` is the
// record the handlers write to.
class EventBusTest : public ::testing::Test {
protected:
    // Replaced before it is bound: a reset after binding would leave `bus` naming the destroyed bus.
    CustomEventManager& bus = (CustomEventManager::ResetInstance(), CustomEventManager::Instance());
    std::vector<std::string> calls;

    // Two calls with the same name and owner give equal listeners although each holds its own
    // lambda, which is how the tests remove what they added. An owner counts by its address, so
    // the index must be 0 to 3.
    CustomEventManager::Listener Recorder(const std::string& name, int owner = 0)
    {
        return CustomEventManager::Listener(&owners[owner], name, [this, name](const Args&) { calls.push_back(name); });
    }
    int owners[4] = {};
};

TEST_F(EventBusTest, RaiseWithoutListenersWarnsWithTheEventName)
{
    LogCapture log;
    bus.Invoke(Events::ShowXP);
    EXPECT_TRUE(log.Contains("No method is assigned to this eventShowXP"));
    EXPECT_EQ(CustomEventManager::EventName(Events::UpdateBonusTimer), "UpdateBonusTimer");
    // Pins the number, so an event inserted before this one is noticed here.
    EXPECT_EQ(static_cast<int>(Events::UpdateBonusTimer), 28);
}

TEST_F(EventBusTest, ListenersRunInOrderAndDuplicatesRunTwice)
{
    bus.AddListener(Events::ShowXP, Recorder("a"));
    bus.AddListener(Events::ShowXP, Recorder("b"));
    bus.AddListener(Events::ShowXP, Recorder("a"));
    bus.Invoke(Events::ShowXP);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(EventBusTest, RemoveTakesTheLatestEqualListenerAndDropsEmptyEntries)
{
    bus.AddListener(Events::ChangeAvatar, Recorder("a"));
    bus.AddListener(Events::ChangeAvatar, Recorder("b"));
    // Neither removal matches, the first by name and the second by owner, so both entries stay.
    bus.RemoveListener(Events::ChangeAvatar, Recorder("never-added"));
    bus.RemoveListener(Events::ChangeAvatar, Recorder("a", 1)); // same handler, other owner
    EXPECT_EQ(bus.ListenerCount(Events::ChangeAvatar), 2u);
    bus.RemoveListener(Events::ChangeAvatar, Recorder("a"));
    bus.RemoveListener(Events::ChangeAvatar, Recorder("b"));
    EXPECT_FALSE(bus.HasListeners(Events::ChangeAvatar));
    LogCapture log;
    bus.Invoke(Events::ChangeAvatar);
    EXPECT_TRUE(log.Contains("No method is assigned to this eventChangeAvatar"));
}

TEST_F(EventBusTest, DispatchUsesTheListAsItStoodWhenRaised)
{
    // The first handler removes the second and adds a third: the second still runs in this dispatch, the
    // third only from the next one.
    bus.AddListener(Events::LeaderboardEnded, CustomEventManager::Listener(&owners[0], "first", [this](const Args&) {
        calls.push_back("first");
        bus.RemoveListener(Events::LeaderboardEnded, Recorder("second"));
        bus.AddListener(Events::LeaderboardEnded, Recorder("third"));
    }));
    bus.AddListener(Events::LeaderboardEnded, Recorder("second"));
    bus.Invoke(Events::LeaderboardEnded);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    // Removal needs no handler, since owner and name identify the listener. If "first" stayed, the
    // next raise would run it again and its name would appear in the record.
    bus.RemoveListener(Events::LeaderboardEnded, CustomEventManager::Listener(&owners[0], "first", nullptr));
    bus.Invoke(Events::LeaderboardEnded);
    EXPECT_EQ(calls, (std::vector<std::string>{"third"}));
}

TEST_F(EventBusTest, ChangesDuringDispatchReachOnlyLaterDispatches)
{
    // The first of three listeners ("first", "second", "last") changes the list while the dispatch runs.
    struct Case {
        // "first" writes nothing itself, so the expected lists name just the other listeners;
        // nextDispatch is the raise after "first" has been removed.
        const char* what;
        std::function<void()> change;
        std::vector<std::string> thisDispatch;
        std::vector<std::string> nextDispatch;
    };
    const auto add = [this](const std::string& name) { bus.AddListener(Events::ShowXP, Recorder(name)); };
    const auto remove = [this](const std::string& name) { bus.RemoveListener(Events::ShowXP, Recorder(name)); };
    const std::vector<Case> cases = {
        {"nothing changes", [] {}, {"second", "last"}, {"second", "last"}},
        {"removes the last", [&] { remove("last"); }, {"second", "last"}, {"second"}},
        {"removes both others", [&] { remove("second"); remove("last"); }, {"second", "last"}, {}},
        {"adds one", [&] { add("added"); }, {"second", "last"}, {"second", "last", "added"}},
        {"adds and removes it again", [&] { add("added"); remove("added"); }, {"second", "last"}, {"second", "last"}},
        {"removes every listener", [this] { bus.RemoveListener(Events::ShowXP); }, {"second", "last"}, {}},
        {"raises the event again after adding one",
         [&] {
             // The nested raise sees first, second, last and added; "first" now does nothing, so
             // second, last and added are recorded. Then the outer dispatch goes on with its older
             // list and records second and last, without added.
             add("added");
             calls.push_back("nested:");
             bus.Invoke(Events::ShowXP);
         },
         {"nested:", "second", "last", "added", "second", "last"},
         {"second", "last", "added"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomEventManager& fresh = bus;
        fresh.RemoveListener(Events::ShowXP);
        bool changed = false;
        fresh.AddListener(Events::ShowXP, CustomEventManager::Listener(&owners[1], "first", [&](const Args&) {
            // Set before the change runs, so the nested raise does not enter it again and recurse
            // without end.
            if (!changed) {
                changed = true;
                c.change();
            }
        }));
        fresh.AddListener(Events::ShowXP, Recorder("second"));
        fresh.AddListener(Events::ShowXP, Recorder("last"));
        calls.clear();
        fresh.Invoke(Events::ShowXP);
        EXPECT_EQ(calls, c.thisDispatch);
        calls.clear();
        // "first" refers to locals of this pass, so it must be gone before the pass ends. Where
        // the change already removed it, this does nothing.
        fresh.RemoveListener(Events::ShowXP, CustomEventManager::Listener(&owners[1], "first", nullptr));
        if (fresh.HasListeners(Events::ShowXP)) {
            fresh.Invoke(Events::ShowXP);
        }
        EXPECT_EQ(calls, c.nextDispatch);
    }
}

TEST_F(EventBusTest, AHandlerThatRemovesItselfFinishesItsCall)
{
    // The handler's own state must outlive its removal from the list it was called from.
    const std::string word = "still here after removing myself";
    bus.AddListener(Events::ShowXP, CustomEventManager::Listener(&owners[0], "self", [this, word](const Args&) {
        // Removes the entry while its handler is still running. The next line then reads `word`
        // from the handler's own captures, so the dispatch must hold the handler apart from the
        // list.
        bus.RemoveListener(Events::ShowXP, CustomEventManager::Listener(&owners[0], "self", nullptr));
        calls.push_back(word);
    }));
    bus.Invoke(Events::ShowXP);
    EXPECT_EQ(calls, (std::vector<std::string>{word}));
    EXPECT_FALSE(bus.HasListeners(Events::ShowXP));
}

TEST_F(EventBusTest, ThrowingHandlerEndsDispatchAndReachesThePublisher)
{
    bus.AddListener(Events::ResponseReceivedFromLobby, CustomEventManager::Listener(&owners[0], "typed", [this](const Args& args) {
        calls.push_back(std::any_cast<std::string>(args.at(0)));
    }));
    bus.AddListener(Events::ResponseReceivedFromLobby, Recorder("after"));
    // 42 is stored as an int, so the cast throws before anything is recorded, and "after" is not
    // reached.
    EXPECT_THROW(bus.Invoke(Events::ResponseReceivedFromLobby, {42}), std::bad_any_cast);
    EXPECT_TRUE(calls.empty());
    // The failed raise left both listeners in place. The argument is an explicit std::string
    // because a bare literal would be stored as a char pointer and fail the same cast.
    bus.Invoke(Events::ResponseReceivedFromLobby, {std::string("LBEnd")});
    EXPECT_EQ(calls, (std::vector<std::string>{"LBEnd", "after"}));
}

// The steps of 1 and 100 make the total tell which handler ran, and how often.
struct Screen {
    int shown = 0;
    void OnXP(const Args&) { ++shown; }
    void OnOther(const Args&) { shown += 100; }
};

TEST_F(EventBusTest, MemberListenersCompareByObjectAndMethod)
{
    Screen screen;
    bus.AddListener(Events::ShowXP, CustomEventManager::Listener::Of(&screen, &Screen::OnXP));
    // Same object but another method, so nothing is removed and the raise still reaches OnXP.
    bus.RemoveListener(Events::ShowXP, CustomEventManager::Listener::Of(&screen, &Screen::OnOther));
    bus.Invoke(Events::ShowXP);
    bus.RemoveListener(Events::ShowXP, CustomEventManager::Listener::Of(&screen, &Screen::OnXP));
    EXPECT_FALSE(bus.HasListeners(Events::ShowXP));
    EXPECT_EQ(screen.shown, 1);
}

} // namespace
