/*
 * Turns one queued entry into something on screen and times its closing. SetPopup or SetGameobject
 * fills the entry, ShowPopup builds or reuses the instance and starts the auto-hide, and Update
 * watches the clock while the entry is shown. HidePopup starts the closing animation and sets a
 * deadline; OnHideAnimationComplete does the real close and tells the queue through OnPopupHide.
 * The buttons skip the animation and close at once before running their action.
 */
#include "core/PopupWindow.h"

#include "core/GameManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace {

// A path the template does not have is skipped, so a template may leave out elements.
void SetActiveAt(eng::Object& root, std::string_view path, bool active)
{
    if (eng::Object* element = root.Find(path)) {
        element->SetActive(active);
    }
}

void SetTextAt(eng::Object& root, std::string_view path, const std::string& value)
{
    if (eng::Object* element = root.Find(path)) {
        if (eng::Text* text = element->GetComponent<eng::Text>()) {
            text->SetText(value);
        }
    }
}

void PlayEffect(const std::string& path)
{
    GameManager* manager = GameManager::Existing();
    if (manager != nullptr && manager->services.playEffect) {
        manager->services.playEffect(path);
    }
}

} // namespace

PopupWindow::~PopupWindow() = default;

void PopupWindow::SetPopup(std::string iconName, std::string titleText, std::string messageText, std::string button1,
                           std::string button2, std::function<void()> action1, std::function<void()> action2,
                           float autoHide, bool autoCancel)
{
    backRule = BackRule::Closes;
    standing = Standing::Waits;
    icon = std::move(iconName);
    title = std::move(titleText);
    message = std::move(messageText);
    buttonName1 = std::move(button1);
    buttonName2 = std::move(button2);
    IsPopupInfoSet = true;
    eng::Ref<PopupWindow> self(this);
    // Holds a reference that may turn empty instead of a bare pointer, so an action copied out of
    // the window can outlive it. After a button press the entry is already closed and this does
    // nothing.
    const auto close = [self] {
        if (PopupWindow* window = self.Get()) {
            window->OnHideAnimationComplete();
        }
    };
    buttonAction1 = action1 ? std::move(action1) : close;
    buttonAction2 = action2 ? std::move(action2) : close;
    autoHideDelay = autoHide;
    isAutoCancel = autoCancel;
    // A delay of 3 with no title gives a notice; a delay of 3 with a title, or a delay of 0, gives
    // a dialog.
    isToast = autoHideDelay > 0.0f && title.empty();
}

void PopupWindow::SetGameobject(eng::Object* go, float autoHideTime)
{
    gObject = eng::Ref<eng::Object>(go);
    autoHideDelay = autoHideTime;
    backRule = BackRule::Closes;
    standing = Standing::Waits;
    // A reused dialog window must not carry its old texts: they would make it a duplicate of a real dialog.
    IsPopupInfoSet = false;
    isToast = false;
    isAutoCancel = false;
    icon.clear();
    title.clear();
    message.clear();
    buttonName1.clear();
    buttonName2.clear();
    buttonAction1 = nullptr;
    buttonAction2 = nullptr;
}

