/*
 * Runs the popup in which players share their own referral code and redeem a friend's.
 * OnFirstFrame prepares the share image and the header, OnShow refreshes the player's code, and
 * OnClick routes a button's name to a share, the clipboard or Redeem. Redeem checks the typed code
 * locally before it hands a request to the lobby session.
 */
#include "social/AddFriendUI.h"

#include "core/GameAnalytics.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "core/PopupQueueManager.h"
#include "core/UserDetails.h"
#include "lobby/LeagueUI.h"
#include "net/LobbyServerRequest.h"
#include "net/LobbySession.h"
#include "net/ServerResponseBase.h"
#include "net/SocketManager.h"
#include "social/PlayerText.h"
#include "social/Social.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/platform/Platform.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

ENG_REGISTER_COMPONENT(AddFriendUI);

namespace {

using Event = FirebaseManager::EventName;
constexpr const char* CodeField = "PopupBG/Content/Redeem/FriendCode";
constexpr const char* OwnCode = "PopupBG/Content/Copy/Code";

eng::InputField* Field(eng::Object& root)
{
    eng::Object* field = root.Find(CodeField);
    return field == nullptr ? nullptr : field->GetComponent<eng::InputField>();
}

// Null when the path is not found and also when the object there has no text component, so callers
// test the result before use.
eng::Text* Label(eng::Object& root, const char* path)
{
    eng::Object* label = root.Find(path);
    return label == nullptr ? nullptr : label->GetComponent<eng::Text>();
}

} // namespace

void AddFriendUI::OnFirstFrame()
{
    Social::Instance().LoadImage(Social::Platform::Others, Social::ShareType::Referral);
    if (eng::InputField* field = Field(GetObject())) {
        field->onEndEdit.AddListener([](const std::string&) { GameAnalytics::Log(Event::L_Add_friend_popup_enter_code); });
    }
    const UserDetails& user = GameModelFactory::Instance().userDetails;
    // Leagues count from 1 and the table from 0, so league 1 reads entry 0. Without an entry the
    // header keeps the text it has.
    if (const LobbyLeagueEntry* league = LeagueUI::LeagueData::At(user.currentLeague - 1)) {
        if (eng::Text* header = Label(GetObject(), "PopupBG/Content/Header2BG/Text")) {
            header->SetText("GET UP TO <b>" + MiscHelper::ToKiloFormat(league->referralChips) + "</b> FOR FREE !!");
        }
    }
}

void AddFriendUI::OnShow()
{
    PopupMenuBase::OnShow();
    // Set at each showing rather than once, so a code that changed since the first frame is picked
    // up.
    if (eng::Text* code = Label(GetObject(), OwnCode)) {
        code->SetText(GameModelFactory::Instance().userDetails.refCode);
    }
}

void AddFriendUI::ClaimFailed(const std::string& message)
{
    if (PopupQueueManager* popups = PopupQueueManager::Instance()) {
        popups->SetPopup("CLAIM FAILED", message, "OK", nullptr);
    }
}

void AddFriendUI::Redeem()
{
    eng::InputField* field = Field(GetObject());
    // Both checks and the request use the cleaned text, not the text as typed.
    const std::string code = PlayerText::CleanCode(field == nullptr ? std::string() : field->GetText());
    // Returns before the field is cleared and the redeem event is logged.
    if (code.empty()) {
        ClaimFailed("Please enter Bonus code.");
        return;
    }
    // The player's own code is refused here, without a request to the lobby.
    if (code == GameModelFactory::Instance().userDetails.refCode) {
        ClaimFailed("Please enter your friend's referral code.");
    } else {
        // The code reaches the account only on a live session: typed while a resumed session is not yet
        // live, it waits for it, and one the lobby never answered goes out again there.
        LobbySession::SendWhenLive(LobbyServerRequest::RedeemReferralLine(code), ServerResponseBase::ReferCodeAck);
    }
    // Reached after a refused own code as well as after a request, so in both cases the next entry
    // starts from an empty field.
    field->SetTextWithoutNotify("");
    GameAnalytics::Log(Event::L_Add_friend_popup_redeem);
}

void AddFriendUI::OnClick(const std::string& name)
{
    PopupMenuBase::OnClick(name);
    using Platform = Social::Platform;
    // The names must match what the popup's buttons pass in; an unknown one gets only the base
    // class's handling.
    if (name == "WhatsApp") {
        Social::Instance().Share(Platform::WhatsApp, Social::ShareType::Referral);
        GameAnalytics::Log(Event::L_Add_friend_popup_WA);
    } else if (name == "FBShare") {
        Social::Instance().Share(Platform::Facebook, Social::ShareType::Referral);
        GameAnalytics::Log(Event::L_Add_friend_popup_FB);
    } else if (name == "Share") {
        Social::Instance().Share(Platform::Others, Social::ShareType::Referral);
        GameAnalytics::Log(Event::L_Add_friend_popup_More);
    } else if (name == "Copy") {
        // Copies the text that the label shows, which OnShow filled from the user details.
        eng::Text* code = Label(GetObject(), OwnCode);
        if (eng::Platform* platform = eng::Platform::Current(); platform != nullptr && code != nullptr) {
            platform->clipboard.SetText(code->GetText());
        }
        if (PopupQueueManager* popups = PopupQueueManager::Instance()) {
            popups->SetToast(1.2f, "Referral code copied to clipboard.");
        }
        GameAnalytics::Log(Event::L_Add_friend_popup_code_copy);
    } else if (name == "Redeem") {
        // Redeem logs its own event, so none is logged here.
        Redeem();
    } else if (name == "Back" || name == "Close") {
        // This branch only logs; it does not close the popup itself.
        GameAnalytics::Log(Event::L_Add_friend_popup_close);
    }
}
