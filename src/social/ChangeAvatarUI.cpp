/*
 * Fills the profile popup from the shared user record and writes the player's edits back to it.
 * OnCreate looks up the widgets and builds the avatar row; OnShow refreshes the contents and
 * remembers the stored avatar and name as a baseline. OnToggle and OnNameEndEdit change the record
 * at once, but the lobby server hears of it when the popup closes, through SendChange. One number
 * ties the row together: an avatar id is also the entry's child index, its object name and its
 * slot in avatarToggle, with 0 kept for the Facebook picture.
 */
#include "social/ChangeAvatarUI.h"

#include "core/CustomEventManager.h"
#include "core/DataAsset.h"
#include "core/GameAnalytics.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "core/SaturatingMath.h"
#include "core/UserDetails.h"
#include "lobby/LeagueUI.h"
#include "net/LobbyServerRequest.h"
#include "net/SocketManager.h"
#include "net/WireGrammar.h"
#include "social/FacebookManager.h"
#include "social/PlayerText.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

#include <algorithm>
#include <cmath>

ENG_REGISTER_COMPONENT(ChangeAvatarUI);

namespace {

using Event = FirebaseManager::EventName;
using Events = CustomEventManager::CustomEvents;

constexpr const char* Row = "PopupBG/Content/ProfilePicContainer/Scroll View/Viewport/Content";
constexpr const char* AvatarScroll = "PopupBG/Content/ProfilePicContainer/Scroll View";
constexpr const char* Placeholder = "PopupBG/Content/PlayerName/Placeholder";

// Returns a reference to the shared record, so a write through it is visible to the rest of the
// game at once.
UserDetails& User()
{
    return GameModelFactory::Instance().userDetails;
}

// A missing object and a missing component both give an empty Ref, so callers test Get() before
// use and a changed layout loses a widget instead of crashing.
template <typename T>
eng::Ref<T> Find(eng::Object& root, const char* path)
{
    eng::Object* found = root.Find(path);
    return eng::Ref<T>(found == nullptr ? nullptr : found->GetComponent<T>());
}

void SetText(eng::Object& root, const char* path, const std::string& text)
{
    if (eng::Text* label = Find<eng::Text>(root, path).Get()) {
        label->SetText(text);
    }
}

// Without a lobby socket nothing is sent; the new values then remain in the user record alone.
void SendPictureChange()
{
    if (auto& lobby = SocketManager::Instance().lobbySocket) {
        lobby->ChangePicture();
    }
}

} // namespace

void ChangeAvatarUI::ReadProperties(eng::Properties& properties)
{
    PopupMenuBase::ReadProperties(properties);
    properties.Read("avatarElement", avatarElement);
}

int ChangeAvatarUI::AvatarCount() const
{
    return static_cast<int>(avatars.size());
}

// Ids count from 1 and the list from 0, so id 3 gives avatars[2]. The range test comes before the
// cast, because a negative id turned into size_t would become a huge index.
std::string ChangeAvatarUI::AvatarSprite(int id) const
{
    return id >= 1 && id <= AvatarCount() ? avatars[static_cast<std::size_t>(id - 1)] : std::string();
}

