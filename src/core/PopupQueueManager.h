#pragma once

#include "core/Singleton.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PopupWindow;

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
    // The queued dialog showing `message` is the only way on: the back key leaves it on screen.
    void KeepOnBack(const std::string& message);
    // The queued dialog showing `message` is answered by the back key as by its first button.
    void PressFirstButtonOnBack(const std::string& message);
    // The back key reaches the visible dialog first: true when one is visible (it is hidden, or answered as
    // by its first button, unless it is kept on back), false when there is none and the screen's own back
    // step should run.
    bool TakeBackKey();
    // Drops every dialog queued while the scene `scene` was loaded, the one on screen included, without
    // running its buttons: leaving a table takes its dialogs with it, and the next one left is shown.
    void DropDialogsOf(const std::string& scene);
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

    std::vector<std::unique_ptr<PopupWindow>> windows;
    std::deque<PopupWindow*> freePopups;
    std::deque<PopupWindow*> queuedPopup;
    std::deque<PopupWindow*> queuedToast;
};
