/*
 * Drives PopupQueueManager through its public calls and checks which windows are queued, which one
 * is visible and what it shows. Entries with a title or buttons go into the dialog list, which
 * shows one at a time, and plain messages go into a separate list of notices shown alongside. A
 * dialog leaves either at once, through a button, or after a short closing time, during which it
 * still sits in the list; several tests act within that time. Later calls such as Withdraw,
 * SetStanding and SetBackRule find their dialog by its message text.
 */
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PopupQueueManager.h"
#include "core/PopupWindow.h"

#include "engine/core/App.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// A world with the game manager (which drives the timer pool) and the popup queue on its launch object.
class PopupQueueTest : public ::testing::Test {
protected:
    PopupQueueTest()
    {
        // Shared state from an earlier test is cleared before the new manager exists, and the
        // frame at the end lets both components start before a test queues anything.
        GameManager::ResetSharedObjects();
        GameModelFactory::ResetInstance();
        eng::Object& launch = eng::Object::Create("GameManager");
        game = &launch.AddComponent<GameManager>();
        queue = &launch.AddComponent<PopupQueueManager>();
        app.Step();
    }

    // Gives the front of the list or null, and must be asked again after any change, since closing
    // a dialog puts another window in front.
    const PopupWindow* Dialog() const { return queue->Dialogs().empty() ? nullptr : queue->Dialogs().front(); }
    const PopupWindow* Notice() const { return queue->Notices().empty() ? nullptr : queue->Notices().front(); }
    // Looks below the window's own popup object and gives null for a missing window, so a test can
    // pass Dialog() straight in and check a single pointer.
    eng::Object* Element(const PopupWindow* window, const char* path) const
    {
        return window != nullptr && window->popup ? window->popup->Find(path) : nullptr;
    }

    // Declared before app and so destroyed after it: button actions still held by windows write
    // into this list.
    std::vector<std::string> ran;
    eng::App app;
    GameManager* game = nullptr;
    PopupQueueManager* queue = nullptr;
};

TEST_F(PopupQueueTest, DialogsShowOneAfterAnotherAndNoticesAlongside)
{
    queue->SetPopup("NETWORK", "Disconnected from server", "RETRY", [this] { ran.push_back("retry"); });
    queue->SetPopup("LOW BALANCE", "Your balance is insufficient to continue", "OK", nullptr);
    queue->SetToast(1.5f, "Connection is back");
    ASSERT_EQ(queue->Dialogs().size(), 2u);
    EXPECT_TRUE(Dialog()->IsVisible);
    EXPECT_FALSE(queue->Dialogs().back()->IsVisible);
    ASSERT_NE(Notice(), nullptr);
    EXPECT_TRUE(Notice()->IsVisible);
    EXPECT_TRUE(Notice()->isToast);

    ASSERT_NE(Element(Dialog(), "PopupBG/ButtonParent/Yes"), nullptr);
    EXPECT_TRUE(Element(Dialog(), "PopupBG/ButtonParent/Yes")->ActiveSelf());
    // This dialog was queued with one button and no icon, so those parts of the window must be
    // switched off rather than left empty.
    EXPECT_FALSE(Element(Dialog(), "PopupBG/ButtonParent/No")->ActiveSelf());
    EXPECT_FALSE(Element(Dialog(), "PopupBG/Icon")->ActiveSelf());

    queue->Dialogs().front()->Button1Action();
    EXPECT_EQ(ran, std::vector<std::string>{"retry"});
    // A button closes its dialog without the closing time: the next one is already in front and
    // visible before another frame has run.
    ASSERT_EQ(queue->Dialogs().size(), 1u);
    EXPECT_EQ(Dialog()->title, "LOW BALANCE");
    EXPECT_TRUE(Dialog()->IsVisible);

    // 1.5 seconds is the toast's own time; the other 0.45 cover its closing and a little slack.
    app.Advance(1.5 + 0.35 + 0.1);
    EXPECT_TRUE(queue->Notices().empty());
    EXPECT_TRUE(queue->IsPopupVisible()); // a dialog without auto-hide waits for its button
}