void ChangeAvatarUI::OnCreate()
{
    eng::Object& self = GetObject();
    horizontalGrid = eng::Ref<eng::Object>(self.Find(Row));
    avatarsScollRect = Find<eng::ScrollRect>(self, AvatarScroll);
    playerIcon = Find<eng::Image>(self, "PopupBG/Content/PlayerIconContainer/IconMask/PlayerIcon");
    nameField = Find<eng::InputField>(self, "PopupBG/Content/PlayerName");
    nameError = eng::Ref<eng::Object>(self.Find("PopupBG/Content/NameError"));
    expBar = Find<eng::Slider>(self, "PopupBG/Content/XPBar");
    facebookConnect = eng::Ref<eng::Object>(self.Find("PopupBG/Content/FacebookConnect"));
    facebookButtonText = Find<eng::Text>(self, "PopupBG/Content/FacebookConnect/Text");
    avatars = DataAsset::Load().avatars.sprites;
    // One slot more than there are pictures, since slot 0 belongs to the Facebook entry: 12
    // pictures need slots 0 to 12. The avatar list must be loaded before this line.
    avatarToggle.assign(static_cast<std::size_t>(AvatarCount()) + 1, {});

    SetText(self, Placeholder, MiscHelper::TruncateForDisplay(User().Name()));
    // The listeners hold a Ref instead of a bare this and check it on each call, so an event that
    // outlives the popup does nothing.
    eng::Ref<ChangeAvatarUI> me(this);
    if (eng::InputField* field = nameField.Get()) {
        field->onEndEdit.AddListener([me](const std::string& typed) {
            if (ChangeAvatarUI* popup = me.Get()) {
                popup->OnNameEndEdit(typed);
            }
        });
    }
    if (eng::Slider* slider = expBar.Get()) {
        // Each step of the count-up in OnFrame reaches the experience labels through this
        // listener.
        slider->onValueChanged.AddListener([me](float value) {
            if (ChangeAvatarUI* popup = me.Get()) {
                popup->ShowExperienceTexts(value);
            }
        });
    }
    const GameManager* manager = GameManager::Existing();
    const bool inLobby = manager != nullptr && manager->LoadedSceneName() == GameManager::SceneLobby;
    // Outside the lobby the name can be read but not edited: the field takes no input and the
    // image on its own object is switched off.
    if (!inLobby) {
        if (eng::InputField* field = nameField.Get()) {
            field->SetInteractable(false);
            if (eng::Image* image = field->GetObject().GetComponent<eng::Image>()) {
                image->SetEnabled(false);
            }
        }
    }
    ShowAvatars();
    PopupMenuBase::OnCreate();
}

// "NA" asks for the player's own picture. It may arrive after a download, so the image keeps its
// present sprite until then, or for good if there is no FacebookManager.
void ChangeAvatarUI::ShowOwnPicture(eng::Image* image)
{
    if (image == nullptr) {
        return;
    }
    if (FacebookManager* facebook = FacebookManager::instance) {
        facebook->GetFBPic(*image, "NA");
    }
}

// Runs from both OnCreate and OnShow. Entries already in the row are reused and just the lacking
// ones are instantiated, so showing the popup again does not lengthen the row.
void ChangeAvatarUI::ShowAvatars()
{
    UserDetails& user = User();
    selectedAvatarId = user.AvatarID();
    // Logout stores "NA" as the id; its two characters fail this length test, so the player counts
    // as not linked.
    isFBProfilePic = user.fbId.size() > 3;
    eng::Object* row = horizontalGrid.Get();
    eng::ToggleGroup* group = row == nullptr ? nullptr : row->GetComponent<eng::ToggleGroup>();
    const int count = AvatarCount();
    avatarToggle.resize(static_cast<std::size_t>(count) + 1);
    for (int index = 0; row != nullptr && index <= count; ++index) {
        eng::Object* entry = index < row->ChildCount() ? row->GetChild(index) : eng::Instantiate(avatarElement, row);
        if (entry == nullptr) {
            break;
        }
        // The name carries the avatar id: OnToggle parses the name it receives back into a number.
        entry->SetName(std::to_string(index));
        eng::Object* icon = entry->Find("ImageBG/IconMask/Icon");
        eng::Image* iconImage = icon == nullptr ? nullptr : icon->GetComponent<eng::Image>();
        if (index == 0) {
            // The Facebook entry is hidden and not removed for an unlinked player; removing it
            // would shift the children and break the match between index and avatar id.
            entry->SetActive(isFBProfilePic);
            if (isFBProfilePic) {
                ShowOwnPicture(iconImage);
            }
        } else if (iconImage != nullptr) {
            iconImage->SetSprite(AvatarSprite(index));
        }
        eng::Toggle* toggle = entry->GetComponent<eng::Toggle>();
        // A slot that still holds a live toggle is left alone, so the group is assigned once per
        // entry.
        if (toggle != nullptr && !avatarToggle[static_cast<std::size_t>(index)].Get()) {
            avatarToggle[static_cast<std::size_t>(index)] = eng::Ref<eng::Toggle>(toggle);
            if (group != nullptr) {
                toggle->SetGroup(group);
            }
        }
        if (toggle != nullptr) {
            // Cleared silently, because a notification here could reach OnToggle and overwrite the
            // stored avatar while the row is still being filled.
            toggle->SetIsOnWithoutNotify(false);
        }
    }
    // Id 0 means the Facebook picture, which an unlinked player does not have, so the first avatar
    // is taken instead.
    if (!isFBProfilePic && selectedAvatarId == 0) {
        selectedAvatarId = 1;
    }
    // A stored id beyond the list falls back to the last picture: 40 with 12 pictures becomes 12.
    // With an empty list the upper bound is still 1, as clamp needs a valid range; id 1 then has
    // no slot in a vector of size 1 and the next test returns.
    selectedAvatarId = std::clamp(selectedAvatarId, 0, std::max(count, 1));
    if (static_cast<std::size_t>(selectedAvatarId) >= avatarToggle.size()) {
        return;
    }
    if (eng::Toggle* chosen = avatarToggle[static_cast<std::size_t>(selectedAvatarId)].Get()) {
        chosen->SetIsOnWithoutNotify(true);
    }
    if (eng::Image* icon = playerIcon.Get()) {
        if (selectedAvatarId == 0) {
            ShowOwnPicture(icon);
        } else {
            icon->SetSprite(AvatarSprite(selectedAvatarId));
        }
    }
}

