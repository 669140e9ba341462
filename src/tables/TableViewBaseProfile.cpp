// The table screen's profile panels and seat pictures: the seat picture buttons, the opponent panel with
// its gift and block actions, the gained-experience label, the reward effect on the user's chips, avatar
// changes and downloaded Facebook pictures.
#include "tables/TableViewBase.h"

#include "core/DataAsset.h"
#include "core/FtueManager.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "core/ObjectMovementHelper.h"
#include "core/PopupQueueManager.h"
#include "core/ScreenManager.h"
#include "core/TimerPool.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "engine/platform/HttpPicture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tables/ChangeDiceUI.h"
#include "tables/GameTablePlayer.h"
#include "tables/TablePlayerManager.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

using Events = CustomEventManager::CustomEvents;

// The league names in league order (bronze first), as the seat records spell them in any case.
constexpr std::array<std::string_view, 7> LeagueNames = {"BRONZE", "SILVER", "GOLD", "PLATINUM", "DIAMOND", "MASTER",
                                                         "CHAMPION"};

// The result is a position in league order, which ShowOpponentProfile uses as an index into the
// league icons: "gold" gives 2, and "gold " with a trailing space gives nothing.
std::optional<std::size_t> LeagueIndex(std::string_view league)
{
    for (std::size_t i = 0; i < LeagueNames.size(); ++i) {
        const std::string_view name = LeagueNames[i];
        // The sizes are compared first because this form of std::equal reads as many characters
        // from league as name has, which would run past the end of a shorter text.
        if (name.size() == league.size() &&
            std::equal(name.begin(), name.end(), league.begin(), [](char a, char b) {
                // Only the seat's spelling is raised, as the table is already in capitals. The
                // cast is needed because toupper is undefined for negative char values.
                return a == std::toupper(static_cast<unsigned char>(b));
            })) {
            return i;
        }
    }
    return std::nullopt;
}

// A null object or one without a label is ignored, so callers can pass the result of Find straight
// in. Rich text is off so that player names show as they are spelled.
void SetText(eng::Object* object, const std::string& text)
{
    if (auto* label = object == nullptr ? nullptr : object->GetComponent<eng::Text>()) {
        label->SetRichTextEnabled(false);
        label->SetText(text);
    }
}

// Tolerates a missing object or button in the same way, so a layout without one of the buttons
// still gets the others wired.
void OnButton(eng::Object* object, std::function<void()> action)
{
    if (auto* button = object == nullptr ? nullptr : object->GetComponent<eng::Button>()) {
        MiscHelper::AddListener(*button, std::move(action));
    }
}

} // namespace

// Gives the seats their GameTablePlayer, connects the seat pictures and the opponent panel's
// buttons, and paints the dealer for online play.
void TableViewBase::WireTableExtras()
{
    // The listeners hold this handle instead of a bare this, and each one checks it at the tap
    // before it touches the view.
    eng::Ref<TableViewBase> self(this);
    if (eng::Object* parent = players.Get()) {
        for (int i = 0; i < parent->ChildCount(); ++i) {
            eng::Object& seat = *parent->GetChild(i);
            // Added only where missing, so a seat does not end up with two. MakeGiftFlights skips
            // a seat that lacks this component.
            if (seat.GetComponent<GameTablePlayer>() == nullptr) {
                seat.AddComponent<GameTablePlayer>();
            }
            // The index is captured by value, so each button keeps its own seat number: 0 is the
            // user's seat, and the others open the opponent panel.
            OnButton(Part(seat, playerImagePath), [self, i] {
                if (TableViewBase* view = self.Get()) {
                    if (i == 0) {
                        view->ShowPlayerProfile();
                    } else {
                        view->ShowOpponentProfile(i);
                    }
                }
            });
        }
    }
    if (eng::Object* panel = opponentProfilePanel.Get()) {
        const auto close = [self] {
            if (TableViewBase* view = self.Get()) {
                view->CloseOpponentPanel();
            }
        };
        OnButton(panel->FindChild("Close"), close);
        OnButton(panel->Find("BG/Close"), close);
        for (const char* action : {"SendGift", "BlockChat"}) {
            // Capturing the bare pointer is enough because string literals live as long as the
            // program. The same text forms the button's path and selects the branch in
            // OpponentPanelButtonsHandler, so both must change together.
            OnButton(panel->Find(std::string("BG/BGBottom/") + action), [self, action] {
                if (TableViewBase* view = self.Get()) {
                    view->OpponentPanelButtonsHandler(action);
                }
            });
        }
        panel->SetActive(false);
    }
    const GameManager* manager = GameManager::Existing();
    // The empty arguments make SetDealer repaint only, with no message and no change of the stored
    // id.
    if (manager != nullptr && manager->isOnline && !manager->isUserOptedOffline) {
        SetDealer({});
    }
}