TEST_F(PopupQueueTest, RepeatedMessagesAreDropped)
{
    queue->SetToast(1.5f, "Connection is back");
    queue->SetToast(1.5f, "Connection is back");
    EXPECT_EQ(queue->Notices().size(), 1u);
    queue->SetPopup("A", "same text", "OK", nullptr);
    queue->SetPopup("B", "other text", "OK", nullptr);
    // Repeats are recognised by the message and not by the title: "C" differs from "A" in title
    // but has the same text, so it is dropped and two dialogs remain.
    queue->SetPopup("C", "same text", "OK", nullptr);
    EXPECT_EQ(queue->Dialogs().size(), 2u);
    // Objects shown for a while carry no text and never repeat one another or a dialog.
    eng::Object& dealerMessage = eng::Object::Create("DealerMessage");
    queue->SetGameobject(&dealerMessage, 2.0f);
    // The same object twice counts as two entries, although both have an empty message, so an
    // empty text must be left out of the comparison. Two dialogs and two objects make 4.
    queue->SetGameobject(&dealerMessage, 2.0f);
    EXPECT_EQ(queue->Dialogs().size(), 4u);
}

// A dialog on its way out no longer stands for its text: the same dialog asked again while it closes (back,
// then the same refusal at once) is shown after it, not taken for a repeat.
TEST_F(PopupQueueTest, ADialogAskedAgainWhileItClosesIsShownAfterIt)
{
    queue->SetPopup("LOW BALANCE", "Your balance is insufficient to continue", "OK", nullptr);
    queue->HidePopup();
    queue->SetPopup("LOW BALANCE", "Your balance is insufficient to continue", "OK", nullptr);
    // The closing dialog still sits in the list, hence 2. The third request below is compared with
    // the waiting copy and dropped.
    ASSERT_EQ(queue->Dialogs().size(), 2u);
    queue->SetPopup("LOW BALANCE", "Your balance is insufficient to continue", "OK", nullptr);
    EXPECT_EQ(queue->Dialogs().size(), 2u) << "the one asked again is a dialog like any other";
    app.Advance(0.5);
    ASSERT_EQ(queue->Dialogs().size(), 1u);
    EXPECT_TRUE(Dialog()->IsVisible);
    EXPECT_FALSE(Dialog()->IsClosing());
}

TEST_F(PopupQueueTest, AutoHideCountsDownAndRunsNoAction)
{
    // 5 seconds with auto-hide on. The first action would write "ok" into ran, so ran staying
    // empty shows that running out of time is not treated as pressing a button.
    queue->SetPopup("", "T", "closing soon", "OK", "", [this] { ran.push_back("ok"); }, nullptr, 5.0f, true);
    app.Step();
    // The remaining time is cut down to whole seconds: one frame after the start a little under 5
    // is left, which reads "4s", and two seconds later a little under 3 reads "2s".
    EXPECT_EQ(Dialog()->autoCancelTimerText, "4s");
    EXPECT_TRUE(Element(Dialog(), "PopupBG/AutoCancelTimer")->ActiveSelf());
    app.Advance(2.0);
    EXPECT_EQ(Dialog()->autoCancelTimerText, "2s");
    // Brings the total to just over 5.1 seconds, so the time has run out and the window is closing
    // but not yet gone. Another 0.4 is enough to finish that.
    app.Advance(3.1);
    ASSERT_FALSE(queue->Dialogs().empty()); // closing animation still running
    app.Advance(0.4);
    EXPECT_TRUE(queue->Dialogs().empty());
    EXPECT_TRUE(ran.empty());
    // The closed window is kept for reuse and not destroyed, which is why later dialogs must be
    // filled completely again.
    EXPECT_EQ(queue->FreeCount(), 1u);
}

TEST_F(PopupQueueTest, TitledEntryWithoutButtonsIsADialogNotANotice)
{
    queue->SetPopup(2.0f, "No internet connection", "DISCONNECTION");
    EXPECT_EQ(queue->Dialogs().size(), 1u);
    EXPECT_TRUE(queue->Notices().empty());
    // Without title and buttons the same message becomes a notice. It is not dropped as a repeat,
    // although a dialog with that text is still in the other list.
    queue->SetPopup(2.0f, "No internet connection", "");
    EXPECT_EQ(queue->Notices().size(), 1u);
}

TEST_F(PopupQueueTest, ButtonActionQueueingADialogShowsItAfterTheWaitingOnes)
{
    queue->SetPopup("first", "one", "OK", [this] {
        // Queued from inside the action of the dialog that is just closing, so the list changes
        // during the close. The new dialog must go behind "second" and not take the freed place in
        // front.
        queue->SetPopup("third", "three", "OK", nullptr);
    });
    queue->SetPopup("second", "two", "OK", nullptr);
    queue->Dialogs().front()->Button1Action();
    ASSERT_EQ(queue->Dialogs().size(), 2u);
    EXPECT_EQ(queue->Dialogs()[0]->title, "second");
    EXPECT_EQ(queue->Dialogs()[1]->title, "third");
    EXPECT_TRUE(queue->Dialogs()[0]->IsVisible);
    // The reused window had its own action replaced while closing; nothing ran twice.
    queue->Dialogs().front()->Button1Action();
    EXPECT_EQ(queue->Dialogs().front()->title, "third");
    EXPECT_EQ(queue->Dialogs().size(), 1u);
}

