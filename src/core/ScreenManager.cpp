/*
 * Switches between registered screens and remembers the way back. FindAllScreens or AddScreen must
 * fill the id map before ShowUIScreen can find anything; an unknown id is ignored. ShowUIScreen
 * hides what the new screen replaces, records earlier screen ids in the back stacks where the
 * screen allows going back, and appends the new one to the displayed list, whose last entry is the
 * top. GoBack reads that top and either pops a stack and calls ShowUIScreen with isClosing set, or
 * just takes the top away.
 */
#include "core/ScreenManager.h"

#include "core/CustomEventManager.h"
#include "core/PopupQueueManager.h"
#include "core/UIScreen.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <array>
#include <charconv>

ENG_REGISTER_COMPONENT(ScreenManager);

namespace {

eng::Ref<ScreenManager>& Recorded()
{
    static eng::Ref<ScreenManager> recorded;
    return recorded;
}

// Indexed by the enum's number, so the order must follow UIScreens: entry 13 is Shop.
constexpr std::array<std::string_view, ScreenManager::ScreenCount> ScreenNames = {
    "NONE", "Splash", "Login", "MainMenu", "Lobby", "GameUI", "Settings", "GameInfo", "HowToPlay", "TableHelp",
    "ChangeDice", "ChangeDealer", "Gift", "Shop", "LinkAccount", "RateUs", "FreeChips", "Bonus", "Leaderboard",
    "AddFriend", "VideoReward", "LeaderboardResult", "Profile", "LevelUp", "LeagueUp", "Sale", "Chat", "League",
    "Stake", "ReportIssue", "FetchingDataScreen", "WelcomeBonus", "AdBanner",
};

} // namespace

ScreenManager* ScreenManager::Instance()
{
    return Recorded().Get();
}

void ScreenManager::OnCreate()
{
    // A second copy removes its own object and leaves the recorded one in place; if the recorded
    // one is gone, the new copy takes over.
    if (Recorded() && Recorded().Get() != this) {
        GetObject().Destroy();
        return;
    }
    Recorded() = eng::Ref<ScreenManager>(this);
    GetObject().DontDestroyOnLoad();
}

void ScreenManager::OnFrame()
{
    if (eng::Input::BackPressedThisFrame()) {
        BackButtonHandler();
    }
}

void ScreenManager::FindAllScreens()
{
    for (eng::Object* canvas : eng::Object::FindObjectsWithTag("Canvas")) {
        for (UIScreen* screen : canvas->GetComponentsInChildren<UIScreen>(true)) {
            AddScreen(screen->thisScreen, screen->GetObject());
        }
    }
}

void ScreenManager::AddScreen(UIScreens scr, eng::Object& screenObj)
{
    // NONE stands for "no screen": a screen without an id of its own must never become a back target.
    if (scr == UIScreens::NONE) {
        return;
    }
    // A later screen with the same id replaces the earlier one.
    screenDict[scr] = eng::Ref<eng::Object>(screenObj);
}

eng::Object* ScreenManager::GetScreenObject(UIScreens scr) const
{
    auto entry = screenDict.find(scr);
    return entry == screenDict.end() ? nullptr : entry->second.Get();
}

UIScreen* ScreenManager::ScreenOf(UIScreens scr) const
{
    if (scr == UIScreens::NONE) {
        return nullptr;
    }
    eng::Object* object = GetScreenObject(scr);
    return object != nullptr ? object->GetComponent<UIScreen>() : nullptr;
}

UIScreen* ScreenManager::ActiveScreenComponent() const
{
    return ScreenOf(activeUIScreen);
}

ScreenManager::UIScreens ScreenManager::Pop(std::vector<UIScreens>& stack)
{
    // An empty stack gives NONE, for which ShowUIScreen finds no screen and returns without a
    // change.
    if (stack.empty()) {
        return UIScreens::NONE;
    }
    const UIScreens top = stack.back();
    stack.pop_back();
    return top;
}