void PopupWindow::ShowPopup(eng::Object& parent)
{
    IsVisible = true;
    if (eng::Object* attached = gObject.Get()) {
        attached->SetActive(true);
    }
    if (IsPopupInfoSet) {
        eng::Object* instance = popup.Get();
        // A dialog window builds its instance once and refills it on later uses, while a notice
        // gets a new one each time. If no instance comes back, the entry still counts as visible
        // and its timer still runs, so the queue can move on.
        if (isToast || instance == nullptr) {
            instance = eng::Instantiate(isToast ? noticeTemplate : dialogTemplate, &parent);
            popup = eng::Ref<eng::Object>(instance);
        }
        if (instance != nullptr) {
            if (eng::Animator* animator = instance->GetComponent<eng::Animator>()) {
                // A "Close" left over from the last use would otherwise play as soon as the dialog
                // opens.
                animator->ResetTrigger("Close");
                // A dialog opens and closes while the game's clock stands still too.
                animator->SetUnscaledTime(true);
            }
            if (isToast) {
                FillNotice(*instance);
            } else {
                FillDialog(*instance);
            }
            // Switched on only after filling, so a reused dialog does not show its previous texts.
            instance->SetActive(true);
        }
    }
    // The entry's own steps run on the real clock (see Update): a slowed or stopped game clock never holds
    // a dialog or a notice on the screen.
    hideAt.reset();
    autoHideAt.reset();
    // Shown at 100 with a delay of 3, the entry starts closing at 103 and is gone at 103.35. One
    // that stepped aside gets its full delay again when it returns.
    if (autoHideDelay > 0.0f) {
        autoHideAt = eng::Time::RealtimeSinceStartup() + autoHideDelay;
    }
}

// Sets every element again on each use, since the instance may still hold the icon, labels and
// countdown of an earlier dialog.
void PopupWindow::FillDialog(eng::Object& instance)
{
    if (eng::Object* iconObject = instance.Find("PopupBG/Icon")) {
        if (eng::Image* image = iconObject->GetComponent<eng::Image>(); image != nullptr && !icon.empty()) {
            image->SetSprite(icon);
        }
        iconObject->SetActive(!icon.empty());
    }
    SetTextAt(instance, "PopupBG/Title", title);
    // The rule underlines a title: under none it would hang over the text alone.
    SetActiveAt(instance, "PopupBG/TitleRule", !title.empty());
    eng::Ref<PopupWindow> self(this);
    const auto wireButton = [&](std::string_view path, const std::string& label, void (PopupWindow::*step)()) {
        eng::Object* buttonObject = instance.Find(path);
        if (buttonObject == nullptr) {
            return;
        }
        if (label.empty()) {
            buttonObject->SetActive(false);
            return;
        }
        if (eng::Button* button = buttonObject->GetComponent<eng::Button>()) {
            // Replacing the listeners keeps a reused button from also running the step of its
            // earlier uses. The action itself is read from the window at the press, not stored in
            // the listener.
            button->onClick.ReplaceListeners([self, step] {
                if (PopupWindow* window = self.Get()) {
                    (window->*step)();
                }
            });
        }
        SetTextAt(*buttonObject, "Text", label);
        buttonObject->SetActive(true);
    };
    wireButton("PopupBG/ButtonParent/Yes", buttonName1, &PopupWindow::Button1Action);
    wireButton("PopupBG/ButtonParent/No", buttonName2, &PopupWindow::Button2Action);
    eng::Object* countdown = instance.Find("PopupBG/AutoCancelTimer");
    // Stays empty when the template has no countdown; Update then keeps only the string up to
    // date.
    autoCancelTimer = countdown != nullptr ? eng::Ref<eng::Text>(countdown->GetComponent<eng::Text>()) : nullptr;
    autoCancelTimerText.clear();
    SetTextAt(instance, "PopupBG/AutoCancelTimer", "");
    SetActiveAt(instance, "PopupBG/AutoCancelTimer", isAutoCancel);
    SetTextAt(instance, "PopupBG/DescriptionText", message);
}

void PopupWindow::FillNotice(eng::Object& instance)
{
    // Update must not write a countdown into the text of a dialog this window showed before.
    autoCancelTimer.Reset();
    SetTextAt(instance, "PopupBG/DescriptionText", message);
}

