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
        if (eng::Object* child = GetObject().Find(path)) {
            child->SetActive(false);
        }
    }
    FireTrigger(OpenPopup);
}

void PopupMenuBase::OnHide()
{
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