// The event goes out before the screen is looked up, so the tap counts even when no profile screen
// exists.
void TableViewBase::ShowPlayerProfile()
{
    SendTableFtue(FtueManager::EventName::Sixdice_profile_btn_click, FtueManager::EventName::IB_profile_btn_click);
    ScreenManager* screens = ScreenManager::Instance();
    if (screens != nullptr && screens->GetScreenObject(ScreenManager::UIScreens::Profile) != nullptr) {
        screens->ShowUIScreen(ScreenManager::UIScreens::Profile);
        return;
    }
    eng::Log::Info("The profile popup is not in this build yet");
}

// Fills the panel from the seat's record, remembers whom it shows for the panel's buttons, and
// only then makes it visible.
void TableViewBase::ShowOpponentProfile(int seatIndex)
{
    SendTableFtue(FtueManager::EventName::Sixdice_opponent_btn_click, FtueManager::EventName::IB_opponent_btn_click);
    TablePlayerManager* seats = SeatList();
    eng::Object* panel = opponentProfilePanel.Get();
    eng::Object* seat = SeatAt(seatIndex);
    // The check for an empty list matters because front() below is undefined on one.
    if (seats == nullptr || seats->gameTablePlayers.empty() || panel == nullptr || seat == nullptr) {
        return;
    }
    const GameTablePlayerInfo* entry = &seats->gameTablePlayers.front();
    for (const GameTablePlayerInfo& candidate : seats->gameTablePlayers) {
        if (candidate.playerName == seat->Name()) {
            entry = &candidate;
            break;
        }
    }
    SetText(panel->Find("BG/NameBG/Text"), MiscHelper::TruncateForDisplay(entry->playerName));
    // The sprite is taken from the seat itself, so the panel shows whatever avatar or downloaded
    // picture is there without loading it again.
    eng::Object* seatPicture = Part(*seat, playerImagePath);
    auto* from = seatPicture == nullptr ? nullptr : seatPicture->GetComponent<eng::Image>();
    auto* to = panel->Find("BG/ProfilePic") ? panel->Find("BG/ProfilePic")->GetComponent<eng::Image>() : nullptr;
    if (from != nullptr && to != nullptr) {
        to->SetSprite(from->Sprite());
    }
    SetText(panel->Find("BG/Star/Level"), std::to_string(entry->level));
    SetText(panel->Find("BG/ChipsBG/Value"), std::to_string(entry->chips));
    SetText(panel->Find("BG/BGBottom/League"), entry->league);
    // The button's text names what the next tap will do, not the present state.
    const bool blocked = std::find(blockedPlayers.begin(), blockedPlayers.end(), entry->playerName) != blockedPlayers.end();
    SetText(panel->Find("BG/BGBottom/BlockChat/Text"), blocked ? "UNBLOCK CHAT" : "BLOCK CHAT");
    // Both are kept for OpponentPanelButtonsHandler: the index builds the gift click, and the name
    // goes into the block list, so a block follows the player and not the seat.
    opponentProfileIndex = seatIndex;
    opponentProfileName = entry->playerName;
    if (eng::Object* icon = panel->Find("BG/BGBottom/LeagueIcon")) {
        const auto league = LeagueIndex(entry->league);
        const std::vector<std::string> icons = DataAsset::Load().leagueIcons.sprites;
        // A league the client does not know (or has no icon for) shows no icon.
        const bool hasIcon = league && *league < icons.size();
        // "DIAMOND" has index 4, so it shows an icon only when the asset holds at least five.
        icon->SetActive(hasIcon);
        if (auto* image = icon->GetComponent<eng::Image>(); image != nullptr && hasIcon) {
            image->SetSprite(icons[*league]);
        }
    }
    panel->SetActive(true);
}

// Acts on the player last stored by ShowOpponentProfile. A name other than the two handled here
// does nothing and leaves the panel open.
void TableViewBase::OpponentPanelButtonsHandler(const std::string& buttonName)
{
    if (buttonName == "SendGift") {
        // Goes through the table's ordinary click handling, so seat 3 arrives there as "Gift_3".
        OnClick("Gift_" + std::to_string(opponentProfileIndex));
        CloseOpponentPanel();
    } else if (buttonName == "BlockChat") {
        const auto found = std::find(blockedPlayers.begin(), blockedPlayers.end(), opponentProfileName);
        // Worked out before the list changes, because push_back or erase can invalidate found and
        // the toast still needs the answer.
        const bool blocking = found == blockedPlayers.end();
        if (blocking) {
            blockedPlayers.push_back(opponentProfileName);
        } else {
            blockedPlayers.erase(found);
        }
        if (PopupQueueManager* popups = PopupQueueManager::Instance()) {
            popups->SetToast(1.0f, blocking ? "Chat has been blocked" : "Chat has been unblocked");
        }
        CloseOpponentPanel();
    }
}

void TableViewBase::CloseOpponentPanel()
{
    if (eng::Object* panel = opponentProfilePanel.Get()) {
        panel->SetActive(false);
    }
}

