/*
 * Builds the lobby's game tiles and turns taps on them into entering a game. On the first frame
 * the tiles are put in order and each place is given a game, which sets the tag or remembered name
 * that PopulateLobbyGames later uses to find it; defining must therefore come before filling.
 * Filling writes the stakes and attaches the click actions, and runs again on each
 * ReloadLobbyGames event without reordering. The actions lead to a table game, the stake popup or
 * Slots. Stakes, chips and last played levels come from the shared GameModelFactory models, while
 * the manager's current game type bars a second entry.
 */
#include "lobby/LobbyUI.h"

#include "core/AudioManager.h"
#include "core/FirebaseManager.h"
#include "core/FtueManager.h"
#include "core/GameAnalytics.h"
#include "core/GameBetData.h"
#include "core/GameData.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "core/PlayerPrefData.h"
#include "core/PopupQueueManager.h"
#include "core/ScreenManager.h"
#include "core/SpriteSequencePlayer.h"
#include "core/TimerPool.h"
#include "lobby/LeaderboardResult.h"
#include "lobby/LevelUpUI.h"
#include "net/SocketCommunicationBase.h"
#include "net/SocketManager.h"

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <filesystem>
#include <limits>

ENG_REGISTER_COMPONENT(LobbyUI);

// Static, so these outlive the screen: a lobby created again in the same run doesn't log the guest
// login a second time.
bool LobbyUI::isFirstGuestLogin = true;
bool LobbyUI::isFirstFBLogin = true;

namespace {

using GameType = GameManager::GameType;
using Events = CustomEventManager::CustomEvents;
using Fb = FirebaseManager::EventName;
using Ftue = FtueManager::EventName;

// Each row gives the order list's code, the key DefineWidget works with, the picture name and the
// tag, then whether the stake, edit and image children are shown. "SD", for example, becomes key
// "6dice", picture "six_dice" and tag "SixDice".
constexpr std::array<LobbyUI::WidgetKind, 4> Kinds = {{
    {"SD", "6dice", "six_dice", "SixDice", true, true, false},
    {"IB", "inbetween", "in_between", "Inbetween", true, true, false},
    {"Slots", "slots", "poker_slots", "Slots", true, false, false},
    {"DP", "dice_poker", "dice_poker", "DicePoker", false, false, true},
}};

void PlayEffectSound(std::string_view path)
{
    GameManager* manager = GameManager::Existing();
    if (manager != nullptr && manager->services.playEffect) {
        manager->services.playEffect(std::string(path));
    }
}

bool IsFirstLaunch()
{
    const GameManager* manager = GameManager::Existing();
    return manager != nullptr && manager->isFirstLaunch;
}

bool IsOnline()
{
    const GameManager* manager = GameManager::Existing();
    return manager != nullptr && manager->isOnline;
}

// These must match the tags in the Kinds table letter for letter: DefineWidget writes those onto
// the widgets and TaggedWidget searches for these. None gives an empty tag, which TaggedWidget
// treats as no widget.
std::string_view TagOf(GameType type)
{
    switch (type) {
    case GameType::Inbetween: return "Inbetween";
    case GameType::DicePoker: return "DicePoker";
    case GameType::SixDice: return "SixDice";
    case GameType::Slots: return "Slots";
    case GameType::None: break;
    }
    return {};
}

std::string_view SceneOf(GameType type)
{
    switch (type) {
    case GameType::Inbetween: return GameManager::SceneInBetween;
    case GameType::DicePoker: return GameManager::SceneDicePoker;
    case GameType::SixDice: return GameManager::SceneSixDice;
    case GameType::Slots: return GameManager::SceneSlots;
    case GameType::None: break;
    }
    return {};
}

} // namespace

// Keeps the player in the lobby when a game's scene file is absent. With no running app, or a type
// that has no scene, there is nothing to check and the answer is true.
bool LobbyUI::IsGameAvailable(GameType type)
{
    const std::string_view scene = SceneOf(type);
    eng::App* app = eng::App::Current();
    if (app == nullptr || scene.empty()) {
        return true;
    }
    // With an error code, exists doesn't throw; a failed check returns false, so the game then
    // counts as unavailable.
    std::error_code error;
    if (std::filesystem::exists(app->Loader().ScenePath(scene), error)) {
        return true;
    }
    eng::Log::Warning("The game " + std::string(TagOf(type)) + " is not available yet: its scene \"" +
                      std::string(scene) + "\" does not exist; staying in the lobby");
    return false;
}