void PopupWindow::HidePopup()
{
    // A window reused for an object shown for a while keeps its hidden dialog instance: a "Close" set on that
    // idle animator would wait there and play the moment the next dialog opens, leaving it invisible.
    eng::Object* instance = IsPopupInfoSet ? popup.Get() : nullptr;
    if (instance != nullptr && instance->ActiveInHierarchy()) {
        if (eng::Animator* animator = instance->GetComponent<eng::Animator>()) {
            animator->SetTrigger("Close");
        }
    }
    // An auto-hide still pending would only start the close again.
    autoHideAt.reset();
    // Set even when there was no animator or active instance to trigger, so an entry of any kind
    // finishes closing. The time is fixed and not read from the clip: a clip longer than
    // HideSeconds would be cut off.
    hideAt = eng::Time::RealtimeSinceStartup() + HideSeconds;
}

void PopupWindow::OnHideAnimationComplete()
{
    hideAt.reset();
    autoHideAt.reset();
    // Makes a second close harmless: without it OnPopupHide would run again and take the next
    // entry off the queue.
    if (!IsVisible) {
        return;
    }
    IsVisible = false;
    // Called through a copy because DeQueue clears OnPopupHide while the call is still running.
    // DeQueue also shows the next entry, so that one is already up when the rest of this one is
    // put away below.
    if (auto hide = OnPopupHide) {
        hide(isToast);
    }
    if (eng::Object* attached = gObject.Get()) {
        attached->SetActive(false);
    }
    gObject.Reset();
    if (IsPopupInfoSet) {
        IsPopupInfoSet = false;
        if (eng::Object* instance = popup.Get()) {
            if (isToast) {
                // A notice never reuses its instance.
                instance->Destroy();
                popup.Reset();
            } else {
                instance->SetActive(false);
            }
        }
    }
}

// Keeps the texts, the attached object and OnPopupHide, and does not call the latter, so the entry
// stays in its queue and ShowPopup can bring it back in full.
void PopupWindow::StepAside()
{
    if (!IsVisible) {
        return;
    }
    IsVisible = false;
    hideAt.reset();
    autoHideAt.reset();
    if (eng::Object* attached = gObject.Get()) {
        attached->SetActive(false);
    }
    if (eng::Object* instance = IsPopupInfoSet ? popup.Get() : nullptr) {
        instance->SetActive(false);
    }
}

void PopupWindow::Button1Action()
{
    PlayEffect("Audio/select_any_icon");
    // The action may queue a dialog that refills this very window: run a copy, after closing.
    auto action = buttonAction1;
    // Closing brings up the next waiting dialog, so one queued by the action lines up behind it.
    OnHideAnimationComplete();
    if (action) {
        action();
    }
}

void PopupWindow::Button2Action()
{
    PlayEffect("Audio/select_any_icon");
    // Reported before the close, for the second button of any dialog pressed while the current
    // game is Slots.
    if (GameManager* manager = GameManager::Existing()) {
        if (manager->CurrentGameType() == GameManager::GameType::Slots && manager->services.sendSlotsCancelFtue) {
            manager->services.sendSlotsCancelFtue();
        }
    }
    auto action = buttonAction2;
    OnHideAnimationComplete();
    if (action) {
        action();
    }
}

void PopupWindow::Update()
{
    const double now = eng::Time::RealtimeSinceStartup();
    // Checked first, as a running close outranks everything else. The return matters: the entry is
    // finished and its countdown must not be touched again.
    if (hideAt && now >= *hideAt) {
        OnHideAnimationComplete();
        return;
    }
    if (autoHideAt && now >= *autoHideAt) {
        // Clears autoHideAt, so the close is started once and not on every frame.
        HidePopup();
        return;
    }
    if (autoHideDelay > 0.0f && isAutoCancel) {
        // Whole seconds are cut, not rounded: 2.7 left reads "2s" and anything under 1 reads "0s".
        // While the close runs autoHideAt is empty and the text stays at "0s".
        const double left = autoHideAt ? std::max(0.0, *autoHideAt - now) : 0.0;
        autoCancelTimerText = std::to_string(static_cast<long long>(std::trunc(left))) + "s";
        if (eng::Text* text = autoCancelTimer.Get()) {
            text->SetText(autoCancelTimerText);
        }
    }
}