TEST_F(PopupQueueTest, ClosingTwiceDequeuesOnce)
{
    queue->SetPopup("a", "one", "OK", nullptr);
    queue->SetPopup("b", "two", "OK", nullptr);
    PopupWindow* first = queue->Dialogs().front();
    // Starts the timed closing, and the button then finishes it early. That leaves a closing step
    // still to come for a window that has already left the list.
    first->HidePopup();
    first->Button1Action(); // closes at once; the pending closing step must not close "b"
    // Longer than the closing time, so a leftover step would have struck by now and taken "b" with
    // it.
    app.Advance(0.5);
    ASSERT_EQ(queue->Dialogs().size(), 1u);
    EXPECT_EQ(Dialog()->title, "b");
    EXPECT_TRUE(Dialog()->IsVisible);
}

TEST_F(PopupQueueTest, LowBalanceDialogDependsOnSceneAndOnlineFlag)
{
    queue->ShowLowBalance(nullptr, false);
    EXPECT_EQ(Dialog()->title, "LOW BALANCE");
    EXPECT_EQ(Dialog()->message, "Your balance is insufficient to continue");
    EXPECT_EQ(Dialog()->buttonName1, "Go To Lobby"); // not in the lobby scene
    EXPECT_EQ(Dialog()->buttonName2, "BUY CHIPS");
    queue->Dialogs().front()->Button1Action();

    game->isOnline = false;
    // Differs from the first call in its callback, its flag and the online state, so message and
    // both button names change together. The flag selects the message about a smaller bet, and
    // being offline turns buying chips into reloading them.
    queue->ShowLowBalance([this] { ran.push_back("lobby"); }, true);
    EXPECT_EQ(Dialog()->message, "Please bet smaller amount due to insufficient balance");
    EXPECT_EQ(Dialog()->buttonName1, "OK");
    EXPECT_EQ(Dialog()->buttonName2, "RELOAD CHIPS");
    GameModelFactory::Instance().userDetails.SetOfflineUserData(false);
    queue->Dialogs().front()->Button2Action();
    EXPECT_TRUE(queue->Dialogs().empty());
    // The callback handed in is not run by the second button, which closes the dialog by itself.
    EXPECT_TRUE(ran.empty());
}

// A dialog whose reason has gone is withdrawn: closed when shown, dropped while it waits; the same dialog
// asked again while the withdrawn one closes is shown, not taken for a repeat.
TEST_F(PopupQueueTest, AWithdrawnDialogClosesOrIsDroppedAndCanBeAskedAgain)
{
    queue->SetPopup("a", "gone", "OK", nullptr);
    queue->SetPopup("b", "stays", "OK", nullptr);
    queue->SetPopup("c", "waiting and gone", "OK", nullptr);
    // A waiting dialog has nothing to fade out, so it leaves the list at once: three entries
    // become two without a frame in between.
    queue->Withdraw("waiting and gone");
    ASSERT_EQ(queue->Dialogs().size(), 2u);
    // This one is on screen, so it goes through the closing time and stays in the list. The same
    // text asked again therefore makes three.
    queue->Withdraw("gone");
    queue->SetPopup("a", "gone", "OK", nullptr);
    ASSERT_EQ(queue->Dialogs().size(), 3u) << "asked again while the withdrawn one closes";
    app.Advance(0.5);
    ASSERT_EQ(queue->Dialogs().size(), 2u);
    EXPECT_EQ(Dialog()->title, "b");
    EXPECT_TRUE(Dialog()->IsVisible);
    // The repeated dialog went to the back, behind "b", and did not get back its old place in
    // front.
    EXPECT_EQ(queue->Dialogs().back()->message, "gone");
}