// The arguments are ignored and the amount comes from userDetails.gainXP, which must therefore be
// up to date before this runs.
void TableViewBase::ShowGainedXP(const Args& args)
{
    (void)args;
    eng::Object* seat = SeatAt(0);
    eng::Object* label = seat == nullptr ? nullptr : seat->FindChild("GainXP");
    if (label == nullptr) {
        return;
    }
    SetText(label, "+" + MiscHelper::ToKiloFormat(GameModelFactory::Instance().userDetails.gainXP) + " XP");
    ShowForAWhile(*label);
}

void TableViewBase::ShowRewardCollection(const Args& args)
{
    (void)args;
    eng::ParticleEffect* effect = rewardTargetParticle.Get();
    // One duration drives both the chip roll and the stopping of the effect, so they end together.
    // Without an effect the chips still roll, for one second.
    const float duration = effect == nullptr ? 1.0f : effect->Duration();
    if (effect != nullptr) {
        effect->Play();
    }
    RollUserChipNumbers(duration);
    // The effect may be gone when the delay ends, so the callback asks the handle again. A null
    // effect simply leaves it nothing to stop.
    eng::Ref<eng::ParticleEffect> handle(effect);
    TimerPool::Instance().Invoke(duration, [handle] {
        if (eng::ParticleEffect* playing = handle.Get()) {
            playing->Stop();
        }
    });
}

// A positive avatar number wins over a Facebook picture. Without either, the seat's picture stays
// as it is.
void TableViewBase::UpdateAvatar(const Args& args)
{
    (void)args;
    UserDetails& user = GameModelFactory::Instance().userDetails;
    eng::Object* seat = SeatAt(0);
    eng::Object* picture = seat == nullptr ? nullptr : Part(*seat, playerImagePath);
    auto* image = picture == nullptr ? nullptr : picture->GetComponent<eng::Image>();
    if (image == nullptr) {
        return;
    }
    if (const std::int32_t avatar = user.AvatarID(); avatar > 0) {
        image->SetSprite(AvatarSprite(std::to_string(avatar)));
        return;
    }
    // An id of one or two characters is not taken for a Facebook id; GetFBPic checks longer ones
    // more strictly.
    if (user.fbId.size() <= 2) {
        return;
    }
    const auto found = fbSprites.find(user.Name());
    if (found != fbSprites.end()) {
        // A picture already kept raises the same event as a finished download, so both take one
        // path to the seat.
        CustomEventManager::Instance().Invoke(Events::OnFBPicDownloaded, {user.Name(), found->second});
    } else {
        GetFBPic(user.Name(), user.fbId);
    }
}

// The sprite is stored under the player's name before the seat is looked up, so UpdateAvatar can
// reuse it even if no seat could be painted now.
void TableViewBase::OnFBPicDownloaded(const Args& args)
{
    const std::string name = CustomEventManager::TextArgument(args, 0);
    const std::string sprite = CustomEventManager::TextArgument(args, 1);
    if (name.empty() || sprite.empty()) {
        return;
    }
    fbSprites[name] = sprite;
    eng::Object* seat = SeatOf(name);
    eng::Object* picture = seat == nullptr ? nullptr : Part(*seat, playerImagePath);
    if (auto* image = picture == nullptr ? nullptr : picture->GetComponent<eng::Image>()) {
        image->SetSprite(sprite);
    }
}

// Starts at most one download per player name at a time and reports success through the
// OnFBPicDownloaded event instead of painting the seat itself.
void TableViewBase::GetFBPic(const std::string& playerName, const std::string& facebookId)
{
    // Only a seat's real Facebook id (digits, longer than an avatar number) goes into the address.
    const std::string address =
        IsFacebookPictureId(facebookId)
            ? MiscHelper::FacebookPictureAddress(eng::Settings::Get("graph.host", "graph.facebook.com"), facebookId)
            : std::string();
    eng::HttpPicture* downloader = eng::HttpPicture::Current();
    if (address.empty() || downloader == nullptr || playerName.empty()) {
        return; // the seat keeps the default avatar
    }
    // insert reports false when the name is already in the set, which means a download for that
    // player is still running and will serve this request too.
    if (!picturesLoading.insert(playerName).second) {
        return;
    }
    eng::Ref<TableViewBase> self(this);
    // The name is captured by value because the caller's reference may no longer be valid when the
    // answer arrives.
    downloader->Download(address, eng::Ref<eng::Component>(this), [self, playerName](const eng::HttpPicture::Result& result) {
        TableViewBase* view = self.Get();
        if (view == nullptr) {
            return;
        }
        // Erased before the result is examined, so a failed download or a departed player does not
        // block a later attempt for the same name.
        view->picturesLoading.erase(playerName);
        if (!result.ok) {
            eng::Log::Warning("Facebook picture of " + playerName + " not loaded: " + result.error);
            return;
        }
        // A player who left meanwhile gets no picture kept for a return.
        if (view->SeatOf(playerName) == nullptr) {
            return;
        }
        CustomEventManager::Instance().Invoke(Events::OnFBPicDownloaded, {playerName, result.sprite});
    });
}
