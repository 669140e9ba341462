#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Trackable.h"

#include <functional>
#include <optional>
#include <string>

namespace eng {
class Object;
class Text;
}

// One queued message to the player: a dialog (icon, title, text, up to two buttons, optional auto-hide with
// a visible countdown), a notice (a text that hides itself), or an object shown for a while. It builds its
// look from the dialog or notice template and reacts to its buttons.
class PopupWindow : public eng::Trackable {
public:
    // What the dialog belongs to: it lives as long as its owner does. The launch and the lobby session
    // follow the player from scene to scene; a table, its round and the slot machine end when he leaves.
    enum class Owner { Launch, Session, Table, Round, SlotMachine };
    // What the back key does while the dialog is on screen.
    enum class BackRule {
        Closes,
        // The dialog is the only way on (the connection is down, an update is required): back leaves it.
        Kept,
        // Back answers it as its first or its second button does.
        ActsAsFirstButton,
        ActsAsSecondButton,
    };
    // How it stands against another dialog: most wait their turn; a lost connection or an ended session
    // comes before any of those; a question the player himself opened keeps its place even before these.
    enum class Standing { Waits, HoldsItsPlace, Outranks };

    PopupWindow() = default;
    ~PopupWindow();
    PopupWindow(const PopupWindow&) = delete;
    PopupWindow& operator=(const PopupWindow&) = delete;

    // A button without an action closes this entry. The entry is a notice when autoHideDelay > 0 and the
    // title is empty.
    void SetPopup(std::string iconName, std::string titleText, std::string messageText, std::string button1,
                  std::string button2, std::function<void()> action1, std::function<void()> action2,
                  float autoHide, bool autoCancel);
    // Makes the entry an object shown for a while, with no texts (clears any texts of an earlier use).
    void SetGameobject(eng::Object* go, float autoHideTime);

    void ShowPopup(eng::Object& parent);
    static constexpr double HideSeconds = 0.35;

    // Closes with the closing animation: HideSeconds of real time later (see Update), OnHideAnimationComplete.
    void HidePopup();
    // Closes at once; a second call, or a call on a hidden entry, does nothing.
    void OnHideAnimationComplete();
    void Button1Action();
    void Button2Action();
    // The entry's frame step while it is first in its queue: ends a close whose time is up, and refreshes
    // the countdown text ("5s", "4s", ...).
    void Update();

    eng::Ref<eng::Object> gObject;
    bool IsPopupInfoSet = false;
    float autoHideDelay = 0.0f;
    bool IsVisible = false;
    // Its closing animation runs: it is on its way out and no longer stands for its text.
    bool IsClosing() const { return hideAt.has_value(); }
    bool isAutoCancel = false;
    // The countdown element of the dialog instance, and the text it shows.
    eng::Ref<eng::Text> autoCancelTimer;
    std::string autoCancelTimerText;
    eng::Ref<eng::Object> popup;
    std::string icon;
    std::string title;
    std::string message;
    std::string buttonName1;
    std::string buttonName2;
    std::function<void()> buttonAction1;
    std::function<void()> buttonAction2;
    std::function<void(bool)> OnPopupHide;
    bool isToast = false;
    // The three are set again whenever the window is filled (see PopupQueueManager::AddToQueue).
    Owner owner = Owner::Session;
    BackRule backRule = BackRule::Closes;
    Standing standing = Standing::Waits;
    // The scene loaded when the entry was queued (for the log of a dropped dialog).
    std::string queuedIn;
    // Gives its place on screen to a dialog that outranks it: hidden without a close, shown again in turn.
    void StepAside();

    // The templates instantiated for dialogs and notices (prefab names).
    std::string dialogTemplate = "GenericPopup";
    std::string noticeTemplate = "GenericToast";

private:
    void FillDialog(eng::Object& instance);
    // When a close started by HidePopup ends, and when a shown entry with an auto-hide starts its close,
    // on the real clock.
    std::optional<double> hideAt;
    std::optional<double> autoHideAt;
    void FillNotice(eng::Object& instance);
};
