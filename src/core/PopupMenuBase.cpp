#include "core/PopupMenuBase.h"

#include "core/GameManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"

ENG_REGISTER_COMPONENT(PopupMenuBase);

void PopupMenuBase::OnShow()
{
    UIScreen::OnShow();
    closingRoutine = 0;
    for (const char* path : {"PopupBG", "Girl/GirlAnim"}) {
        if (eng::Object* child = GetObject().Find(path); child != nullptr && child->ActiveSelf()) {
            child->SetActive(false);
            hiddenBody.emplace_back(child);
        }
    }
    FireTrigger(OpenPopup);
    if (!hiddenBody.empty()) {
        StartRoutine(ShowBodyWhenOpening());
    }
}

eng::Routine PopupMenuBase::ShowBodyWhenOpening()
{
    // The opening clip starts with the body switched on again; our clips animate transforms and alpha
    // only, so the body comes back once the clip has had its first step.
    co_await eng::NextFrame{};
    ShowHiddenBody();
}

void PopupMenuBase::ShowHiddenBody()
{
    for (const eng::Ref<eng::Object>& child : hiddenBody) {
        if (eng::Object* object = child.Get()) {
            object->SetActive(true);
        }
    }
    hiddenBody.clear();
}

void PopupMenuBase::OnHide()
{
    // Hidden before its opening step: the body goes back on, or the next opening would leave it off.
    ShowHiddenBody();
    UIScreen::OnHide();
    // Routines stop with the object; a popup hidden mid-close starts afresh next time.
    closingRoutine = 0;
}

void PopupMenuBase::OnClick(const std::string& name)
{
    UIScreen::OnClick(name);
    if (name == "FacebookInvite") {
        GameManager* manager = GameManager::Existing();
        if (manager != nullptr && manager->services.sendFacebookInvite) {
            manager->services.sendFacebookInvite();
        }
    }
}

void PopupMenuBase::GoBack()
{
    if (closingRoutine != 0) {
        return;
    }
    if (!HasAnimator()) {
        UIScreen::GoBack();
        return;
    }
    FireTrigger(ClosePopup);
    if (IsCloseAnimationPlaying()) {
        closingRoutine = StartRoutine(WaitForCloseAnimation());
        if (closingRoutine != 0) {
            return;
        }
    }
    UIScreen::GoBack();
}

eng::Routine PopupMenuBase::WaitForCloseAnimation()
{
    while (IsCloseAnimationPlaying()) {
        co_await eng::NextFrame{};
    }
    closingRoutine = 0;
    UIScreen::GoBack();
}

bool PopupMenuBase::HasAnimator() const
{
    return GetObject().GetComponent<eng::Animator>() != nullptr;
}

bool PopupMenuBase::IsCloseAnimationPlaying() const
{
    const eng::Animator* animator = GetObject().GetComponent<eng::Animator>();
    return animator != nullptr && animator->IsPlaying(0);
}

void PopupMenuBase::FireTrigger(const char* trigger)
{
    if (eng::Animator* animator = GetObject().GetComponent<eng::Animator>()) {
        animator->SetTrigger(trigger);
    }
}