// An outranking dialog (a lost connection) takes the screen from a dialog that waits its turn, which is
// shown again, filled as before, once the outranking one closes; the player's own question and an earlier
// outranking dialog keep their place, and one on its way out gives way.
TEST_F(PopupQueueTest, AnOutrankingDialogComesFirstUnlessTheOneOnScreenHoldsItsPlace)
{
    using Standing = PopupWindow::Standing;
    // A row gives the standing of the dialog on screen, whether it is already closing, and the
    // title that must be in front once the lost connection has been queued.
    struct Row {
        const char* name;
        Standing onScreen;
        bool closing;
        const char* firstShown;
    };
    const std::vector<Row> rows = {
        {"an ordinary dialog", Standing::Waits, false, "NETWORK"},
        {"the player's own question", Standing::HoldsItsPlace, false, "first"},
        {"an earlier lost connection", Standing::Outranks, false, "first"},
        {"a dialog on its way out", Standing::HoldsItsPlace, true, "NETWORK"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        queue->SetPopup("", "first", "the first dialog", "A", "B", nullptr, nullptr, 0.0f, false);
        // The standing is set after queueing, through the message text, so the text has to match
        // the one above exactly.
        queue->SetStanding("the first dialog", row.onScreen);
        queue->SetPopup("second", "the second dialog", "OK", nullptr);
        if (row.closing) {
            queue->HidePopup();
        }
        queue->SetPopup("NETWORK", "Disconnected from server", "RETRY", nullptr);
        queue->SetStanding("Disconnected from server", Standing::Outranks);
        // A closing dialog needs its closing time before the next can appear, so that row waits
        // 0.5 seconds; otherwise a few frames are enough.
        app.Advance(row.closing ? 0.5 : 0.1);
        ASSERT_TRUE(queue->IsPopupVisible());
        EXPECT_EQ(Dialog()->title, row.firstShown);
        const std::size_t visible = static_cast<std::size_t>(std::count_if(
            queue->Dialogs().begin(), queue->Dialogs().end(), [](const PopupWindow* w) { return w->IsVisible; }));
        // When a dialog loses the screen it must also stop being visible, or two would be up at
        // once.
        EXPECT_EQ(visible, 1u);
        // Closing in turn shows the others in their order, every one filled with its own texts.
        std::vector<std::string> order;
        // Closing the front dialog until none is left gives the order of showing, and also empties
        // the queue so that the next row starts afresh.
        while (queue->IsPopupVisible()) {
            order.push_back(Dialog()->title);
            eng::Object* text = Element(Dialog(), "PopupBG/DescriptionText");
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->GetComponent<eng::Text>()->GetText(), Dialog()->message);
            EXPECT_TRUE(Dialog()->popup->ActiveSelf());
            queue->Dialogs().front()->Button1Action();
        }
        // The lost connection passes the waiting "second" in all rows. A displaced "first" comes
        // straight after it, ahead of "second", and a "first" that was closing is gone from the
        // order.
        const std::vector<std::string> expected =
            row.closing ? std::vector<std::string>{"NETWORK", "second"}
            : std::string(row.firstShown) == "NETWORK" ? std::vector<std::string>{"NETWORK", "first", "second"}
                                                      : std::vector<std::string>{"first", "NETWORK", "second"};
        EXPECT_EQ(order, expected);
    }
}

// The back key meets the dialog on screen by its rule, from the dialog's first frame.
TEST_F(PopupQueueTest, TheBackKeyActsByTheDialogsRule)
{
    using BackRule = PopupWindow::BackRule;
    struct Row {
        // Name of the button action expected to run, or empty when the back key must answer
        // nothing.
        BackRule rule;
        const char* ran;
        bool stays;
    };
    const std::vector<Row> rows = {
        {BackRule::Closes, "", false},
        {BackRule::Kept, "", true},
        {BackRule::ActsAsFirstButton, "first", false},
        {BackRule::ActsAsSecondButton, "second", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ran);
        std::string answered;
        queue->SetPopup("", "UPDATE AVAILABLE", "text", "Update Now", "Remind Me Later",
                        [&answered] { answered = "first"; }, [&answered] { answered = "second"; }, 0.0f, false);
        queue->SetBackRule("text", row.rule);
        // Asked before any frame has passed since the dialog was queued. The key counts as taken
        // for all four rules, even when the dialog is kept, so it does not go on to the screen
        // behind.
        EXPECT_TRUE(queue->TakeBackKey());
        app.Advance(0.5);
        EXPECT_EQ(answered, row.ran);
        EXPECT_EQ(queue->IsPopupVisible(), row.stays);
        while (queue->IsPopupVisible()) {
            // Ends the dialog that the back key left standing. The actions hold a reference to
            // answered, a local of this round, so no dialog may outlive the round.
            queue->Dialogs().front()->OnHideAnimationComplete();
        }
        EXPECT_FALSE(queue->TakeBackKey()) << "with no dialog the screen's own back step runs";
    }
}

} // namespace

