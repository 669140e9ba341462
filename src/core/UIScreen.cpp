#include "core/UIScreen.h"

#include "core/GameManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"

ENG_REGISTER_COMPONENT(UIScreen);

namespace {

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
}

void UIScreen::GoBack()
{
    if (ScreenManager* manager = ScreenManager::Instance()) {
        manager->GoBack();
    }
}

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
}
