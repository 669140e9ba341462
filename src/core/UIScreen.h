#pragma once

#include "core/ScreenManager.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Button;
class Toggle;
}

// The base of every screen and popup: an object of a scene with a fixed screen id and a kind, whose buttons
// and toggles report to it by object name.
class UIScreen : public eng::Component {
public:
    enum class ScreenType : std::int32_t { Popup = 0, FullScreen = 1 };

    // Wires the screen's controls (WireControls). Controls added later are not wired. Subclasses call
    // this first.
    void OnCreate() override;
    // Reads screenType, thisScreen (a name such as "Settings" or its number) and the two back flags.
    void ReadProperties(eng::Properties& properties) override;

    virtual void GoBack();
    // Plays the click effect; "Close" and "Back" go back.
    virtual void OnClick(const std::string& name);
    virtual void OnToggle(bool value, const std::string& toggleName);

    ScreenType screenType = ScreenType::Popup;
    ScreenManager::UIScreens thisScreen = ScreenManager::UIScreens::NONE;
    bool canGoBackToPreviousScreen = false;
    bool enablePopupScreenAlsoOnGoingBack = false;

    static constexpr const char* ClickSound = "Audio/select_any_icon";
    static constexpr const char* ToggleSound = "Audio/select_sound";

protected:
    // The effect sound of the core's audio hook (silent while none is wired).
    static void PlayEffect(const std::string& path);

protected:
    // Wires every button and toggle below the screen (inactive ones included) to OnClick / OnToggle with
    // the control's object name at the time of the click. The listeners this screen added earlier are removed first, so wiring
    // again never doubles a click; listeners that other code added stay.
    void WireControls();

private:
    struct ButtonWire {
        eng::Ref<eng::Button> button;
        int id = 0;
    };
    struct ToggleWire {
        eng::Ref<eng::Toggle> toggle;
        int id = 0;
    };
    void UnwireControls();

    std::vector<ButtonWire> wiredButtons;
    std::vector<ToggleWire> wiredToggles;
};
