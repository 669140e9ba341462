/*
 * Lines up dialogs and notices in two first-in, first-out queues and keeps the head of each on
 * screen. A request fills a window, then AddToQueue drops it as a repeat or appends it and shows
 * it if it is the head. When the head closes, its OnPopupHide leads to DeQueue, which recycles a
 * dialog window and shows the next entry. The queues and the free list hold plain pointers into
 * the owned windows. SetOwner, SetBackRule and SetStanding look an entry up by its text, so they
 * must come after the request that queued it.
 */
#include "core/PopupQueueManager.h"

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PopupWindow.h"
#include "core/ScreenManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Log.h"

#include <algorithm>

ENG_REGISTER_COMPONENT(PopupQueueManager);

namespace {

// Used both when a dialog gets its owner and when a scene is left, so the two steps agree on what
// a table is. A new table scene has to be added here, or its dialogs would belong to the session
// and outlive the table.
bool IsTableScene(const std::string& scene)
{
    return scene == GameManager::SceneSixDice || scene == GameManager::SceneInBetween ||
           scene == GameManager::SceneDicePoker;
}

// Whose a dialog is when its caller names no owner: the table or slot machine on screen, else the session.
PopupWindow::Owner OwnerOfScene(const std::string& scene)
{
    if (IsTableScene(scene)) {
        return PopupWindow::Owner::Table;
    }
    if (scene == GameManager::SceneSlots) {
        return PopupWindow::Owner::SlotMachine;
    }
    return PopupWindow::Owner::Session;
}

} // namespace

PopupQueueManager::PopupQueueManager() = default;
PopupQueueManager::~PopupQueueManager() = default;

void PopupQueueManager::ReadProperties(eng::Properties& properties)
{
    Singleton<PopupQueueManager>::ReadProperties(properties);
    properties.Read("popupTemplate", popupTemplate);
    properties.Read("toastTemplate", toastTemplate);
}

void PopupQueueManager::OnCreate()
{
    Singleton<PopupQueueManager>::OnCreate();
    if (isDuplicateInstanceBeingDestroyed) {
        return;
    }
    freePopups.clear();
    queuedPopup.clear();
    queuedToast.clear();
}

void PopupQueueManager::OnFrame()
{
    // Only the heads are stepped, since a waiting entry has no timers running. Update may close
    // the head and so change the queue, but the window itself stays alive until the sweep below.
    if (!queuedPopup.empty()) {
        queuedPopup.front()->Update();
    }
    if (!queuedToast.empty()) {
        queuedToast.front()->Update();
    }
    // Closed notices are dropped here, once nothing of theirs is still running.
    std::erase_if(windows, [this](const std::unique_ptr<PopupWindow>& w) {
        // A waiting notice is hidden too, so being hidden is not enough to drop it: it must also
        // have left its queue. The sweep also collects repeated notices that AddToQueue refused.
        return w->isToast && !w->IsVisible && !IsPopupInQueue(*w);
    });
}

PopupWindow& PopupQueueManager::NewWindow()
{
    // Each window has its own allocation, so growing the vector moves only the owning pointers and
    // the plain pointers in the queues stay valid. The template names are copied here: changing
    // them later does not reach windows that already exist.
    windows.push_back(std::make_unique<PopupWindow>());
    PopupWindow& window = *windows.back();
    window.dialogTemplate = popupTemplate;
    window.noticeTemplate = toastTemplate;
    return window;
}

// Hands out a window that is in no list any more, so the caller must fill it and pass it to
// AddToQueue. A reused window keeps its dialog instance, which spares building the template again.
PopupWindow& PopupQueueManager::GetFreePopupWindow()
{
    if (!freePopups.empty()) {
        PopupWindow* window = freePopups.front();
        freePopups.pop_front();
        return *window;
    }
    return NewWindow();
}

void PopupQueueManager::SetPopup(std::string icon, std::string title, std::string message, std::string buttonName1,
                                 std::string buttonName2, std::function<void()> buttonAction1,
                                 std::function<void()> buttonAction2, float autoHideDelay, bool autoCancel)
{
    // Filling comes before queueing because AddToQueue reads what SetPopup sets: the text for the
    // repeat check and isToast for the choice of queue.
    PopupWindow& window = GetFreePopupWindow();
    window.SetPopup(std::move(icon), std::move(title), std::move(message), std::move(buttonName1),
                    std::move(buttonName2), std::move(buttonAction1), std::move(buttonAction2), autoHideDelay,
                    autoCancel);
    AddToQueue(window);
}