namespace {

void SetActiveAt(eng::Object& root, std::string_view path, bool active)
{
    if (eng::Object* child = root.Find(path)) {
        child->SetActive(active);
    }
}

// The table games whose tiles show their entry stake (Dice Poker's never does; Slots has its own).
bool HasStakeLabel(GameType type)
{
    return type == GameType::SixDice || type == GameType::Inbetween;
}

// The level index into a list of `count` levels, or -1 when there is none.
int ClampedLevel(int index, std::size_t count)
{
    if (count == 0) {
        return -1;
    }
    // With 5 levels, index 7 becomes 4 and index -1 becomes 0. The empty list is handled above
    // because clamp needs a lower bound no greater than the upper one, and here that would be 0
    // and -1.
    return std::clamp(index, 0, static_cast<int>(count) - 1);
}

// Searches depth first and returns the first match, testing a child before its own children. The
// root itself is not tested.
eng::Object* FindTagged(eng::Object& root, std::string_view tag)
{
    for (const auto& child : root.Children()) {
        if (child->CompareTag(tag)) {
            return child.get();
        }
        if (eng::Object* found = FindTagged(*child, tag)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

// Returns a reference to the one shared hook, so it can be assigned through this call. It is empty
// until then, which is why callers test it before calling it.
std::function<std::vector<std::int64_t>()>& LobbyUI::SlotsMinimumBets()
{
    static std::function<std::vector<std::int64_t>()> hook;
    return hook;
}

// An unknown code serves as its own key, with no picture name, no tag and all extras hidden. The
// views in that result point into the code passed in, so its text must outlive them.
LobbyUI::WidgetKind LobbyUI::KindOfCode(std::string_view code)
{
    for (const WidgetKind& kind : Kinds) {
        if (kind.code == code) {
            return kind;
        }
    }
    return {code, code, "", "", false, false, false};
}

std::string LobbyUI::StakeLabel(std::int64_t minimum)
{
    // The range test keeps the cast from changing the amount: 5,000 takes the 32-bit form, while
    // 3,000,000,000 is above 2,147,483,647 and goes to the 64-bit one.
    if (minimum >= std::numeric_limits<std::int32_t>::min() && minimum <= std::numeric_limits<std::int32_t>::max()) {
        return MiscHelper::ToKiloFormat(static_cast<std::int32_t>(minimum));
    }
    // Beyond 32 bits both short forms read alike (whole thousands and "K").
    return MiscHelper::ToKiloFormat(minimum);
}

// The three single references are optional in the scene. One that is absent is not read, and the
// code using it tests Get() first.
void LobbyUI::ReadProperties(eng::Properties& properties)
{
    UIScreen::ReadProperties(properties);
    if (properties.HasReference("scrollContent")) {
        properties.Reference("scrollContent", scrollContent);
    }
    if (properties.HasReference("offlinePanel")) {
        properties.Reference("offlinePanel", offlinePanel);
    }
    if (properties.HasReference("ftueTemplate")) {
        properties.Reference("ftueTemplate", ftueTemplate);
    }
    properties.References("widgetSpritePlayer", widgetSpritePlayer);
}

void LobbyUI::OnCreate()
{
    UIScreen::OnCreate();
    // The prize, level-up and welcome popups open by themselves when the lobby's answers ask for them.
    LeaderboardResult::Wire();
    LevelUpUI::Wire();
    GameManager* manager = GameManager::Existing();
    if (manager != nullptr) {
        // The intro animation runs only for the first lobby created under a manager. Later ones
        // switch the animator off and show the Hud directly. The flag is set on creation, not when
        // the animation ends.
        if (manager->isLobbyWidgetAnimationComplete) {
            if (auto* intro = GetObject().GetComponent<eng::Animator>()) {
                intro->SetEnabled(false);
            }
            SetActiveAt(GetObject(), "Hud", true);
        }
        manager->isLobbyWidgetAnimationComplete = true;
    }
    const std::string& fbId = GameModelFactory::Instance().userDetails.fbId;
    if (isFirstGuestLogin && fbId == "NA") {
        GameAnalytics::Log(IsFirstLaunch() ? Fb::Day0_FS_guest_autologin : Fb::Guest_Auto_Login);
        isFirstGuestLogin = false;
    } else if (isFirstFBLogin && fbId.size() > 2) {
        isFirstFBLogin = false;
    }
}

void LobbyUI::OnShow()
{
    UIScreen::OnShow();
    widgetAnimationTimer = TimerPool::Instance().GetTimer(TimerPool::TimerType::Pool);
    CustomEventManager::Instance().AddListener(Events::ReloadLobbyGames,
                                               CustomEventManager::Listener::Of(this, &LobbyUI::ReloadLobbyGames));
}

// Undoes OnShow: the timer goes back to the pool and the listener is removed with the same object
// and method it was added with. Resetting the handle matters, since PlayWidgetAnimation tests it
// before scheduling another round.
void LobbyUI::OnHide()
{
    UIScreen::OnHide();
    TimerPool::Instance().ReleaseTimer(widgetAnimationTimer);
    widgetAnimationTimer.Reset();
    CustomEventManager::Instance().RemoveListener(Events::ReloadLobbyGames,
                                                  CustomEventManager::Listener::Of(this, &LobbyUI::ReloadLobbyGames));
}

void LobbyUI::OnFirstFrame()
{
    if (eng::Object* content = scrollContent.Get()) {
        for (std::size_t i = 0; i < WidgetNames.size(); ++i) {
            if (eng::Object* widget = MiscHelper::FindChildObject(*content, WidgetNames[i], true)) {
                // The tiles have rounded, transparent corners: a tap there is not a tap on the game. The
                // game's art that takes the taps lies on the widget's inner object of the same name.
                for (eng::Object* pictured : {widget, widget->FindChild(WidgetNames[i])}) {
                    if (eng::Image* picture = pictured != nullptr ? pictured->GetComponent<eng::Image>() : nullptr) {
                        picture->SetAlphaHitTestMinimumThreshold(1.0f);
                    }
                }
                if (widget->Parent() != content) {
                    widget->SetParent(content, false);
                }
                // Sibling order follows WidgetNames, so the widget at index 0 comes first in the
                // content. The forced rebuild after the loop applies the new order at once.
                widget->SetSiblingIndex(static_cast<int>(i));
            }
        }
        eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    }
    // A reference into the shared model: the default order written below stays there for later
    // readers too.
    std::vector<std::string>& order = GameModelFactory::Instance().gameData.GamesOrder;
    if (order.empty()) {
        order = {"SD", "IB", "Slots", "DP"};
    }
    // Place i in the order takes the widget WidgetNames[i]. With the default order, "Slots" at
    // index 2 turns the third widget into the Slots tile. This has to finish before
    // PopulateLobbyGames, which finds the table games by the tags set here.
    for (std::size_t i = 0; i < order.size(); ++i) {
        changeWidgetPosition(static_cast<int>(i), order[i]);
    }
    PopulateLobbyGames();
    if (AudioManager* audio = AudioManager::Existing()) {
        audio->SetBgmOn(PlayerPrefData::GetIntValue(PlayerPrefData::Music, 1) != 0);
        audio->SetSfxOn(PlayerPrefData::GetIntValue(PlayerPrefData::Sound, 1) != 0);
    }
    GameManager* manager = GameManager::Existing();
    // The manager can still say online while the lobby socket is missing or not connected; the
    // game state is then moved to Disconnected.
    if (manager != nullptr && manager->isOnline) {
        const LobbyServerRequest* lobby = SocketManager::Instance().lobbySocket.get();
        if (lobby == nullptr || lobby->GetSocketState() != SocketCommunicationBase::SocketState::Connected) {
            manager->SetGameState(GameManager::GameState::Disconnected);
        }
    }
    // Done last, so the loading panel goes only after the tiles are ordered and filled.
    if (manager != nullptr) {
        manager->EnableLoadingPanel(false);
    }
}

void LobbyUI::ReloadLobbyGames(const CustomEventManager::Args& args)
{
    (void)args;
    PopulateLobbyGames();
}

void LobbyUI::changeWidgetPosition(int slotIndex, std::string_view gameCode)
{
    // Only four widgets exist: a longer order list names nothing beyond them.
    if (slotIndex < 0 || static_cast<std::size_t>(slotIndex) >= WidgetNames.size()) {
        eng::Log::Warning("Lobby: no widget for game code '" + std::string(gameCode) + "' at place " +
                          std::to_string(slotIndex));
        return;
    }
    DefineWidget(WidgetNames[static_cast<std::size_t>(slotIndex)], KindOfCode(gameCode).key);
}

// Turns one widget into the tile of a game. The widget carries the tag, while its inner child of
// the same name carries the picture, the button and the stake, edit and image children. Without
// that child nothing is changed.
void LobbyUI::DefineWidget(std::string_view widgetName, std::string_view key)
{
    eng::Object* widget = Widget(widgetName);
    eng::Object* button = widget != nullptr ? widget->FindChild(widgetName) : nullptr;
    if (button == nullptr) {
        return;
    }
    WidgetKind kind{key, key, "", "", false, false, false};
    for (const WidgetKind& known : Kinds) {
        if (known.key == key) {
            kind = known;
        }
    }
    eng::Image* picture = button->GetComponent<eng::Image>();
    if (picture != nullptr) {
        picture->SetSprite(std::string(WidgetPictureFolder) + std::string(kind.picture));
        // Both pictures go back to white before the grey of dice_poker is applied, so a widget
        // defined again for another game doesn't keep the grey.
        picture->SetColor(eng::Color{1, 1, 1, 1});
    }
    SetActiveAt(*button, "Stake", kind.stakeShown);
    SetActiveAt(*button, "Edit", kind.editShown);
    SetActiveAt(*button, "Image", kind.imageShown);
    widget->SetTag(std::string(kind.tag));
    eng::Image* widgetPicture = widget->GetComponent<eng::Image>();
    if (widgetPicture != nullptr) {
        widgetPicture->SetColor(eng::Color{1, 1, 1, 1});
    }
    // Dice Poker is shown but can't be entered: its button is off here, and PopulateLobbyGames
    // attaches no action to it.
    if (eng::Button* control = button->GetComponent<eng::Button>()) {
        control->SetInteractable(key != "dice_poker");
    }
    if (key == "dice_poker") {
        if (picture != nullptr) {
            picture->SetColor(MiscHelper::SetColorValue(0xB9, 0xB7, 0xB7));
        }
        if (widgetPicture != nullptr) {
            widgetPicture->SetColor(MiscHelper::SetColorValue(0xB2, 0xB2, 0xB2));
        }
    }
    // PopulateLobbyGames finds the Slots tile by this name, not by its tag, when it writes the
    // Slots stake and attaches OpenSlots.
    if (key == "slots") {
        slotsWidget = std::string(widgetName);
    }
}

eng::Object* LobbyUI::Widget(std::string_view widgetName) const
{
    eng::Object* content = scrollContent.Get();
    return content != nullptr && !widgetName.empty() ? MiscHelper::FindChildObject(*content, widgetName, true) : nullptr;
}

eng::Object* LobbyUI::TaggedWidget(GameType type) const
{
    eng::Object* content = scrollContent.Get();
    const std::string_view tag = TagOf(type);
    return content != nullptr && !tag.empty() ? FindTagged(*content, tag) : nullptr;
}

// Two separate switches: interactable decides how the chip looks, blocking raycasts decides
// whether it takes the tap. Locked with looksLive true, it looks normal yet lets taps through;
// locked without it, it looks disabled as well. A CanvasGroup is added only when locking needs
// one, and an existing one is set back on unlocking.
void LobbyUI::LockStakeChip(eng::Object* stake, bool locked, bool looksLive)
{
    if (stake == nullptr) {
        return;
    }
    if (auto* control = stake->GetComponent<eng::Button>()) {
        control->SetInteractable(!locked || looksLive);
    }
    // A locked chip lets a tap through to its tile, which enters the game.
    auto* group = stake->GetComponent<eng::CanvasGroup>();
    if (group == nullptr && locked) {
        group = &stake->AddComponent<eng::CanvasGroup>();
    }
    if (group != nullptr) {
        group->SetBlocksRaycasts(!locked);
    }
}

// Records the button with its listener id so that RemoveActions can take off exactly this
// listener. An object that is null or has no button is ignored, which lets callers pass the result
// of FindChild unchecked.
void LobbyUI::AddAction(eng::Object* buttonObject, std::function<void()> action)
{
    eng::Button* button = buttonObject != nullptr ? buttonObject->GetComponent<eng::Button>() : nullptr;
    if (button == nullptr) {
        return;
    }
    actions.push_back({eng::Ref<eng::Button>(button), MiscHelper::AddListener(*button, std::move(action))});
}

void LobbyUI::RemoveActions()
{
    for (const Action& action : actions) {
        // A button may be gone by now; its entry is then just dropped with the rest.
        if (eng::Button* button = action.button.Get()) {
            button->onClick.RemoveListener(action.id);
        }
    }
    actions.clear();
}

// Fills the tiles from the current models and can be run any number of times. The table games are
// handled in the loop by their tags, and Slots after it, since its stakes come from a hook and its
// tap has its own path.
void LobbyUI::PopulateLobbyGames()
{
    // Must come first: each fill adds its listeners anew, so without this a tap after one reload
    // would run its action twice.
    RemoveActions();
    ShowPanels();
    GameModelFactory& models = GameModelFactory::Instance();
    UserDetails& user = models.userDetails;
    const bool online = IsOnline();
    eng::Ref<LobbyUI> self(this);
    // Walks the enum by value from None to Slots, so the game types must lie in that range. None
    // has no tag, finds no widget and is skipped.
    for (int value = static_cast<int>(GameType::None); value <= static_cast<int>(GameType::Slots); ++value) {
        const auto type = static_cast<GameType>(value);
        eng::Object* widget = TaggedWidget(type);
        eng::Object* button = widget != nullptr ? widget->FindChild(widget->Name()) : nullptr;
        if (button == nullptr) {
            continue;
        }
        const auto levels = models.gameData.gameBetData.find(type);
        if (levels == models.gameData.gameBetData.end() || levels->second.empty()) {
            // No stake to show or to edit: the tile keeps its picture alone, as Slots does without stakes.
            if (HasStakeLabel(type)) {
                SetActiveAt(*button, "Stake", false);
                SetActiveAt(*button, "Edit", false);
            }
            continue;
        }
        // A pointer into the user's data, so that the reset below also changes the level
        // OnLobbyGameClick will join. Other types have no remembered level and use the first.
        std::int32_t* lastPlayed = type == GameType::Inbetween ? &user.lastPlayedInbetween
                                   : type == GameType::SixDice ? &user.lastPlayedSixDice
                                                               : nullptr;
        const std::vector<GameBetData>& list = levels->second;
        const int wanted = lastPlayed != nullptr ? *lastPlayed : 0;
        // Guards the indexing below against a remembered level that is negative or beyond a list
        // that has become shorter.
        const bool known = wanted >= 0 && static_cast<std::size_t>(wanted) < list.size();
        std::int64_t minimum = list.front().minimumChipsToEnter;
        // The remembered level counts only online and when the player can afford it. With minimums
        // 100, 500 and 2,000, remembered level 2 and 1,500 chips, 1,500 >= 2,000 fails: the tile
        // shows 100 and the remembered level becomes 0, so label and entry agree.
        if (online && known && user.Chips() >= list[static_cast<std::size_t>(wanted)].minimumChipsToEnter) {
            minimum = list[static_cast<std::size_t>(wanted)].minimumChipsToEnter;
        } else if (lastPlayed != nullptr) {
            *lastPlayed = 0;
        }
        if (eng::Object* label = button->Find("Stake/Text")) {
            if (auto* text = label->GetComponent<eng::Text>()) {
                text->SetText(StakeLabel(minimum));
            }
        }
        if (type == GameType::DicePoker) {
            continue;
        }
        // Stakes that arrived after a fill without them bring the label back.
        if (HasStakeLabel(type)) {
            SetActiveAt(*button, "Stake", true);
        }
        // The action holds the screen through a Ref and tests it on each tap, rather than keeping
        // a bare pointer to the screen.
        AddAction(button, [self, type] {
            if (LobbyUI* lobby = self.Get()) {
                lobby->OnLobbyGameClick(type);
            }
        });
        if (online) {
            AddAction(button->FindChild("Stake"), [self, type] {
                if (LobbyUI* lobby = self.Get()) {
                    lobby->OnLobbyEditIconClick(type);
                }
            });
        }
        // Offline the stake cannot be changed: the chip shows the stake and looks it.
        LockStakeChip(button->FindChild("Stake"), !online);
        SetActiveAt(*button, "Edit", online);
    }

    const std::vector<std::int64_t> slotsMinimum = SlotsMinimumBets() ? SlotsMinimumBets()() : std::vector<std::int64_t>{};
    eng::Object* slots = Widget(slotsWidget);
    eng::Object* slotsButton = slots != nullptr ? slots->FindChild(slots->Name()) : nullptr;
    if (!slotsMinimum.empty() && slotsButton != nullptr) {
        // Leagues count from 1 and the list from 0. League 3 asks for index 2; with only two
        // stakes that is clamped to 1. Offline the first stake is shown.
        const int index = online ? ClampedLevel(user.currentLeague - 1, slotsMinimum.size()) : 0;
        if (eng::Object* label = slotsButton->Find("Stake/Text")) {
            if (auto* text = label->GetComponent<eng::Text>()) {
                // The label shows the cost across all lines, the stored minimum times SlotsLines.
                // OpenSlots compares the player's chips with the same product.
                text->SetText(MiscHelper::ToKiloFormat(static_cast<std::int64_t>(
                    slotsMinimum[static_cast<std::size_t>(index)] * SlotsLines)));
            }
        }
    }
    if (slotsButton != nullptr) {
        // Without Slots stakes there is no amount to show, so the label stays hidden.
        SetActiveAt(*slotsButton, "Stake", !slotsMinimum.empty());
        // The slot stake has no popup of its own: its chip only shows the stake, dimmed offline as the others.
        LockStakeChip(slotsButton->FindChild("Stake"), true, online);
        AddAction(slotsButton, [self] {
            if (LobbyUI* lobby = self.Get()) {
                lobby->OpenSlots();
            }
        });
    }
}

void LobbyUI::ShowPanels()
{
    if (eng::Object* panel = offlinePanel.Get()) {
        panel->SetActive(!IsOnline());
    }
}

// Enters a table game at the remembered level. The click sound plays even when the tap is then
// ignored.
void LobbyUI::OnLobbyGameClick(GameType type)
{
    PlayEffectSound(ClickSound);
    GameManager* manager = GameManager::Existing();
    // A current game type other than None means an entry is already under way, so a second tap is
    // ignored.
    if (manager == nullptr || manager->CurrentGameType() != GameType::None) {
        return;
    }
    // Checked before the type is set. Otherwise a game without its scene would leave the type set,
    // and the test above would turn away the next taps.
    if (!IsGameAvailable(type)) {
        return;
    }
    manager->CurrentGameType(type);
    UserDetails& user = GameModelFactory::Instance().userDetails;
    int index = 0;
    if (type == GameType::Inbetween) {
        index = user.lastPlayedInbetween;
        if (IsFirstLaunch()) {
            GameAnalytics::Log(Fb::Day0_FS_lobby_IB_click);
        }
        GameAnalytics::SendFtue(Ftue::Lobby_IB_btn_click);
        GameAnalytics::Log(Fb::Lobby_IB_icon);
    } else if (type == GameType::SixDice) {
        index = user.lastPlayedSixDice;
        if (IsFirstLaunch()) {
            GameAnalytics::Log(Fb::Day0_FS_lobby_6Dice_click);
        }
        GameAnalytics::SendFtue(Ftue::Lobby_sixDice_btn_click);
        GameAnalytics::Log(Fb::Lobby_6Dice_icon);
    }
    eng::Log::Info("Joining gameindex " + std::to_string(index));
    manager->JoinGame(index);
}

// Opens the stake popup for this game. The type is set before the popup is shown, so it is already
// in place when the popup opens. Unlike the entry actions, this doesn't test for a type set
// earlier.
void LobbyUI::OnLobbyEditIconClick(GameType type)
{
    GameManager* manager = GameManager::Existing();
    if (manager == nullptr) {
        return;
    }
    manager->CurrentGameType(type);
    if (ScreenManager* screens = ScreenManager::Instance()) {
        screens->ShowUIScreen(ScreenManager::UIScreens::Stake);
    }
    if (type == GameType::Inbetween) {
        GameAnalytics::Log(Fb::Lobby_IB_bet_edit);
        GameAnalytics::SendFtue(Ftue::Lobby_IB_bet_edit_btn_click);
    } else if (type == GameType::SixDice) {
        GameAnalytics::Log(Fb::Lobby_6Dice_betedit);
        GameAnalytics::SendFtue(Ftue::Lobby_sixDice_bet_edit_btn_click);
    }
}

// Enters Slots through the manager's state instead of JoinGame, after comparing the player's chips
// with the stake of their league. The first-time-user event is sent before any test, so it also
// counts taps that go no further.
void LobbyUI::OpenSlots()
{
    GameAnalytics::SendFtue(Ftue::Lobby_poker_slots_btn_click);
    GameManager* manager = GameManager::Existing();
    if (manager == nullptr || manager->CurrentGameType() != GameType::None) {
        return;
    }
    if (IsFirstLaunch()) {
        GameAnalytics::Log(Fb::Day0_FS_lobby_Slots_click);
    }
    GameAnalytics::Log(Fb::Lobby_slots_icon);
    const UserDetails& user = GameModelFactory::Instance().userDetails;
    const std::vector<std::int64_t> minimum = SlotsMinimumBets() ? SlotsMinimumBets()() : std::vector<std::int64_t>{};
    // Without stakes the index is -1 and the balance test is skipped. A player in league 0 is
    // checked against the first stake.
    const int index = ClampedLevel(std::max(0, user.currentLeague - 1), minimum.size());
    if (index >= 0 && user.Chips() < minimum[static_cast<std::size_t>(index)] * SlotsLines) {
        if (PopupQueueManager* popups = PopupQueueManager::Instance()) {
            popups->ShowLowBalance(nullptr, false);
        }
        // Leaves before the game type is set, so after the low balance popup the tile can be
        // tapped again.
        return;
    }
    if (!IsGameAvailable(GameType::Slots)) {
        return;
    }
    manager->EnableLoadingPanel(true);
    // The type is set before the state changes to InGame, so it is known by the time the state
    // change is handled.
    manager->CurrentGameType(GameType::Slots);
    manager->SetGameState(GameManager::GameState::InGame);
}

// Plays one randomly chosen tile animation, then sets the timer to call this method again after a
// random wait. An index beyond the list plays nothing but still schedules the next round. Without
// a timer, as after OnHide, nothing further is scheduled.
void LobbyUI::PlayWidgetAnimation()
{
    const int k = eng::Random::Range(0, 4);
    eng::Log::Info("PlayWidgetAnimation >" + std::to_string(k));
    if (static_cast<std::size_t>(k) < widgetSpritePlayer.size()) {
        if (SpriteSequencePlayer* player = widgetSpritePlayer[static_cast<std::size_t>(k)].Get()) {
            player->PlaySprites(SpriteSequencePlayer::PlayMode::OnceAndStopAtFrame, 0.6f, 0, 0.0f, 0);
        }
    }
    if (widgetAnimationTimer) {
        eng::Ref<LobbyUI> self(this);
        widgetAnimationTimer.StartTimer(static_cast<float>(eng::Random::Range(3, 5)), true, [self] {
            if (LobbyUI* lobby = self.Get()) {
                lobby->PlayWidgetAnimation();
            }
        });
    }
}

// Needs both the template and an object tagged "Canvas"; without either, nothing is shown.
void LobbyUI::showFtueMsg()
{
    eng::Object* source = ftueTemplate.Get();
    eng::Object* canvas = eng::Object::FindWithTag("Canvas");
    if (source == nullptr || canvas == nullptr) {
        return;
    }
    // The tooltip is the template's copy under the canvas; a scene template has no prefab of its own, so
    // the template itself is placed and shown.
    source->SetParent(canvas, false);
    source->SetLocalPosition({-400, 360, 0});
    source->SetLocalRotation({});
    // Refers to the template itself, so another call moves and shows the same object again instead
    // of adding a second tooltip. It is activated last, once it is in place.
    ftueMsg = eng::Ref<eng::Object>(source);
    source->SetActive(true);
}
