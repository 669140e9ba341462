#pragma once

#include "core/PopupWindow.h"
#include "core/Singleton.h"

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// The queues of message dialogs and short notices: each queue shows its oldest entry and the next one when
// it closes; a message already waiting in its queue is dropped. A whole-run component of the launch scene.
//
// Contract: windows are owned here. Dialog windows are reused through freePopups; a notice's window and
// instance are destroyed after it closes. A button's action runs after its entry has closed, so it may
// queue a new dialog (even one that reuses the same window).
class PopupQueueManager : public Singleton<PopupQueueManager> {
public:
    PopupQueueManager();
    ~PopupQueueManager() override;

    void OnCreate() override;
    void OnFrame() override;
    void ReadProperties(eng::Properties& properties) override;

    void SetPopup(std::string icon, std::string title, std::string message, std::string buttonName1,
                  std::string buttonName2, std::function<void()> buttonAction1, std::function<void()> buttonAction2,
                  float autoHideDelay, bool autoCancel);
    void SetPopup(std::string title, std::string message, std::string buttonName1, std::function<void()> buttonAction1);
    void SetPopup(std::string message, std::string buttonName1, std::function<void()> buttonAction1);
    void SetPopup(float autoHideDelay, std::string message, std::string title);
    void SetToast(float autoHideDelay, std::string message);
    void SetGameobject(eng::Object* go, float autoHideTime);
    static constexpr const char* CannotContinueText = "Your balance is insufficient to continue";
    static constexpr const char* BetSmallerText = "Please bet smaller amount due to insufficient balance";
    // The low-balance dialog: "OK" (or "Go To Lobby" at a table when the player cannot play) runs
    // lobbyAction; online "BUY CHIPS" opens the shop, offline "RELOAD CHIPS" reloads the offline chips.
    void ShowLowBalance(std::function<void()> lobbyAction, bool canPlay);

    bool IsPopupVisible() const;
    void HidePopup();
    // The queued dialog showing `message` belongs to `owner` (by default the lobby session, or the table or
    // slot machine whose scene is loaded when it is queued) and goes when its owner ends.
    void SetOwner(const std::string& message, PopupWindow::Owner whose);
    // What the back key does while the queued dialog showing `message` is on screen.
    void SetBackRule(const std::string& message, PopupWindow::BackRule rule);
    // How the queued dialog showing `message` stands against the others: one that outranks the dialog on
    // screen takes its place at once, and the one it pushed aside is shown again after it.
    void SetStanding(const std::string& message, PopupWindow::Standing standing);
    void KeepOnBack(const std::string& message) { SetBackRule(message, PopupWindow::BackRule::Kept); }
    void PressFirstButtonOnBack(const std::string& message)
    {
        SetBackRule(message, PopupWindow::BackRule::ActsAsFirstButton);
    }
    // The back key reaches the visible dialog first: true when one is visible (its back rule is applied),
    // false when there is none and the screen's own back step should run.
    bool TakeBackKey();
    // The player leaves the scene `scene`: the dialogs of the owners that end with it go (a table's and its
    // rounds', the slot machine's, the launch's), the one on screen included, without running their buttons.
    // The lobby session's (an ended session, a dead lobby connection, a purchase's result) follow him.
    void LeaveScene(const std::string& scene);
    // A round ended or the next one starts: the round's dialogs have no reason left.
    void EndRound();
    // The dialog showing `message` has lost its reason: closed when it is on screen, dropped while it waits.
    void Withdraw(const std::string& message);

    void AddToQueue(PopupWindow& popup);
    bool IsPopupInQueue(const PopupWindow& popup) const;
    void DeQueue(bool isToast);
    PopupWindow& GetFreePopupWindow();

    const std::deque<PopupWindow*>& Dialogs() const { return queuedPopup; }
    const std::deque<PopupWindow*>& Notices() const { return queuedToast; }
    std::size_t FreeCount() const { return freePopups.size(); }

    std::string popupTemplate = "GenericPopup";
    std::string toastTemplate = "GenericToast";

private:
    PopupWindow& NewWindow();
    void Forget(PopupWindow& window);
    void DropOwnedBy(std::initializer_list<PopupWindow::Owner> owners);
    // Brings an outranking dialog before the one on screen, unless that one holds its place.
    void PutFirst(PopupWindow& window);
    void ShowHeadIfHidden(std::deque<PopupWindow*>& queue);
    template <typename Change>
    void ForEachShowing(const std::string& message, Change change);

    std::vector<std::unique_ptr<PopupWindow>> windows;
    std::deque<PopupWindow*> freePopups;
    std::deque<PopupWindow*> queuedPopup;
    std::deque<PopupWindow*> queuedToast;
};