void PopupQueueManager::SetPopup(std::string title, std::string message, std::string buttonName1,
                                 std::function<void()> buttonAction1)
{
    SetPopup("", std::move(title), std::move(message), std::move(buttonName1), "", std::move(buttonAction1), nullptr,
             0.0f, false);
}

void PopupQueueManager::SetPopup(std::string message, std::string buttonName1, std::function<void()> buttonAction1)
{
    SetPopup("", std::move(message), std::move(buttonName1), std::move(buttonAction1));
}

// The title decides the queue: a delay of 2 with an empty title makes a notice, the same delay
// with a title makes a dialog without buttons that hides itself. With a delay of 0 it is a dialog
// that stays until something closes it.
void PopupQueueManager::SetPopup(float autoHideDelay, std::string message, std::string title)
{
    SetPopup("", std::move(title), std::move(message), "", "", nullptr, nullptr, autoHideDelay, false);
}

void PopupQueueManager::SetToast(float autoHideDelay, std::string message)
{
    // Takes a new window because a notice's window is destroyed after use and never joins
    // freePopups. The delay must be above 0, or the entry would count as a dialog.
    PopupWindow& window = NewWindow();
    window.SetPopup("", "", std::move(message), "", "", nullptr, nullptr, autoHideDelay, false);
    AddToQueue(window);
}

// The object waits its turn among the dialogs. With an autoHideTime of 0 it stays until the back
// key or HidePopup closes it.
void PopupQueueManager::SetGameobject(eng::Object* go, float autoHideTime)
{
    PopupWindow& window = GetFreePopupWindow();
    window.SetGameobject(go, autoHideTime);
    AddToQueue(window);
}

void PopupQueueManager::ShowLowBalance(std::function<void()> lobbyAction, bool canPlay)
{
    GameManager* manager = GameManager::Existing();
    // Without a GameManager the player counts as online and outside the lobby.
    const bool online = manager == nullptr || manager->isOnline;
    const bool inLobby = manager != nullptr && manager->LoadedSceneName() == GameManager::SceneLobby;
    std::function<void()> second;
    if (online) {
        // The screen manager is looked up when the button is pressed, not when the dialog is
        // queued, as the dialog may wait a while first.
        second = [] {
            if (ScreenManager* screens = ScreenManager::Instance()) {
                screens->ShowUIScreen(ScreenManager::UIScreens::Shop);
            }
        };
    } else {
        second = [] { GameModelFactory::Instance().userDetails.SetOfflineUserData(true); };
    }
    SetPopup("", "LOW BALANCE",
             canPlay ? BetSmallerText : CannotContinueText,
             canPlay || inLobby ? "OK" : "Go To Lobby", online ? "BUY CHIPS" : "RELOAD CHIPS", std::move(lobbyAction),
             std::move(second), 0.0f, false);
    // At a table without the balance to play, the table is dead until the player takes one of the two ways.
    if (!canPlay && !inLobby) {
        // Has to follow SetPopup, which resets the back rule and puts the entry where the search
        // by text can find it. If the same text was already queued, the rule lands on that earlier
        // entry.
        KeepOnBack(CannotContinueText);
    }
}

// Looks at dialogs and shown objects only; a notice on screen does not count. It stays true while
// the closing animation runs.
bool PopupQueueManager::IsPopupVisible() const
{
    return !queuedPopup.empty() && queuedPopup.front()->IsVisible;
}

void PopupQueueManager::HidePopup()
{
    if (IsPopupVisible()) {
        queuedPopup.front()->HidePopup();
    }
}

// Visits waiting entries as well as the one on screen, but never objects without texts. The change
// must not add or remove queue entries, as that would break the loop over the deque.
template <typename Change>
void PopupQueueManager::ForEachShowing(const std::string& message, Change change)
{
    for (PopupWindow* window : queuedPopup) {
        if (window->IsPopupInfoSet && window->message == message) {
            change(*window);
        }
    }
}