void ChangeAvatarUI::OnShow()
{
    PopupMenuBase::OnShow();
    eng::Object& self = GetObject();
    GameManager* manager = GameManager::Existing();
    UserDetails& user = User();
    isLobby = manager != nullptr && manager->LoadedSceneName() == GameManager::SceneLobby;
    isFirstProfileToggle = true;
    if (eng::ScrollRect* scroll = avatarsScollRect.Get()) {
        // The avatar list stays closed until the player taps ChangePic.
        scroll->GetObject().SetActive(false);
    }
    const std::string shownName = MiscHelper::TruncateForDisplay(user.Name());
    SetText(self, Placeholder, shownName);
    if (eng::InputField* field = nameField.Get()) {
        field->SetTextWithoutNotify(shownName);
    }
    const GameManager::GameType game = manager == nullptr ? GameManager::GameType::None : manager->CurrentGameType();
    // At a table the popup shows the chips the player has in play; slots, the lobby and a missing
    // manager show the full balance.
    const bool atTable = game != GameManager::GameType::None && game != GameManager::GameType::Slots;
    SetText(self, "PopupBG/Content/ChipsBg/Text", MiscHelper::ToKiloFormat(atTable ? user.InChips() : user.Chips()));
    // A server's negative count is shown as none, as the chips are.
    SetText(self, "PopupBG/Content/CoinsBG/Text", MiscHelper::ToKiloFormat(std::max<std::int64_t>(0, user.Coins())));
    // Leagues count from 1 and the league list from 0. At and Icon take the index, while Name
    // takes the league number itself.
    const int leagueIndex = user.currentLeague - 1;
    if (eng::Object* badge = self.Find("PopupBG/Content/LeagueIcon")) {
        const bool known = LeagueUI::LeagueData::At(leagueIndex) != nullptr;
        badge->SetActive(known);
        if (known) {
            SetText(self, "PopupBG/Content/LeagueIcon/Text", LeagueUI::LeagueData::Name(user.currentLeague));
            if (eng::Image* icon = badge->GetComponent<eng::Image>()) {
                icon->SetSprite(LeagueUI::LeagueData::Icon(leagueIndex));
            }
        }
    }
    // Must run before the Facebook button's label is set below, which reads the isFBProfilePic
    // computed here.
    ShowAvatars();
    if (eng::Object* error = nameError.Get()) {
        error->SetActive(false);
    }
    if (eng::Object* connect = facebookConnect.Get()) {
        // Hidden during a game and not tappable offline; both of its actions close the lobby
        // connection.
        connect->SetActive(manager == nullptr || manager->GetGameState() != GameManager::GameState::InGame);
        if (eng::Button* button = connect->GetComponent<eng::Button>()) {
            button->SetInteractable(manager != nullptr && manager->isOnline);
        }
    }
    if (eng::Text* label = facebookButtonText.Get()) {
        label->SetText(isFBProfilePic ? "LOGOUT" : "CONNECT");
    }
    SetText(self, "PopupBG/Content/XPBar/PreXp/Text", MiscHelper::ToKiloFormat(std::max(0, user.currentLevel)));
    SetText(self, "PopupBG/Content/XPBar/NxtXp/Text", MiscHelper::ToKiloFormat(NextLevelShown(user)));
    if (eng::Slider* slider = expBar.Get()) {
        // At least 1, so that the bar keeps a usable range while levelUpXp is still 0.
        slider->SetMaxValue(static_cast<float>(std::max(1, user.levelUpXp)));
        slider->SetValueWithoutNotify(0.0f);
    }
    // Setting expElapsed back to 0 restarts the count-up, which OnFrame then carries on. The
    // slider was reset without notifying, so the labels are refreshed by a direct call.
    expFrom = 0.0f;
    expTo = static_cast<float>(user.currentXp);
    expElapsed = 0.0f;
    ShowExperienceTexts(0.0f);
    // The baseline is the stored id, not selectedAvatarId. If ShowAvatars corrected a stored 0 to
    // 1, GoBack compares 1 with 0 and sends the correction even though nothing was tapped.
    currentAvatar = user.AvatarID();
    currentName = user.Name();
}

