/*
 * Reads a screen's settings and, on creation, subscribes to the buttons and toggles beneath it.
 * Their events arrive at the virtual OnClick and OnToggle, which play a sound through
 * GameManager's hook; two button names go on to GoBack and from there to ScreenManager. The
 * properties must be read before OnCreate, because the screen type decides there whether the
 * animator runs on unscaled time.
 */
#include "core/UIScreen.h"

#include "core/GameManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

ENG_REGISTER_COMPONENT(UIScreen);

namespace {

// Accepts an enum as text or as an integer. An integer is turned into decimal text so that one
// parser serves both: 1 becomes "1", which ParseScreenType maps to FullScreen. A missing key keeps
// the current value, while a value of another type, or one the parser does not know, throws.
template <class Enum>
Enum ReadEnum(eng::Properties& properties, std::string_view key, Enum current,
              std::optional<Enum> (*parse)(std::string_view))
{
    const nlohmann::json* value = properties.Value(key);
    if (value == nullptr) {
        return current;
    }
    std::optional<Enum> parsed;
    if (value->is_string()) {
        parsed = parse(value->get<std::string>());
    } else if (value->is_number_integer()) {
        parsed = parse(std::to_string(value->get<long long>()));
    }
    if (!parsed) {
        throw eng::Properties::Error("property '" + std::string(key) + "' is not a known value (" + value->dump() + ")");
    }
    return *parsed;
}

// The match is exact, case included: "popup" gives nullopt, which ReadEnum turns into an error.
std::optional<UIScreen::ScreenType> ParseScreenType(std::string_view text)
{
    if (text == "Popup" || text == "0") {
        return UIScreen::ScreenType::Popup;
    }
    if (text == "FullScreen" || text == "1") {
        return UIScreen::ScreenType::FullScreen;
    }
    return std::nullopt;
}

} // namespace

void UIScreen::ReadProperties(eng::Properties& properties)
{
    eng::Component::ReadProperties(properties);
    screenType = ReadEnum(properties, "screenType", screenType, &ParseScreenType);
    thisScreen = ReadEnum(properties, "thisScreen", thisScreen, &ScreenManager::ParseScreen);
    properties.Read("canGoBackToPreviousScreen", canGoBackToPreviousScreen);
    properties.Read("enablePopupScreenAlsoOnGoingBack", enablePopupScreenAlsoOnGoingBack);
}

void UIScreen::OnCreate()
{
    WireControls();
    // A popup opens and closes while the game's clock is slowed or stopped too, so the player can always
    // reach it and leave it.
    if (screenType == ScreenType::Popup) {
        if (eng::Animator* animator = GetObject().GetComponent<eng::Animator>()) {
            animator->SetUnscaledTime(true);
        }
    }
}

void UIScreen::GoBack()
{
    if (ScreenManager* manager = ScreenManager::Instance()) {
        manager->GoBack();
    }
}

// A subclass that overrides this without calling it loses both the click sound and the handling of
// the two back names.
void UIScreen::OnClick(const std::string& name)
{
    PlayEffect(ClickSound);
    if (name == "Close" || name == "Back") {
        GoBack();
    }
}

void UIScreen::OnToggle(bool value, const std::string& toggleName)
{
    (void)value;
    (void)toggleName;
    PlayEffect(ToggleSound);
}

void UIScreen::PlayEffect(const std::string& path)
{
    GameManager* manager = GameManager::Existing();
    if (manager != nullptr && manager->services.playEffect) {
        manager->services.playEffect(path);
    }
}

void UIScreen::WireControls()
{
    UnwireControls();
    // The listeners capture Refs instead of raw pointers and test both at the event, so a listener
    // still attached does nothing once the screen or its control reads null.
    eng::Ref<UIScreen> self(this);
    for (eng::Button* button : GetObject().GetComponentsInChildren<eng::Button>(true)) {
        // The name is read at the click: seat widgets are renamed after the player sitting there.
        eng::Ref<eng::Button> control(button);
        const int id = button->onClick.AddListener([self, control] {
            UIScreen* screen = self.Get();
            eng::Button* clicked = control.Get();
            if (screen != nullptr && clicked != nullptr) {
                screen->OnClick(clicked->GetObject().Name());
            }
        });
        // The id is kept because UnwireControls needs it to remove this listener and no other.
        wiredButtons.push_back({eng::Ref<eng::Button>(button), id});
    }
    for (eng::Toggle* toggle : GetObject().GetComponentsInChildren<eng::Toggle>(true)) {
        eng::Ref<eng::Toggle> control(toggle);
        const int id = toggle->onValueChanged.AddListener([self, control](bool value) {
            UIScreen* screen = self.Get();
            eng::Toggle* changed = control.Get();
            if (screen != nullptr && changed != nullptr) {
                screen->OnToggle(value, changed->GetObject().Name());
            }
        });
        wiredToggles.push_back({eng::Ref<eng::Toggle>(toggle), id});
    }
}

void UIScreen::UnwireControls()
{
    // Controls whose Ref reads null are skipped. Both lists are emptied at the end, so an id is
    // never removed twice.
    for (const ButtonWire& wire : wiredButtons) {
        if (eng::Button* button = wire.button.Get()) {
            button->onClick.RemoveListener(wire.id);
        }
    }
    for (const ToggleWire& wire : wiredToggles) {
        if (eng::Toggle* toggle = wire.toggle.Get()) {
            toggle->onValueChanged.RemoveListener(wire.id);
        }
    }
    wiredButtons.clear();
    wiredToggles.clear();
}
