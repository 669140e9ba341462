#pragma once

#include "core/UIScreen.h"

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <string>
#include <vector>

// A popup screen with an opening and a closing animation: going back waits for the closing animation
// before the screen manager closes it.
//
// Contract: while the closing wait runs, further back requests (a second "Close" tap, the back key) are
// ignored, so one close never closes the screen underneath as well.
//
// Showing restarts the popup's body ("PopupBG", "Girl/GirlAnim"): it is switched off and comes back one
// frame later, as the opening clip switches it on.
class PopupMenuBase : public UIScreen {
public:
    static constexpr const char* OpenPopup = "Open";
    static constexpr const char* ClosePopup = "Close";

    void OnShow() override;
    void OnHide() override;
    void OnClick(const std::string& name) override;
    void GoBack() override;

    bool IsClosing() const { return closingRoutine != 0; }

private:
    eng::Routine WaitForCloseAnimation();
    eng::Routine ShowBodyWhenOpening();
    void ShowHiddenBody();
    // Whether the popup's animator still plays a clip on its first layer (false without an animator).
    bool IsCloseAnimationPlaying() const;
    bool HasAnimator() const;
    void FireTrigger(const char* trigger);

    int closingRoutine = 0;
    // The body parts switched off until the opening clip's first step.
    std::vector<eng::Ref<eng::Object>> hiddenBody;
};