void ChangeAvatarUI::OnHide()
{
    PopupMenuBase::OnHide();
    if (eng::ScrollRect* scroll = avatarsScollRect.Get()) {
        scroll->GetObject().SetActive(false);
    }
    if (eng::Object* row = horizontalGrid.Get()) {
        // Scrolls the row back to its start for the next opening.
        row->Rect().anchoredPosition = {0, 0};
    }
}

// The slider value is ignored; the labels are computed from expElapsed, so that must be updated
// before this is called.
void ChangeAvatarUI::ShowExperienceTexts(float)
{
    eng::Object& self = GetObject();
    const UserDetails& user = User();
    const bool known = ExperienceKnown(user);
    // The slider's float cannot hold a large XP exactly: the text follows the count-up's own progress.
    const double progress = std::clamp(static_cast<double>(expElapsed) / ExperienceSeconds, 0.0, 1.0);
    // Half a second into the one-second count-up, 5000 XP shows as 2500. A negative XP counts as
    // 0.
    const auto shownXp = static_cast<std::int64_t>(std::llround(static_cast<double>(std::max<std::int64_t>(0, user.currentXp)) * progress));
    SetText(self, "PopupBG/Content/XPBar/Handle Slide Area/Handle/Text",
            known ? MiscHelper::ToCommaSeparated(shownXp) : std::string());
    SetText(self, "PopupBG/Content/XPBar/DesText",
            known ? MiscHelper::ToCommaSeparated(user.requiredXp) + " XP required for level " +
                        MiscHelper::ToKiloFormat(NextLevelShown(user))
                  : std::string());
}

bool ChangeAvatarUI::ExperienceKnown(const UserDetails& user)
{
    return user.levelUpXp > 0;
}

// With level 7, a server value of 9 gives 9, while 0 or 7 gives 8. The step goes through
// SaturatingMath because a plain signed addition could overflow, which C++ leaves undefined.
std::int32_t ChangeAvatarUI::NextLevelShown(const UserDetails& user)
{
    const std::int32_t current = std::max(0, user.currentLevel);
    if (user.nextLevel > current) {
        return user.nextLevel;
    }
    return SaturatingMath::Add<std::int32_t>(current, 1);
}

void ChangeAvatarUI::OnFrame()
{
    if (expElapsed < ExperienceSeconds) {
        // Capped at the duration, so the last step lands exactly on expTo and the branch then
        // stops running. It is advanced before SetValue, whose listener reads it.
        expElapsed = std::min(ExperienceSeconds, expElapsed + static_cast<float>(eng::Time::DeltaTime()));
        if (eng::Slider* slider = expBar.Get()) {
            slider->SetValue(expFrom + (expTo - expFrom) * (expElapsed / ExperienceSeconds));
        }
    }
    // This is a mere length test on the text being typed. The verdict falls in OnNameEndEdit,
    // which can bring the error back.
    eng::Object* error = nameError.Get();
    eng::InputField* field = nameField.Get();
    // Hidden again once the player edits a long enough name.
    if (error != nullptr && error->ActiveSelf() && field != nullptr && field->IsFocused() &&
        field->GetText().size() > 3) {
        error->SetActive(false);
    }
}