void PopupQueueManager::SetOwner(const std::string& message, PopupWindow::Owner whose)
{
    ForEachShowing(message, [whose](PopupWindow& window) { window.owner = whose; });
}

void PopupQueueManager::SetBackRule(const std::string& message, PopupWindow::BackRule rule)
{
    ForEachShowing(message, [rule](PopupWindow& window) { window.backRule = rule; });
}

void PopupQueueManager::SetStanding(const std::string& message, PopupWindow::Standing standing)
{
    // The move waits until the loop has ended because PutFirst edits the queue. Two entries can
    // share a text when the head is closing and was asked for again; the last match is then the
    // new one.
    PopupWindow* raised = nullptr;
    ForEachShowing(message, [standing, &raised](PopupWindow& window) {
        window.standing = standing;
        raised = &window;
    });
    if (raised != nullptr && standing == PopupWindow::Standing::Outranks) {
        PutFirst(*raised);
    }
}

void PopupQueueManager::PutFirst(PopupWindow& window)
{
    // With A, B, C queued and C outranking, the result is C, A, B when A can be pushed aside and
    // A, C, B when A keeps the screen. An entry already at the front needs no move.
    const auto at = std::find(queuedPopup.begin(), queuedPopup.end(), &window);
    if (at == queuedPopup.end() || at == queuedPopup.begin()) {
        return;
    }
    // Refers to the window, not to the deque's slot, so it survives the erase. The entry taken out
    // is not the first, so the head is still at the front afterwards.
    PopupWindow& head = *queuedPopup.front();
    queuedPopup.erase(at);
    // A dialog on its way out, an earlier outranking one and the player's own open question keep the screen:
    // the new one comes next.
    if (head.IsClosing() || head.standing != PopupWindow::Standing::Waits || !head.IsVisible) {
        queuedPopup.insert(std::next(queuedPopup.begin()), &window);
        return;
    }
    // The head must be hidden while it is still known as the head. It stays queued right behind
    // the new one, and DeQueue shows it again because IsVisible is now false.
    head.StepAside();
    queuedPopup.push_front(&window);
    ShowHeadIfHidden(queuedPopup);
}

bool PopupQueueManager::TakeBackKey()
{
    if (!IsPopupVisible()) {
        return false;
    }
    // Not touched after the switch: a button's action may already have refilled this window with
    // another dialog. Even a kept dialog reports the key as taken, so the screen below does not go
    // back.
    PopupWindow& front = *queuedPopup.front();
    switch (front.backRule) {
    case PopupWindow::BackRule::Kept: break;
    case PopupWindow::BackRule::ActsAsFirstButton: front.Button1Action(); break;
    case PopupWindow::BackRule::ActsAsSecondButton: front.Button2Action(); break;
    case PopupWindow::BackRule::Closes: HidePopup(); break;
    }
    return true;
}

// Leaving any other scene, such as the lobby, drops nothing. OwnerOfScene never gives Round or
// Launch, so dialogs of those owners are the ones marked through SetOwner.
void PopupQueueManager::LeaveScene(const std::string& scene)
{
    using Owner = PopupWindow::Owner;
    if (IsTableScene(scene)) {
        DropOwnedBy({Owner::Table, Owner::Round});
    } else if (scene == GameManager::SceneSlots) {
        DropOwnedBy({Owner::SlotMachine});
    } else if (scene == GameManager::SceneLaunch) {
        DropOwnedBy({Owner::Launch});
    }
}

void PopupQueueManager::EndRound()
{
    DropOwnedBy({PopupWindow::Owner::Round});
}