// Whatever the queue showed before, and however it was closed, the next dialog is drawn: its title is in the
// draw list of a canvas above every scene canvas and is not faded out.
TEST_F(PopupQueueTest, EveryDialogIsDrawnAfterAnyEarlierEntry)
{
    eng::Object& sceneCanvas = eng::Object::Create("TableCanvas");
    // The dialog's canvas has to come out above this sort order, so raising it here asks more of
    // the popup canvas.
    sceneCanvas.AddComponent<eng::Canvas>().SetSortOrder(20);
    eng::Object& bubble = eng::Object::Create("DealerMessage", &sceneCanvas);
    const auto showDialog = [this] {
        queue->SetPopup("", "Leave Table", "Do you want to leave the table?", "Yes", "No", nullptr, nullptr, 0.0f,
                        false);
    };
    struct Earlier {
        const char* name;
        std::function<void()> show;
        std::function<void()> close;
    };
    // Ways of showing and ending an entry, chosen because they leave windows, fades and shown
    // objects in different states. Entries that end by themselves have an empty close.
    const std::vector<Earlier> earlier = {
        {"dialog closed by its first button", [this] { queue->SetPopup("NETWORK", "Disconnected from server", "RETRY", nullptr); },
         [this] { queue->Dialogs().front()->Button1Action(); }},
        {"dialog closed by its second button",
         [this] { queue->SetPopup("", "NETWORK", "No internet connection", "RETRY", "PLAY OFFLINE", nullptr, nullptr, 0.0f, false); },
         [this] { queue->Dialogs().front()->Button2Action(); }},
        {"dialog closed by the back key", [this] { queue->SetPopup("LOW BALANCE", "Your balance is insufficient", "OK", nullptr); },
         [this] { queue->HidePopup(); }},
        {"dialog hiding itself", [this] { queue->SetPopup(1.0f, "Seat taken", "Seat"); }, [] {}},
        {"object shown for a while", [this, &bubble] { queue->SetGameobject(&bubble, 1.0f); }, [] {}},
        {"object closed by the back key", [this, &bubble] { queue->SetGameobject(&bubble, 5.0f); },
         [this] { queue->HidePopup(); }},
        {"notice", [this] { queue->SetToast(1.0f, "Connection is back"); }, [] {}},
    };
    for (const Earlier& first : earlier) {
        // Runs the pairs in both orders and an entry after itself: 7 entries make 49 rounds, so
        // what one leaves behind meets all the others.
        for (const Earlier& second : earlier) {
            SCOPED_TRACE(std::string(first.name) + " then " + second.name);
            for (const Earlier* entry : {&first, &second}) {
                entry->show();
                app.Advance(0.5);
                entry->close();
                // With the 0.5 seconds before closing this makes 2 seconds, more than the 1 second
                // of the entries that hide themselves. The object shown for 5 seconds is closed by
                // hand instead.
                app.Advance(1.5);
            }
            ASSERT_FALSE(queue->IsPopupVisible());
            showDialog();
            app.Advance(0.5);
            ASSERT_NE(Dialog(), nullptr);
            eng::Object* title = Element(Dialog(), "PopupBG/Title");
            ASSERT_NE(title, nullptr);
            // Half a second after showing, the fade in must be complete; a window reused with the
            // faded state of its last closing would fail here.
            EXPECT_GT(eng::CanvasGroup::AlphaAt(*title), 0.99f);
            bool drawn = false;
            int below = 0;
            eng::UiSystem& ui = eng::UiSystem::For(app);
            // Canvases come from back to front. The table canvas is counted while the title has
            // not been found, so below is 1 when it lies under the dialog and 0 when it would
            // cover it.
            for (eng::Canvas* canvas : ui.CanvasesInDrawOrder()) {
                const std::vector<eng::Object*> order = ui.DrawOrder(*canvas);
                if (std::find(order.begin(), order.end(), title) != order.end()) {
                    drawn = true;
                } else if (!drawn && canvas->GetObject().Name() == "TableCanvas") {
                    ++below;
                }
            }
            EXPECT_TRUE(drawn);
            EXPECT_EQ(below, 1) << "the scene canvas is drawn above the dialog";
            queue->Dialogs().front()->Button1Action();
            // Clears the queue before the next pair, so that its first entry does not have to wait
            // behind this dialog.
            app.Advance(1.0);
        }
    }
}
