/*
 * Fills the settings popup and answers its buttons. Creation finds the buttons by path, showing
 * reads the switches and enables the three buttons that need a connection, and a click is told
 * apart by the button's name. Each click ends in ShowButtonsState, which reads the switches again,
 * so the three flags here are only copies for display and SoundSwitches holds the real state.
 */
#include "lobby/LobbySettings.h"

#include "core/GameAnalytics.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/UserDetails.h"
#include "net/LobbyServerRequest.h"
#include "net/SocketManager.h"
#include "social/FacebookManager.h"
#include "social/SoundSwitches.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

ENG_REGISTER_COMPONENT(LobbySettings);

namespace {

using Event = FirebaseManager::EventName;
using Switch = SoundSwitches::Switch;

// Writes to the child named "Text". A missing button, child or text component is passed over, so
// callers can hand in an empty reference.
void SetLabel(eng::Object* button, const std::string& text)
{
    if (eng::Object* label = button == nullptr ? nullptr : button->Find("Text")) {
        if (eng::Text* shown = label->GetComponent<eng::Text>()) {
            shown->SetText(text);
        }
    }
}

void SetUsable(eng::Object* button, bool usable)
{
    if (eng::Button* control = button == nullptr ? nullptr : button->GetComponent<eng::Button>()) {
        control->SetInteractable(usable);
    }
}

// Judged by length: a guest's id "NA" has 2 characters, and 2 > 2 is false, so the button offers
// LOGIN. An empty id counts as not linked too.
bool IsLinked()
{
    return GameModelFactory::Instance().userDetails.fbId.size() > 2;
}

} // namespace

void LobbySettings::OnCreate()
{
    PopupMenuBase::OnCreate();
    eng::Object& self = GetObject();
    sfxButton = eng::Ref<eng::Object>(self.Find("BG/Sound"));
    musicButton = eng::Ref<eng::Object>(self.Find("BG/Music"));
    vibrateButton = eng::Ref<eng::Object>(self.Find("BG/Vibration"));
    facebook = eng::Ref<eng::Object>(self.Find("BG/Facebook"));
    rateUs = eng::Ref<eng::Object>(self.Find("BG/RateUs"));
    report = eng::Ref<eng::Object>(self.Find("BG/Report"));
}

void LobbySettings::OnShow()
{
    PopupMenuBase::OnShow();
    ShowButtonsState();
    // The connection is read only here. ShowButtonsState doesn't touch usability, so these buttons
    // keep their state while the popup stays open, even if the connection changes.
    const GameManager* manager = GameManager::Existing();
    const bool online = manager != nullptr && manager->isOnline;
    SetUsable(rateUs.Get(), online);
    SetUsable(report.Get(), online);
    SetUsable(facebook.Get(), online);
}

void LobbySettings::ShowButtonsState()
{
    isSfxOn = SoundSwitches::IsOn(Switch::Sound);
    isMusicOn = SoundSwitches::IsOn(Switch::Music);
    isVibrationOn = SoundSwitches::IsOn(Switch::Vibration);
    SoundSwitches::ShowState(sfxButton.Get(), isSfxOn);
    SoundSwitches::ShowState(musicButton.Get(), isMusicOn);
    SoundSwitches::ShowState(vibrateButton.Get(), isVibrationOn);
    SetLabel(sfxButton.Get(), isSfxOn ? "SOUND ON" : "SOUND OFF");
    SetLabel(musicButton.Get(), isMusicOn ? "MUSIC ON" : "MUSIC OFF");
    SetLabel(vibrateButton.Get(), isVibrationOn ? "VIBRATION ON" : "VIBRATION OFF");
    SetLabel(facebook.Get(), IsLinked() ? "LOGOUT" : "LOGIN");
}

void LobbySettings::OnClick(const std::string& name)
{
    PopupMenuBase::OnClick(name);
    if (name == "Sound") {
        // Flip changes the switch and its result picks the event: true logs the "off" event, false
        // the "on" one.
        GameAnalytics::Log(SoundSwitches::Flip(Switch::Sound) ? Event::L_Settings_sound_off : Event::L_Settings_sound_on);
    } else if (name == "Music") {
        GameAnalytics::Log(SoundSwitches::Flip(Switch::Music) ? Event::L_Settings_music_off : Event::L_Settings_music_on);
    } else if (name == "Vibration") {
        GameAnalytics::Log(SoundSwitches::Flip(Switch::Vibration) ? Event::L_Settings_Vibration_off
                                                                     : Event::L_Settings_Vibration_on);
    } else if (name == "Facebook") {
        if (FacebookManager* manager = FacebookManager::instance) {
            if (IsLinked()) {
                manager->Logout();
            } else {
                manager->Login(true);
            }
        }
        // The popup closes whether or not a Facebook manager exists, without waiting for the login
        // or logout to finish.
        GoBack();
    } else if (name == "RateUs") {
        GameAnalytics::Log(Event::L_Settings_rate_us);
        if (ScreenManager* screens = ScreenManager::Instance()) {
            screens->ShowUIScreen(ScreenManager::UIScreens::RateUs);
        }
    } else if (name == "Report") {
        GameAnalytics::Log(Event::L_Settings_Report);
        if (ScreenManager* screens = ScreenManager::Instance()) {
            screens->ShowUIScreen(ScreenManager::UIScreens::ReportIssue);
        }
    } else if (name == "Logout") {
        // This button ends the application and leaves the Facebook link alone. The lobby is left
        // first, if there is a socket, and the quit follows ExitDelay (2 seconds) later.
        if (auto& lobby = SocketManager::Instance().lobbySocket) {
            lobby->ExitLobby();
        }
        Invoke(ExitDelay, [] {
            eng::Log::Info("Quitting the application from the settings");
            if (eng::App* app = eng::App::Current()) {
                app->Quit();
            }
        });
    }
    ShowButtonsState();
}