void ScreenManager::ShowUIScreen(UIScreens screen, bool clearList, bool isClosing)
{
    UIScreen* incoming = ScreenOf(screen);
    if (incoming == nullptr) {
        return;
    }
    if (clearList) {
        queuedScreens.clear();
        queuedPopupScreens.clear();
        // With no active id there is no `previous` below, so a popup shown this way leaves the
        // displayed screens on.
        activeUIScreen = UIScreens::NONE;
    }
    UIScreen* previous = ScreenOf(activeUIScreen);
    // A screen replaces only one of its own kind here: a popup opened over a full screen leaves
    // that screen visible. The list entry goes before the object is hidden, as hiding can run code
    // that comes back to this manager.
    if (previous != nullptr && previous->screenType == incoming->screenType) {
        if (!activeDisplayedScreens.empty()) {
            activeDisplayedScreens.pop_back();
        }
        previous->GetObject().SetActive(false);
    }
    if (incoming->screenType == UIScreen::ScreenType::Popup) {
        if (incoming->canGoBackToPreviousScreen && !isClosing) {
            // Must come before lastPopupScreen is overwritten: opening popup B after A stores A.
            queuedPopupScreens.push_back(lastPopupScreen);
        }
        lastPopupScreen = screen;
    } else {
        // Hiding a screen runs its OnHide, which may touch this manager: detach the list first.
        std::vector<eng::Ref<UIScreen>> displayed;
        displayed.swap(activeDisplayedScreens);
        for (auto it = displayed.rbegin(); it != displayed.rend(); ++it) {
            if (UIScreen* s = it->Get()) {
                s->GetObject().SetActive(false);
            }
        }
        if (!isClosing) {
            if (incoming->canGoBackToPreviousScreen) {
                // Full screen A followed by B stores A here, then lastFullScreen becomes B. Going
                // back pops A and shows it with isClosing, so B is not stored in turn.
                queuedScreens.push_back(lastFullScreen);
                if (incoming->enablePopupScreenAlsoOnGoingBack) {
                    queuedPopupScreens.push_back(lastPopupScreen);
                } else {
                    queuedPopupScreens.clear();
                }
            } else {
                // There is no way back from this screen, so the earlier full screens are
                // forgotten.
                queuedScreens.clear();
                if (previous != nullptr && !previous->enablePopupScreenAlsoOnGoingBack) {
                    queuedPopupScreens.clear();
                }
            }
        }
        lastFullScreen = screen;
    }
    incoming->GetObject().SetActive(true);
    activeUIScreen = screen;
    activeDisplayedScreens.push_back(eng::Ref<UIScreen>(incoming));
    // Sent last, so listeners see the new active id and displayed list.
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::OnScreenChanged, {screen});
}

void ScreenManager::RemoveTopDisplayed(UIScreen& top)
{
    // `top` must be the last entry, since the pop takes that entry off without comparing. The back
    // stacks are left alone.
    activeDisplayedScreens.pop_back();
    top.GetObject().SetActive(false);
    // Screens destroyed with their scene are skipped.
    while (!activeDisplayedScreens.empty() && !activeDisplayedScreens.back()) {
        activeDisplayedScreens.pop_back();
    }
    if (activeDisplayedScreens.empty()) {
        eng::Log::Info("ScreenManager::GoBack: no screen left to show; " + std::string(ScreenName(activeUIScreen)) +
                       " stays the active screen id");
        return;
    }
    activeUIScreen = activeDisplayedScreens.back()->thisScreen;
}

void ScreenManager::GoBack()
{
    // A destroyed screen on top counts as absent.
    while (!activeDisplayedScreens.empty() && !activeDisplayedScreens.back()) {
        activeDisplayedScreens.pop_back();
    }
    if (activeDisplayedScreens.empty()) {
        return;
    }
    UIScreen& top = *activeDisplayedScreens.back();
    if (top.screenType == UIScreen::ScreenType::Popup) {
        if (top.canGoBackToPreviousScreen) {
            ShowUIScreen(Pop(queuedPopupScreens), false, true);
        } else {
            RemoveTopDisplayed(top);
        }
    } else if (top.canGoBackToPreviousScreen) {
        // Read before the switch, because ShowUIScreen hides `top` and can run its code. The full
        // screen goes first: showing it hides everything displayed, and would take a restored
        // popup away too.
        const bool keepsPopups = top.enablePopupScreenAlsoOnGoingBack;
        ShowUIScreen(Pop(queuedScreens), false, true);
        if (keepsPopups) {
            ShowUIScreen(Pop(queuedPopupScreens), false, true);
        }
    } else {
        RemoveTopDisplayed(top);
    }
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::OnScreenChanged, {activeUIScreen});
}

void ScreenManager::BackButtonHandler()
{
    // A queued dialog on screen stands above every screen: the key is its alone, and a popup hidden under
    // it stays as it is.
    if (PopupQueueManager* popups = PopupQueueManager::Existing(); popups != nullptr && popups->TakeBackKey()) {
        return;
    }
    // The key goes through the screen's own GoBack, not straight to this manager's.
    if (UIScreen* active = ActiveScreenComponent()) {
        active->GoBack();
    }
}

bool ScreenManager::checkForSalePopup() const
{
    // A popup counts whatever its id. Destroyed entries are passed over but stay in the list.
    for (auto it = activeDisplayedScreens.rbegin(); it != activeDisplayedScreens.rend(); ++it) {
        if (const UIScreen* s = it->Get()) {
            return s->screenType == UIScreen::ScreenType::Popup;
        }
    }
    return false;
}

std::string_view ScreenManager::ScreenName(UIScreens screen)
{
    const auto index = static_cast<std::int32_t>(screen);
    if (index < 0 || index >= ScreenCount) {
        return "Unknown";
    }
    return ScreenNames[static_cast<std::size_t>(index)];
}

std::optional<ScreenManager::UIScreens> ScreenManager::ParseScreen(std::string_view text)
{
    // Names are tried first and must match exactly, case included.
    for (std::size_t i = 0; i < ScreenNames.size(); ++i) {
        if (ScreenNames[i] == text) {
            return static_cast<UIScreens>(i);
        }
    }
    int value = -1;
    // The number must fill the whole text: "13" gives Shop, while "13x" and "33" give nullopt.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size() && value >= 0 && value < ScreenCount) {
        return static_cast<UIScreens>(value);
    }
    return std::nullopt;
}