void ChangeAvatarUI::OnToggle(bool value, const std::string& toggleName)
{
    PopupMenuBase::OnToggle(value, toggleName);
    const std::optional<std::int32_t> id = WireGrammar::TryInt(toggleName);
    // Dropped here are toggles being switched off, names that are not numbers and ids outside the
    // row.
    if (!value || !id || *id < 0 || *id > AvatarCount()) {
        return;
    }
    selectedAvatarId = *id;
    UserDetails& user = User();
    if (*id == 0 && isFBProfilePic) {
        user.AvatarID(0);
        ShowOwnPicture(playerIcon.Get());
    } else if (*id != 0) {
        // The record changes with the tap, while the server is told on closing, so trying several
        // avatars sends one change.
        user.AvatarID(*id);
        if (eng::Image* icon = playerIcon.Get()) {
            icon->SetSprite(AvatarSprite(*id));
        }
    }
    if (isLobby) {
        // The first selection after each OnShow is not logged; it just clears the flag.
        if (!isFirstProfileToggle) {
            GameAnalytics::Log(Event::Lobby_profile_icon, "picId", *id);
        }
        isFirstProfileToggle = false;
    }
}

// The text is cleaned before it is judged, and the cleaned form is what gets stored. The edit is
// logged in the lobby whether or not the name was accepted.
void ChangeAvatarUI::OnNameEndEdit(const std::string& typed)
{
    UserDetails& user = User();
    const std::string name = PlayerText::Clean(typed);
    const bool accepted = PlayerText::IsAcceptableName(name);
    if (accepted) {
        user.Name(name);
    } else if (eng::InputField* field = nameField.Get()) {
        field->SetTextWithoutNotify(MiscHelper::TruncateForDisplay(user.Name()));
    }
    if (eng::Object* error = nameError.Get()) {
        error->SetActive(!accepted);
    }
    if (isLobby) {
        GameAnalytics::Log(Event::L_Profile_popup_edit_name);
    }
}

// ChangePicture takes no arguments, so both callers write the avatar id into the user record
// first. The two local events are raised even when there is no lobby socket.
void ChangeAvatarUI::SendChange()
{
    SendPictureChange();
    CustomEventManager::Instance().Invoke(Events::ChangeAvatar);
    CustomEventManager::Instance().Invoke(Events::UpdateHudDetails);
}

void ChangeAvatarUI::OnClick(const std::string& name)
{
    if (name == "Okay") {
        // Through the screen manager's back step, so the back key never closes this popup a second time.
        UIScreen::OnClick(name);
        User().AvatarID(selectedAvatarId);
        // Moving the baseline along means a later GoBack finds no difference and does not send the
        // same change again. Unlike GoBack, Okay sends without comparing.
        currentAvatar = selectedAvatarId;
        currentName = User().Name();
        SendChange();
        GameAnalytics::Log(Event::L_Profile_popup_close);
        // Calls the base step directly, since this class's own GoBack would log the closing a
        // second time.
        PopupMenuBase::GoBack();
        return;
    }
    PopupMenuBase::OnClick(name);
    if (name == "FacebookConnect") {
        if (FacebookManager* facebook = FacebookManager::instance) {
            // Uses the same flag as the button's LOGOUT or CONNECT label, so the action matches
            // what the player reads.
            if (isFBProfilePic) {
                facebook->Logout();
            } else {
                facebook->Login(true);
            }
        }
        GameAnalytics::Log(Event::L_Profile_popup_fb_tap);
    } else if (name == "ChangePic") {
        if (eng::ScrollRect* scroll = avatarsScollRect.Get()) {
            scroll->GetObject().SetActive(true);
        }
        GameAnalytics::Log(Event::L_Profile_popup_change_pic);
    }
}

void ChangeAvatarUI::GoBack()
{
    // A second back press during the closing must not send or log again.
    if (IsClosing()) {
        return;
    }
    UserDetails& user = User();
    user.AvatarID(selectedAvatarId);
    // Sends just when something differs from the baseline, so looking at the profile without a
    // change costs no request.
    if (selectedAvatarId != currentAvatar || user.Name() != currentName) {
        currentAvatar = selectedAvatarId;
        currentName = user.Name();
        SendChange();
    }
    GameAnalytics::Log(Event::L_Profile_popup_close);
    PopupMenuBase::GoBack();
}