void PopupQueueManager::DropOwnedBy(std::initializer_list<PopupWindow::Owner> owners)
{
    // Collected before anything is removed, because closing a window and erasing from the queue
    // must not happen inside the loop over it.
    std::vector<PopupWindow*> dropped;
    for (PopupWindow* window : queuedPopup) {
        if (std::find(owners.begin(), owners.end(), window->owner) != owners.end()) {
            dropped.push_back(window);
        }
    }
    if (dropped.empty()) {
        return;
    }
    // Out of the queue first, so that closing the one on screen brings none of the others up.
    std::erase_if(queuedPopup, [&dropped](PopupWindow* window) {
        return std::find(dropped.begin(), dropped.end(), window) != dropped.end();
    });
    for (PopupWindow* window : dropped) {
        // A dialog without a title is named by its text.
        const std::string& name = window->title.empty() ? window->message : window->title;
        eng::Log::Info("Dropped the dialog \"" + name + "\" queued at " + window->queuedIn);
        // These windows have already left the queue. With the callback still set, closing the
        // visible one would make DeQueue pop an unrelated entry from the front.
        window->OnPopupHide = nullptr;
        window->OnHideAnimationComplete();
        Forget(*window);
    }
    ShowHeadIfHidden(queuedPopup);
}

void PopupQueueManager::Withdraw(const std::string& message)
{
    for (auto it = queuedPopup.begin(); it != queuedPopup.end();) {
        PopupWindow* window = *it;
        if (!window->IsPopupInfoSet || window->message != message) {
            ++it;
        } else if (window->IsVisible) {
            // Only starts the closing animation, so the entry stays in the queue and the iterator
            // stays valid. DeQueue removes it when the animation time is up.
            window->HidePopup();
            ++it;
        } else {
            it = queuedPopup.erase(it);
            window->OnPopupHide = nullptr;
            Forget(*window);
        }
    }
}

bool PopupQueueManager::IsPopupInQueue(const PopupWindow& popup) const
{
    const auto& queue = popup.isToast ? queuedToast : queuedPopup;
    return std::find(queue.begin(), queue.end(), &popup) != queue.end();
}

void PopupQueueManager::AddToQueue(PopupWindow& popup)
{
    auto& queue = popup.isToast ? queuedToast : queuedPopup;
    // Only entries with texts can repeat one another; an object shown for a while never does, and neither
    // does a dialog on its way out (closed by its button or the back key an instant before it is asked again).
    if (popup.IsPopupInfoSet) {
        // Only the text is compared: a request with the same message but another title or other
        // buttons is dropped too, and its actions never run.
        for (const PopupWindow* entry : queue) {
            if (entry->IsPopupInfoSet && !entry->IsClosing() && entry->message == popup.message) {
                Forget(popup);
                return;
            }
        }
    }
    const GameManager* manager = GameManager::Existing();
    // Without a GameManager the scene name is empty and the owner becomes the session. The owner
    // is set on every queueing, so a reused window does not keep its last one.
    popup.queuedIn = manager != nullptr ? manager->LoadedSceneName() : std::string();
    popup.owner = OwnerOfScene(popup.queuedIn);
    queue.push_back(&popup);
    // Set before the entry can be shown, so that its close always finds the way back to the queue.
    popup.OnPopupHide = [this](bool isToast) { DeQueue(isToast); };
    ShowHeadIfHidden(queue);
}

void PopupQueueManager::ShowHeadIfHidden(std::deque<PopupWindow*>& queue)
{
    // A visible head is left alone, so calling this after any change to a queue neither refills it
    // nor restarts its timers.
    if (!queue.empty() && !queue.front()->IsVisible) {
        queue.front()->ShowPopup(GetObject());
    }
}

void PopupQueueManager::Forget(PopupWindow& window)
{
    // A dropped entry goes back to the free windows (dialogs) or is dropped at the next frame (notices).
    window.IsPopupInfoSet = false;
    // The search keeps a window from entering the free list twice, which would hand it to two
    // dialogs at once.
    if (!window.isToast && std::find(freePopups.begin(), freePopups.end(), &window) == freePopups.end()) {
        freePopups.push_back(&window);
    }
}

void PopupQueueManager::DeQueue(bool isToast)
{
    auto& queue = isToast ? queuedToast : queuedPopup;
    if (queue.empty()) {
        return;
    }
    // The closing entry is taken to be the head, since only heads are shown. A notice's window is
    // not destroyed here: its own closing step is still running and returns into it.
    PopupWindow* head = queue.front();
    queue.pop_front();
    head->OnPopupHide = nullptr;
    // Every dialog window is reusable: one without texts (SetGameobject) as much as one with.
    if (!head->isToast) {
        freePopups.push_back(head);
    }
    ShowHeadIfHidden(queue);
}
