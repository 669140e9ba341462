/*
 * Runs the screen of a game table: it seats the listed players around the user, keeps their chip
 * and coin labels, drives the countdown to a round and opens the table's popups. While shown it
 * listens to game events; server words go through ResponseReceivedFromServer, and round states
 * through OnMiniGameStateChanged, which starts and stops the shared timer. The user sits at child
 * 0 of `players`. A seat object's name is the name of the player in it and an empty name marks a
 * free seat, so filling, finding and freeing seats all depend on that name. The user's own chips
 * come from UserDetails, the other players' from the seat list.
 */
#include "tables/TableViewBase.h"

#include "core/FirebaseManager.h"
#include "core/FtueManager.h"
#include "core/GameAnalytics.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "core/ObjectMovementHelper.h"
#include "core/PopupQueueManager.h"
#include "core/SaturatingMath.h"
#include "core/ScreenManager.h"
#include "core/TimerPool.h"
#include "lobby/TimedBonus.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/assets/Properties.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/ServerResponseBase.h"
#include "net/WireGrammar.h"
#include "net/SocketManager.h"
#include "tables/BetManager.h"
#include "tables/ChangeDiceUI.h"
#include "tables/ChatUI.h"
#include "tables/GameTablePlayer.h"
#include "tables/GameServerRequest.h"
#include "tables/TablePlayerManager.h"

#include <algorithm>
#include <cmath>

namespace {

using Events = CustomEventManager::CustomEvents;
using GameType = GameManager::GameType;
using Status = GameTablePlayerInfo::PlayerStatus;
using Screens = ScreenManager::UIScreens;
using GameRequests = ServerRequestBase::GameRequests;

// A Facebook id in a picture address: digits only, and no longer than any real one.
constexpr std::size_t MaxFacebookIdLength = 32;

std::string WordOf(const CustomEventManager::Args& args)
{
    return CustomEventManager::TextArgument(args, 0);
}

void ShowScreen(Screens screen)
{
    if (ScreenManager* screens = ScreenManager::Instance()) {
        screens->ShowUIScreen(screen);
    }
}

PopupQueueManager* Popups()
{
    return PopupQueueManager::Instance();
}

UserDetails& User()
{
    return GameModelFactory::Instance().userDetails;
}

using Analytics = FirebaseManager::EventName;
using Ftue = FtueManager::EventName;

// The analytics event of the Six Dice or the In Between table; the other tables log none.
void LogTableEvent(Analytics sixDice, Analytics inBetween)
{
    GameManager* manager = GameManager::Existing();
    if (manager == nullptr) {
        return;
    }
    const GameType type = manager->CurrentGameType();
    if (type == GameType::SixDice) {
        GameAnalytics::Log(sixDice);
    } else if (type == GameType::Inbetween) {
        GameAnalytics::Log(inBetween);
    }
}

} // namespace

// The Six Dice and In Between tables each have their own event for the same step; at another
// table, or without a game manager, nothing is sent.
void TableViewBase::SendTableFtue(FtueManager::EventName sixDice, FtueManager::EventName inBetween)
{
    GameManager* manager = GameManager::Existing();
    if (manager == nullptr) {
        return;
    }
    const GameType type = manager->CurrentGameType();
    if (type == GameType::SixDice) {
        GameAnalytics::SendFtue(sixDice);
    } else if (type == GameType::Inbetween) {
        GameAnalytics::SendFtue(inBetween);
    }
}


TableViewBase::TableViewBase() = default;

TableViewBase::~TableViewBase()
{
    // The listeners are made from `this`, so they have to go before the view does. After an OnHide
    // this call finds `subscribed` already false and does nothing.
    Subscribe(false);
}

// -------------------------------------------------------------------------------------------------------
// Helpers

TablePlayerManager* TableViewBase::SeatList()
{
    return GameModelFactory::Instance().gameData.GetDiceGamesData();
}

bool TableViewBase::IsOnline()
{
    const GameManager* manager = GameManager::Existing();
    // Having no game manager counts as online, so the checks that close features offline let them
    // through in that case.
    return manager == nullptr || manager->isOnline;
}

GameManager::GameType TableViewBase::CurrentGameType()
{
    const GameManager* manager = GameManager::Existing();
    return manager == nullptr ? GameType::None : manager->CurrentGameType();
}

// An empty path stands for a part this table does not have. The null it gives can go straight into
// SetLabel or SetChipsLabel, which ignore it, so callers need no check of their own for labels.
eng::Object* TableViewBase::Part(eng::Object& seat, std::string_view path)
{
    return path.empty() ? nullptr : seat.Find(path);
}

void TableViewBase::SetLabel(eng::Object* object, const std::string& text)
{
    if (object == nullptr) {
        return;
    }
    if (auto* label = object->GetComponent<eng::Text>()) {
        label->SetText(text);
    }
}

eng::Object* TableViewBase::SeatAt(int seatIndex) const
{
    eng::Object* parent = players.Get();
    return parent == nullptr ? nullptr : parent->GetChild(seatIndex);
}

eng::Object* TableViewBase::SeatOf(std::string_view playerName, bool ignoreCase) const
{
    eng::Object* parent = players.Get();
    // Free seats carry an empty name, so a search for an empty player name would otherwise return
    // the first free seat as if somebody sat there.
    if (parent == nullptr || playerName.empty()) {
        return nullptr;
    }
    for (const auto& child : parent->Children()) {
        const bool same = ignoreCase ? TablePlayerManager::SameNameIgnoringCase(child->Name(), playerName)
                                     : child->Name() == playerName;
        if (same) {
            return child.get();
        }
    }
    return nullptr;
}

bool TableViewBase::IsFacebookPictureId(std::string_view picID)
{
    // Ids of one or two characters are left to the numbered avatars: "12" is an avatar number,
    // while "1234567" is taken as a picture id. The upper bound and the digit check keep other
    // text out of the picture address.
    return picID.size() > 2 && picID.size() <= MaxFacebookIdLength &&
           std::all_of(picID.begin(), picID.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string TableViewBase::AvatarSprite(std::string_view picID)
{
    // At least one avatar is assumed, so the range check below still has a valid range when the
    // count is 0. With a count of 20, "7" gives avatar 7, while "21" and "0" fall back to avatar
    // 1.
    const std::int32_t count = std::max<std::int32_t>(1, GameModelFactory::Instance().gameData.playerAvatarsLength);
    std::int32_t avatar = 1;
    if (auto number = WireGrammar::TryInt(picID); number && *number >= 1 && *number <= count) {
        avatar = *number;
    }
    return "Art/Avatars/" + std::to_string(avatar);
}

// -------------------------------------------------------------------------------------------------------
// Lifecycle

void TableViewBase::OnCreate()
{
    GameUI::OnCreate();
    isSocketClosed = false;
    // -1 means that a list entry has no seat; BalanceTheTable fills in the real positions once a
    // seat list arrives.
    seatingPositions.fill(-1);
    fbSprites.clear();

    eng::Object& self = GetObject();
    // A reference that is already set is kept. The panel is looked up under the parent because it
    // is a sibling of this view, not a child of it.
    if (!startTimerPanel && self.Parent() != nullptr) {
        startTimerPanel = eng::Ref<eng::Object>(self.Parent()->FindChild("StartTimerPanel"));
    }
    if (eng::Object* panel = startTimerPanel.Get()) {
        if (eng::Object* label = panel->FindChild("GameStartTimer")) {
            timeLeftToStart = eng::Ref<eng::Text>(label->GetComponent<eng::Text>());
        }
    }
    if (!players) {
        players = eng::Ref<eng::Object>(self.Find("BG/PlayerTable"));
    }
    // The labels of seat 0 are the user's own. SetChipsLabel recognises the user's label by
    // comparing it with userChips, so without this reference the figure last shown would not be
    // remembered.
    if (eng::Object* userSeat = SeatAt(0)) {
        if (eng::Object* label = Part(*userSeat, playerChipsPath)) {
            userChips = eng::Ref<eng::Text>(label->GetComponent<eng::Text>());
        }
        if (eng::Object* label = Part(*userSeat, playerCoinsPath)) {
            userCoins = eng::Ref<eng::Text>(label->GetComponent<eng::Text>());
        }
    }
    objectMovementHelper = self.GetComponent<ObjectMovementHelper>();
    User().SetDealerID(1);
    rewardCollectionObj = eng::Ref<eng::Object>(self.FindChild("RewardCollectionEffect"));
    blockedPlayers.clear();
    WireTableExtras();
}

void TableViewBase::OnShow()
{
    Subscribe(true);
    // Connection changes raised while the view was not subscribed did not reach it, so the handler
    // is called once by hand, with no arguments, to catch up.
    OnConnectionStateChanged({});
}

void TableViewBase::OnHide()
{
    Subscribe(false);
    if (timedBonus) {
        timedBonus->RemoveListerners();
    }
}

void TableViewBase::Subscribe(bool add)
{
    // Makes repeated calls harmless: a second OnShow does not register the listeners twice, and
    // the destructor after an OnHide does not remove them again.
    if (add == subscribed) {
        return;
    }
    subscribed = add;
    CustomEventManager& events = CustomEventManager::Instance();
    using L = CustomEventManager::Listener;
    // One list serves both adding and removing, so a listener entered here is also taken off
    // again. Two of the entries share a handler but belong to different events, and each is
    // registered by itself.
    const std::pair<Events, L> listeners[] = {
        {Events::KickedFromGame, L::Of<TableViewBase>(this, &TableViewBase::OnPlayerKicked)},
        {Events::OnPlayerLeft, L::Of<TableViewBase>(this, &TableViewBase::OnPlayerLeft)},
        {Events::UpdatePurchaseChips, L::Of<TableViewBase>(this, &TableViewBase::UpdatePurchaseChipalue)},
        // The lobby's balance lines name the table balance too: the seat shows what the table stakes from.
        {Events::UpdateHudDetails, L::Of<TableViewBase>(this, &TableViewBase::UpdatePurchaseChipalue)},
        {Events::OnMiniGameStateChanged, L::Of<TableViewBase>(this, &TableViewBase::OnMiniGameStateChanged)},
        {Events::ResponseReceivedFromGame, L::Of<TableViewBase>(this, &TableViewBase::ResponseReceivedFromServer)},
        {Events::OnBetTransaction, L::Of<TableViewBase>(this, &TableViewBase::OnBetTransaction)},
        {Events::OnClickButtonInSettings, L::Of<TableViewBase>(this, &TableViewBase::OnClickButtonInSettings)},
        {Events::SendGift, L::Of<TableViewBase>(this, &TableViewBase::SendGift)},
        {Events::ChangeDealer, L::Of<TableViewBase>(this, &TableViewBase::SetDealer)},
        {Events::ShowChatMessage, L::Of<TableViewBase>(this, &TableViewBase::ShowChatMessage)},
        {Events::ShowXP, L::Of<TableViewBase>(this, &TableViewBase::ShowGainedXP)},
        {Events::ShowRewardCollection, L::Of<TableViewBase>(this, &TableViewBase::ShowRewardCollection)},
        {Events::ChangeAvatar, L::Of<TableViewBase>(this, &TableViewBase::UpdateAvatar)},
        {Events::OnFBPicDownloaded, L::Of<TableViewBase>(this, &TableViewBase::OnFBPicDownloaded)},
        {Events::OnGameStateChanged, L::Of<TableViewBase>(this, &TableViewBase::OnConnectionStateChanged)},
    };
    for (const auto& [event, listener] : listeners) {
        if (add) {
            events.AddListener(event, listener);
        } else {
            events.RemoveListener(event, listener);
        }
    }
}

void TableViewBase::OnFirstFrame()
{
    InitializeBetManager();
    DisableOnStart();
    // A WaitingToStart state can arrive before the first frame and will then have fetched the
    // timer and started its countdown; fetching another here would drop it.
    if (!startTimer) {
        startTimer = TimerPool::Instance().GetTimer(TimerPool::TimerType::ScenePool);
    }
    // The run's dice skin from the first frame on, whether or not its popup was opened at this table.
    ChangeDiceUI::ApplyCurrentSkin();
}

void TableViewBase::DisableOnStart()
{
    if (playerTimerPath.empty()) {
        return;
    }
    if (eng::Object* parent = players.Get()) {
        // Turn timers start hidden on each seat and are shown per player through
        // EnablePlayerTimer. A table with no timer path has returned above.
        for (const auto& seat : parent->Children()) {
            if (eng::Object* timerElement = Part(*seat, playerTimerPath)) {
                timerElement->SetActive(false);
            }
        }
    }
}

void TableViewBase::OnFrame()
{
    if (userChipsRoll.running) {
        userChipsRoll.elapsed += eng::Time::DeltaTime();
        // Progress runs from 0 to 1, and a duration of 0 or less finishes on this frame instead of
        // dividing by it. Counting from 1000 to 2000 over 0.8 seconds, 0.2 seconds in gives t =
        // 0.25 and shows 1000 * 0.75 + 2000 * 0.25 = 1250. At t = 1 the exact target is taken,
        // since a double cannot hold every 64-bit value.
        const float t = userChipsRoll.duration <= 0.0f ? 1.0f
                                                       : std::min(1.0f, userChipsRoll.elapsed / userChipsRoll.duration);
        // In doubles: the two balances come from the server and their difference may not fit 64 bits.
        const std::int64_t counted =
            t >= 1.0f ? userChipsRoll.to
                      : SaturatingMath::RoundToInt64(static_cast<double>(userChipsRoll.from) * (1.0 - t) +
                                                     static_cast<double>(userChipsRoll.to) * t);
        if (eng::Text* label = userChips.Get()) {
            // Going through SetChipsLabel also records the counted figure, so a new count that
            // begins midway starts from what the player sees.
            SetChipsLabel(&label->GetObject(), counted);
        }
        userChipsRoll.running = t < 1.0f;
    }
    if (state == GameState::WaitingToStart && startTimer) {
        if (eng::Text* label = timeLeftToStart.Get()) {
            // Cut toward zero, so 4.9 seconds left reads as 4.
            const auto seconds = static_cast<long long>(std::trunc(startTimer.GetCurrentSeconds()));
            label->SetText("Game starts in " + std::to_string(seconds) + " sec");
        }
    }
    if (timedBonus) {
        timedBonus->Update();
    }
}

void TableViewBase::OnDestroyed()
{
    ClearGameData();
}

// -------------------------------------------------------------------------------------------------------
// Buttons and popups

void TableViewBase::OnClick(const std::string& name)
{
    GameUI::OnClick(name);
    std::string key = name;
    int seatIndex = 0;
    // Gift buttons carry their seat after an underscore: "Gift_3" becomes the key "Gift" with seat
    // 3. With no underscore, or with something other than a number after it, the seat is 0, which
    // is the user's own; that also selects which of the two events is sent.
    if (name.find("Gift") != std::string::npos) {
        const std::size_t cut = name.find('_');
        key = name.substr(0, cut);
        if (cut != std::string::npos) {
            seatIndex = WireGrammar::TryInt(std::string_view(name).substr(cut + 1)).value_or(0);
        }
        if (seatIndex == 0) {
            SendTableFtue(Ftue::Sixdice_gift_btn_click, Ftue::IB_gift_btn_click);
        } else {
            SendTableFtue(Ftue::Sixdice_opponent_gift_btn_click, Ftue::IB_opponent_gift_btn_click);
        }
    }
    const bool online = IsOnline();
    if (key == "Gift") {
        if (online) {
            eng::Object* seat = SeatAt(seatIndex);
            // The receiver is taken from the seat object's name, which is the player sitting
            // there. A seat index that does not exist leaves the receiver empty.
            GameModelFactory::Instance().gameData.giftReciever = seat == nullptr ? std::string() : seat->Name();
            ShowScreen(Screens::Gift);
        }
    } else if (key == "Cart") {
        if (online) {
            ShowScreen(Screens::Shop);
        }
    } else if (key == "Chat") {
        if (online) {
            ShowScreen(Screens::Chat);
        }
    } else if (key == "SettingsButton") {
        // Settings open offline too, unlike gifts, the shop and the chat above.
        ShowScreen(Screens::Settings);
    } else if (key == "Info" || key == "GameInfo" || key == "HowToPlay" || key == "Help" || key == "ChangeDice" ||
               key == "ChangeDealer") {
        if (key == "ChangeDealer") {
            SendTableFtue(Ftue::Sixdice_dealer_click, Ftue::IB_dealer_click);
        }
        OpenPopupMenu(key);
    }
}

// Reached both from the table's buttons and from the settings popup, whose event carries the same
// words. The online check for dice and dealer sits here so that it covers both routes.
void TableViewBase::OpenPopupMenu(const std::string& name)
{
    if (name == "Info" || name == "GameInfo") {
        ShowScreen(Screens::GameInfo);
    } else if (name == "HowToPlay") {
        ShowScreen(Screens::HowToPlay);
    } else if (name == "Help") {
        ShowScreen(Screens::TableHelp);
    } else if (name == "ChangeDice" || name == "ChangeDealer") {
        if (!IsOnline()) {
            return;
        }
        if (controller != nullptr) {
            controller->HasEnoughChipsToPlay(false);
        }
        ShowScreen(name == "ChangeDice" ? Screens::ChangeDice : Screens::ChangeDealer);
    }
}

void TableViewBase::OnClickButtonInSettings(const Args& args)
{
    OpenPopupMenu(WordOf(args));
}

void TableViewBase::UpdatePurchaseChipalue(const Args& args)
{
    (void)args;
    UpdateUserChips();
}

// -------------------------------------------------------------------------------------------------------
// Common table messages

void TableViewBase::CorrectStartTimer()
{
    GameData& gameData = GameModelFactory::Instance().gameData;
    startTimer.SetTimeLeft(static_cast<float>(gameData.refreshGameTime));
    // Setting the value to 0 marks the correction as used: the GameTime branch acts on a value
    // above 0, so the same time is not applied twice by that route.
    gameData.refreshGameTime = 0;
}

void TableViewBase::ResponseReceivedFromServer(const Args& args)
{
    // The first argument names the server message, and a word matched by no branch has no effect
    // here. The handlers read their data from the shared models, not from the event.
    const std::string key = WordOf(args);
    GameData& gameData = GameModelFactory::Instance().gameData;
    if (key == ServerResponseBase::Seats || key == ServerResponseBase::Start || key == ServerResponseBase::Reserved) {
        SetPlayerPosition(key);
    } else if (key == ServerResponseBase::Refresh) {
        SetPlayerPosition(key);
        if (startTimer.IsRunning()) {
            CorrectStartTimer();
        }
    } else if (key == ServerResponseBase::GameTime) {
        // This message corrects a countdown that is already running; it does not start one. That
        // happens on entering WaitingToStart.
        if (startTimer.IsRunning() && gameData.refreshGameTime > 0) {
            CorrectStartTimer();
        }
    } else if (key == ServerResponseBase::Waiting) {
        SetWaitingPlayerPosition();
    } else if (key == ServerResponseBase::ReloadChips) {
        UpdateUserChips();
        if (PopupQueueManager* popups = Popups()) {
            popups->SetToast(1.5f, "Chips have been reloaded");
        }
        // An offline game goes on after the reload through this request, sent once the label shows
        // the new chips.
        GameServerRequest::SendToCurrentGame(GameRequests::ResumeOffline);
    } else if (key == ServerResponseBase::IAPStatus) {
        UpdateUserChips();
    } else if (key == ServerResponseBase::UserCoins) {
        UpdateUserChips();
        UpdateUserCoins();
    } else if (key == ServerResponseBase::ReFail) {
        const GameManager* manager = GameManager::Existing();
        const std::string message =
            manager == nullptr || manager->refrenceMsg.empty() ? std::string(TableNotAvailableText) : manager->refrenceMsg;
        // The dialog's callback can run after this view is gone. It therefore holds a reference
        // that is checked when the button is pressed, not a plain `this`; the other dialog and
        // timer callbacks of this class do the same.
        eng::Ref<TableViewBase> self(this);
        if (PopupQueueManager* popups = Popups()) {
            popups->SetPopup("", message, "OK", [self] {
                if (TableViewBase* view = self.Get()) {
                    view->CloseSocketAndReturnToMainMenu();
                }
            });
            // The table is gone: its one button is the only way on.
            popups->PressFirstButtonOnBack(message);
        }
    } else if (key == ServerResponseBase::Gift || key == ServerResponseBase::GiftAll ||
               key == ServerResponseBase::GiftAtpAck) {
        MakeGiftFlights(key);
    } else if (key == ServerResponseBase::Cupd) {
        UpdateChipsForAllPlayers();
    } else if (key == ServerResponseBase::FinalAmount) {
        CollectAnte();
    }
}

// -------------------------------------------------------------------------------------------------------
// Round states and the start countdown

void TableViewBase::OnMiniGameStateChanged(const Args& args)
{
    if (args.empty()) {
        return;
    }
    // The pointer form of any_cast returns null for an argument of another type, where the
    // reference form would throw, so an unexpected argument is ignored.
    const auto* newState = std::any_cast<GameState>(&args[0]);
    if (newState == nullptr) {
        return;
    }
    // Stored before anything else because CancelTimer and EndTurnAtRoundEnd, called below, decide
    // by `state` what to stop and what to hide.
    state = *newState;
    // A round's dialogs end with it; a round that ended without its RoundEnd (a rejoin) leaves nothing of its
    // own over the next one either.
    if (state == GameState::RoundEnd || state == GameState::WaitingToStart || state == GameState::Start) {
        if (PopupQueueManager* popups = Popups()) {
            popups->EndRound();
        }
    }
    switch (state) {
    case GameState::WaitingToStart: {
        // Counts the rounds begun by this countdown. SendPreGameStart tells the first round from
        // later ones by it, so the increment has to come before the timer starts.
        User().roundNumber = SaturatingMath::Add(User().roundNumber, 1);
        // Stops whatever the shared timer still runs, such as the last turn of a round. As the
        // state is already WaitingToStart this also hides the countdown panel, which is why the
        // panel is shown again after the new start.
        CancelTimer();
        EndTurnAtRoundEnd();
        if (!startTimer) {
            startTimer = TimerPool::Instance().GetTimer(TimerPool::TimerType::ScenePool);
        }
        eng::Ref<TableViewBase> self(this);
        const float seconds = static_cast<float>(GameModelFactory::Instance().gameData.timeLeftToStart);
        // One timer serves two moments: OnTimerEnd is the callback for the end of the countdown,
        // and SendPreGameStart is the one paired with PreStartSeconds.
        startTimer.StartTimer(
            seconds, 0.0f, true,
            [self] {
                if (TableViewBase* view = self.Get()) {
                    view->OnTimerEnd();
                }
            },
            PreStartSeconds,
            [self] {
                if (TableViewBase* view = self.Get()) {
                    view->SendPreGameStart();
                }
            },
            true);
        if (eng::Object* panel = startTimerPanel.Get()) {
            panel->SetActive(true);
        }
        break;
    }
    case GameState::Start:
        if (GameManager* manager = GameManager::Existing()) {
            manager->VibrateDevice();
        }
        break;
    case GameState::RoundEnd:
        // The turn's controls and timer stop first; the labels are then brought up to the balances
        // now held in UserDetails and the seat list.
        EndTurnAtRoundEnd();
        UpdateChipsForAllPlayers();
        break;
    case GameState::SeatCancelled:
        // The table let the seat go: nothing of the user's turn may still be sent to it.
        SwitchOffTurnControls();
        CancelTimer();
        break;
    case GameState::ReconnectPeriodEnded: CancelTimer(); break;
    case GameState::ReconnectSeatCancelled:
        // The controls go off before the hook runs, so the user cannot act on a seat he has lost
        // while the hook does its work.
        SwitchOffTurnControls();
        OnReconnectPlayerKicked();
        break;
    default: break;
    }
}

// Stops the shared timer, whichever countdown it is running. Calling it with no timer running is
// fine and still hides the start panel when the state is WaitingToStart.
void TableViewBase::CancelTimer()
{
    if (startTimer.IsRunning()) {
        startTimer.CancelTimer();
    }
    // A stopped countdown would stand at its last second with nothing saying why.
    if (state == GameState::WaitingToStart) {
        if (eng::Object* panel = startTimerPanel.Get()) {
            panel->SetActive(false);
        }
    }
}

bool TableViewBase::PlaysInTurns() const
{
    const GameType type = CurrentGameType();
    // The answer has two uses: whether the end of a round also ends a turn, and whether the timer
    // may run out in Start or WaitForTurn without that being logged as an error.
    return type == GameType::DicePoker || type == GameType::Inbetween;
}

void TableViewBase::EndTurnAtRoundEnd()
{
    if (!PlaysInTurns()) {
        return;
    }
    // The countdown to the next round shares the timer; only a turn's timer is stopped here.
    if (state != GameState::WaitingToStart) {
        CancelTimer();
    }
    SwitchOffTurnControls();
}

void TableViewBase::SendPreGameStart()
{
    const GameManager* manager = GameManager::Existing();
    // With the connection lost in the game, no request is sent; the controller is moved to
    // ReconnectPeriodEnded, for which this view cancels the timer.
    if (manager != nullptr && manager->GetGameState() == GameManager::GameState::DisconnectedInGame) {
        if (controller != nullptr) {
            controller->SetGameState(GameState::ReconnectPeriodEnded);
        }
        return;
    }
    // The first round asks for SendPreStart. A later one asks for NewGame, and then just when the
    // controller finds enough chips to play; with too few, no request goes out from here. A count
    // below 1 sends nothing.
    const std::int32_t round = User().roundNumber;
    if (round > 1 && controller != nullptr && controller->HasEnoughChipsToPlay(false)) {
        GameServerRequest::SendToCurrentGame(GameRequests::NewGame);
    } else if (round == 1) {
        GameServerRequest::SendToCurrentGame(GameRequests::SendPreStart);
    }
}

void TableViewBase::OnTimerEnd()
{
    const GameManager* manager = GameManager::Existing();
    // The same rule as before the start: a countdown that runs out while disconnected ends the
    // reconnect period and leaves the normal state handling aside.
    if (manager != nullptr && manager->GetGameState() == GameManager::GameState::DisconnectedInGame) {
        if (controller != nullptr) {
            controller->SetGameState(GameState::ReconnectPeriodEnded);
        }
        return;
    }
    // Games played in turns use this timer for the turns as well, so its end during Start or
    // WaitForTurn is expected there. For other games those states fall through to the error below.
    const bool turnGame = PlaysInTurns();
    switch (state) {
    case GameState::BettingTime: break;
    case GameState::WaitingToStart:
        if (eng::Object* panel = startTimerPanel.Get()) {
            panel->SetActive(false);
        }
        // The countdown is over but the server has not opened the round yet, so the table waits
        // for its word.
        if (controller != nullptr) {
            controller->SetGameState(GameState::WaitingForResponse);
        }
        break;
    case GameState::Start:
    case GameState::WaitForTurn:
        if (turnGame) {
            break;
        }
        [[fallthrough]];
    default:
        eng::Log::Error("Timer Wrong State: " + std::string(MiniGameManager::GameStateName(state)));
        break;
    }
}

// -------------------------------------------------------------------------------------------------------
// Seating

void TableViewBase::BalanceTheTable()
{
    // Positions from an earlier, longer list must not survive, so the array is cleared before the
    // check that may return without filling it.
    seatingPositions.fill(-1);
    TablePlayerManager* seats = SeatList();
    if (seats == nullptr) {
        return;
    }
    const int n = seats->GetTablePlayersCount();
    const int u = User().playerIndexInTableArray;
    if (u < 0 || u >= n) {
        eng::Log::Warning("The user's seat " + std::to_string(u) + " is not in the seat list of " +
                          std::to_string(n) + "; seating as listed");
    }
    // An index outside the list is replaced by 0, which seats the entries in list order: entry 0
    // at seat 0, entry 1 at seat 1 and so on.
    const int userIndex = u >= 0 && u < n ? u : 0;
    for (int i = 0; i < n && i < SeatCount; ++i) {
        seatingPositions[static_cast<std::size_t>(i)] = SeatOfEntry(i, userIndex);
    }
    // With the user listed first, the last player is moved to seat 4. For three players the seats
    // 0, 1 and 2 become 0, 1 and 4, which puts the two opponents on either side of the seats left
    // between them.
    if (CurrentGameType() == GameType::Inbetween && userIndex == 0 && n >= 3 && n <= SeatCount) {
        seatingPositions[static_cast<std::size_t>(n - 1)] = 4;
    }
}

int TableViewBase::SeatOfEntry(int entry, int userIndex)
{
    if (userIndex < SeatCount) {
        // Turns the list so that the user lands on seat 0 and the others keep their order after
        // him. The remainder of a negative number is negative in C++, hence the added SeatCount:
        // with the user at 2, entry 1 gives -1 and so takes the last seat, SeatCount - 1, while
        // entry 3 takes seat 1.
        return entry < SeatCount ? ((entry - userIndex) % SeatCount + SeatCount) % SeatCount : -1;
    }
    // The user listed beyond the seats: he still takes seat 0, and the first entries the others in list
    // order; the rest have no seat.
    if (entry == userIndex) {
        return 0;
    }
    // Seat 0 is taken by the user, so entry 0 goes to seat 1 and entry SeatCount - 2 to the last
    // seat. From entry SeatCount - 1 on the result is -1, no seat.
    return entry < SeatCount - 1 ? entry + 1 : -1;
}

void TableViewBase::SetPlayerPosition(const std::string& key)
{
    TablePlayerManager* seats = SeatList();
    eng::Object* parent = players.Get();
    if (seats == nullptr || parent == nullptr) {
        return;
    }
    // A reservation adds to the table as it stands: players already seated keep their places and
    // new ones take free seats. The other keys rebuild the seating from the list.
    if (key == ServerResponseBase::Reserved) {
        FillSeatsByName(*seats, *parent, false);
        return;
    }
    BalanceTheTable();
    // All seats are emptied and hidden first, so a player who is no longer listed disappears and
    // no old name is left to be found by SeatOf.
    for (const auto& child : parent->Children()) {
        child->SetName("");
        child->SetActive(false);
    }
    const int n = seats->GetTablePlayersCount();
    const int u = User().playerIndexInTableArray;
    const int userIndex = u >= 0 && u < n ? u : 0;
    int firstLeftOut = -1;
    for (int i = 0; i < n; ++i) {
        const GameTablePlayerInfo& entry = seats->gameTablePlayers[static_cast<std::size_t>(i)];
        // The stored positions cover just the first SeatCount entries. Later ones are worked out
        // directly, because the user may be among them and still has to get seat 0.
        const int seatIndex =
            i < SeatCount ? seatingPositions[static_cast<std::size_t>(i)] : SeatOfEntry(i, userIndex);
        // Both ends are checked: -1 means the table has no seat for the entry, and the scene may
        // hold fewer seat objects than SeatCount.
        if (seatIndex >= 0 && seatIndex < parent->ChildCount()) {
            FillPlayerDetails(seatIndex, entry);
        } else if (seatIndex < 0 && firstLeftOut < 0) {
            firstLeftOut = i;
        }
    }
    if (firstLeftOut >= 0) {
        // One line for all the entries a list too long for the table leaves out, however many they are.
        const std::string more = n - SeatCount > 1 ? " and " + std::to_string(n - SeatCount - 1) + " more" : "";
        // The entry named here is one of the n - SeatCount left out, hence the 1 subtracted for
        // the rest: with two too many, the line names the first and adds "and 1 more".
        eng::Log::Warning("No seat for table entry " + std::to_string(firstLeftOut) + " (" +
                          seats->gameTablePlayers[static_cast<std::size_t>(firstLeftOut)].playerName + ")" + more +
                          "; skipped");
    }
}

void TableViewBase::SetWaitingPlayerPosition()
{
    TablePlayerManager* seats = SeatList();
    eng::Object* parent = players.Get();
    if (seats == nullptr || parent == nullptr) {
        return;
    }
    // Seats are matched ignoring letter case here, while the Reserved message asks for an exact
    // match.
    FillSeatsByName(*seats, *parent, true);
}

void TableViewBase::FillSeatsByName(const TablePlayerManager& seats, const eng::Object& parent, bool ignoreCase)
{
    for (const GameTablePlayerInfo& entry : seats.gameTablePlayers) {
        // A seat already carrying the player's name is refreshed in place. The search for a free
        // one comes second, as otherwise a player listed again would sit at the table twice.
        eng::Object* seat = SeatOf(entry.playerName, ignoreCase);
        if (seat == nullptr) {
            for (const auto& child : parent.Children()) {
                if (child->Name().empty()) {
                    seat = child.get();
                    break;
                }
            }
        }
        if (seat != nullptr) {
            // Filling gives the seat its new name at once, so the next entry no longer sees it as
            // free. If neither a matching nor a free seat exists, the entry is passed over.
            FillPlayerDetails(seat->GetSiblingIndex(), entry);
        }
    }
}

void TableViewBase::FillPlayerDetails(int seatIndex, const GameTablePlayerInfo& record)
{
    eng::Object* seat = SeatAt(seatIndex);
    if (seat == nullptr) {
        return;
    }
    SetLabel(Part(*seat, playerNamePath), MiscHelper::TruncateForDisplay(record.playerName));
    SetChipsLabel(Part(*seat, playerChipsPath), record.chips);
    // The button's name holds the seat index, the same form that OnClick takes apart to find the
    // receiver. Offline the button ends up hidden, as gifts need a connection.
    if (eng::Object* gift = seat->FindChild("Gift_" + std::to_string(seatIndex))) {
        gift->SetActive(true);
        if (!IsOnline()) {
            gift->SetActive(false);
        }
    }
    SetLabel(Part(*seat, playerCoinsPath), MiscHelper::ToKiloFormat(record.coins));
    SetPlayerImage(*seat, record);
    if (auto* gifts = seat->GetComponent<GameTablePlayer>()) {
        gifts->SeatFilledBy(record.playerName);
    }
    // From here on SeatOf finds this player by the name. It is the full name, not the shortened
    // text on the label, because lookups compare it with names from the server.
    seat->SetName(record.playerName);
    if (eng::Object* waiting = Part(*seat, playerWaitingPath)) {
        // Playing or being offline hides the waiting mark and Waiting shows it; with another
        // status the mark stays as it was.
        const Status status = record.GetPlayerStatus();
        if (!IsOnline() || status == Status::Playing || status == Status::PlayingTurnOver) {
            waiting->SetActive(false);
        } else if (status == Status::Waiting) {
            waiting->SetActive(true);
        }
    }
    SetLabel(Part(*seat, playerLevelPath), MiscHelper::ToKiloFormat(record.level));
    // Shown last, once its labels and picture belong to the new player.
    seat->SetActive(true);
}

void TableViewBase::SetPlayerImage(eng::Object& seat, const GameTablePlayerInfo& record)
{
    eng::Object* picture = Part(seat, playerImagePath);
    eng::Image* image = picture == nullptr ? nullptr : picture->GetComponent<eng::Image>();
    if (image == nullptr) {
        return;
    }
    // Short ids and those that are not plain digits use a built-in avatar, so no download is
    // started for them.
    if (record.picID.size() <= 2 || !IsFacebookPictureId(record.picID)) {
        image->SetSprite(AvatarSprite(record.picID));
        return;
    }
    // Pictures are cached by player name and dropped when that player leaves, so reseating the
    // same people does not fetch them again.
    const auto found = fbSprites.find(record.playerName);
    if (found != fbSprites.end()) {
        image->SetSprite(found->second);
        // A cached picture is announced like a fresh download, so other listeners of this event
        // get it as well.
        CustomEventManager::Instance().Invoke(Events::OnFBPicDownloaded, {record.playerName, found->second});
        return;
    }
    // Until the profile picture arrives the seat shows the default avatar.
    image->SetSprite(AvatarSprite(""));
    GetFBPic(record.playerName, record.picID);
}

// -------------------------------------------------------------------------------------------------------
// Balances and seats

void TableViewBase::UpdateUserChips()
{
    // A count still running from a stake would otherwise end on the figure before this one.
    if (userChipsRoll.running) {
        userChipsRoll.to = User().InChips();
    }
    if (eng::Text* label = userChips.Get()) {
        SetChipsLabel(&label->GetObject(), User().InChips());
    }
}

void TableViewBase::SetChipsLabel(eng::Object* label, std::int64_t chips)
{
    SetLabel(label, MiscHelper::ToKiloFormat(chips));
    const eng::Text* user = userChips.Get();
    // Comparing the objects tells the user's label from those of the other seats. The exact number
    // has to be kept beside it because the shortened text cannot be turned back into it, and
    // RollUserChipNumbers needs it as a starting point.
    if (label != nullptr && user != nullptr && &user->GetObject() == label) {
        userChipsShown = chips;
    }
}

void TableViewBase::UpdateUserCoins()
{
    if (eng::Text* label = userCoins.Get()) {
        label->SetText(MiscHelper::ToKiloFormat(User().Coins()));
    }
}

void TableViewBase::UpdatePlayerChips(std::string_view playerName)
{
    // The user's figure comes from UserDetails, where stakes are taken off at once, and not from
    // his record in the seat list, which may lag behind.
    if (playerName == User().Name()) {
        UpdateUserChips();
        return;
    }
    if (TablePlayerManager* seats = SeatList()) {
        // An unknown name gives a null record, which the other overload ignores.
        UpdatePlayerChips(seats->GetTablePlayerInfo(playerName));
    }
}

void TableViewBase::UpdatePlayerChips(const GameTablePlayerInfo* record)
{
    if (record == nullptr || !record->IsOccupied()) {
        return;
    }
    if (record->playerName == User().Name()) {
        UpdateUserChips();
        return;
    }
    if (eng::Object* seat = SeatOf(record->playerName)) {
        SetChipsLabel(Part(*seat, playerChipsPath), record->chips);
    }
}

void TableViewBase::UpdatePlayerCoins(std::string_view playerName)
{
    // No path for coins means the table shows none.
    if (playerCoinsPath.empty()) {
        return;
    }
    if (playerName == User().Name()) {
        UpdateUserCoins();
    }
    TablePlayerManager* seats = SeatList();
    const GameTablePlayerInfo* record = seats == nullptr ? nullptr : seats->GetTablePlayerInfo(playerName);
    if (record == nullptr) {
        return;
    }
    if (eng::Object* seat = SeatOf(record->playerName)) {
        SetLabel(Part(*seat, playerCoinsPath), MiscHelper::ToKiloFormat(record->coins));
    }
}

void TableViewBase::UpdateChipsForAllPlayers()
{
    if (TablePlayerManager* seats = SeatList()) {
        for (const GameTablePlayerInfo& entry : seats->gameTablePlayers) {
            UpdatePlayerChips(&entry);
        }
    }
}

void TableViewBase::RollUserChipNumbers(float duration)
{
    TablePlayerManager* seats = SeatList();
    GameTablePlayerInfo* record = seats == nullptr ? nullptr : seats->GetTablePlayerInfo(User().Name());
    if (record == nullptr) {
        return;
    }
    // Starts from the figure last shown, or from the record when none has been shown yet, so the
    // record must be read before the line below overwrites it. With 500 shown and a balance of
    // 800, the label counts from 500 to 800 while the record already holds 800.
    userChipsRoll = {true, userChipsShown.value_or(record->chips), User().InChips(), duration, 0.0f};
    // The record holds the target at once; only the label counts.
    record->chips = User().InChips();
}

void TableViewBase::SetWaitingStatusForAllPlayers()
{
    if (TablePlayerManager* seats = SeatList()) {
        for (const GameTablePlayerInfo& entry : seats->gameTablePlayers) {
            if (eng::Object* seat = SeatOf(entry.playerName)) {
                if (eng::Object* waiting = Part(*seat, playerWaitingPath)) {
                    // Any status other than Waiting hides the mark here, where FillPlayerDetails
                    // leaves it alone for statuses it does not handle.
                    waiting->SetActive(entry.GetPlayerStatus() == Status::Waiting);
                }
            }
        }
    }
}

void TableViewBase::EnablePlayerTimer(std::string_view playerName, bool enable)
{
    if (playerTimerPath.empty()) {
        return;
    }
    if (eng::Object* seat = SeatOf(playerName)) {
        if (eng::Object* timerElement = Part(*seat, playerTimerPath)) {
            timerElement->SetActive(enable);
        }
    }
}

void TableViewBase::ShowDealerMessage(const std::string& text, float seconds)
{
    eng::Object* bubble = dealerMessage.Get();
    if (bubble == nullptr) {
        return;
    }
    SetLabel(bubble->FindChild("Text"), text);
    // The dealer's word is no dialog: it shows at once beside any dialog, takes no back key and keeps no
    // dialog waiting behind it.
    bubble->SetActive(true);
    if (dealerMessageHide != 0) {
        // An earlier message's hide would cut this one short: after a 3 second message at 0 and
        // another at 2 seconds, the old call would hide the bubble at 3, when the second had stood
        // for just one.
        CancelInvoke(dealerMessageHide);
    }
    eng::Ref<eng::Object> tip(bubble);
    // Holds the bubble by a checked reference, as it may be gone when the delay ends.
    dealerMessageHide = Invoke(seconds, [tip] {
        if (eng::Object* object = tip.Get()) {
            object->SetActive(false);
        }
    });
}

void TableViewBase::ShowNotEnoughChips()
{
    eng::Ref<TableViewBase> self(this);
    if (PopupQueueManager* popups = Popups()) {
        popups->ShowLowBalance(
            [self] {
                if (TableViewBase* view = self.Get()) {
                    view->CloseSocketAndReturnToMainMenu();
                }
            },
            false);
    }
    // An offline game has no server to end it, so it is told to stop and the countdown is
    // cancelled while the dialog is open.
    if (!IsOnline()) {
        GameServerRequest::SendToCurrentGame(GameRequests::StopOffline);
        CancelTimer();
    }
}

// -------------------------------------------------------------------------------------------------------
// Players leaving, being kicked, leaving the table

void TableViewBase::OnPlayerLeft(const Args& args)
{
    const std::string name = WordOf(args);
    if (TablePlayerManager* seats = SeatList()) {
        seats->RemovePlayerFromTable(name);
    }
    if (eng::Object* seat = SeatOf(name)) {
        // Clearing the name is what frees the seat for FillSeatsByName; hiding it alone would
        // leave it taken.
        seat->SetName("");
        seat->SetActive(false);
    }
    fbSprites.erase(name);
    if (name == opponentProfileName) {
        CloseOpponentPanel();
    }
    // Removes the name from the blocked list too, so a player who comes back under it is not
    // blocked from the start.
    blockedPlayers.erase(std::remove(blockedPlayers.begin(), blockedPlayers.end(), name), blockedPlayers.end());
}

void TableViewBase::OnPlayerKicked(const Args& args)
{
    (void)args;
    TablePlayerManager* seats = SeatList();
    // A sole remaining entry at In Between means the opponents have gone, so the dialog gives that
    // reason instead of a kick.
    const bool lastInBetween =
        CurrentGameType() == GameType::Inbetween && seats != nullptr && seats->GetTablePlayersCount() == 1;
    const std::string text = lastInBetween ? OpponentsLeftText : KickedText;
    if (controller != nullptr) {
        // Set before the dialog opens: the handling of SeatCancelled switches off the turn
        // controls and the timer, so nothing of the user's turn goes on behind it.
        controller->SetGameState(GameState::SeatCancelled);
    }
    eng::Ref<TableViewBase> self(this);
    if (PopupQueueManager* popups = Popups()) {
        popups->SetPopup("Seat Cancelled", text, "Okay", [self] {
            if (TableViewBase* view = self.Get()) {
                view->CloseSocketAndReturnToMainMenu();
            }
        });
        popups->PressFirstButtonOnBack(text);
    }
}

// The base does nothing here; OnMiniGameStateChanged calls it when a reconnect finds the seat
// cancelled.
void TableViewBase::OnReconnectPlayerKicked() {}

void TableViewBase::GoBack()
{
    PopupQueueManager* popups = Popups();
    // An open popup gets the back key first, so pressing it again answers that popup and does not
    // stack another question on it.
    if (popups != nullptr && popups->TakeBackKey()) {
        return;
    }
    eng::Ref<TableViewBase> self(this);
    if (popups != nullptr) {
        popups->SetPopup(
            "", "Leave Table", "Do you want to leave the table?", "Yes", "No",
            [self] {
                if (TableViewBase* view = self.Get()) {
                    // Leaving happens on "Yes" alone; until then the game and its timer run on
                    // behind the question.
                    view->CloseSocketAndReturnToMainMenu();
                }
            },
            [self] {
                if (TableViewBase* view = self.Get()) {
                    view->CanceledLeaveGame();
                }
            },
            0.0f, false);
        // The player's own question: a lost connection's dialog waits for his answer.
        popups->SetStanding("Do you want to leave the table?", PopupWindow::Standing::HoldsItsPlace);
    }
    LogTableEvent(Analytics::SixDice_leavetable_popup, Analytics::IB_leavetable_popup);
}

void TableViewBase::CanceledLeaveGame()
{
    LogTableEvent(Analytics::SixDice_leavetable_popup_no, Analytics::IB_leavetable_popup_no);
    SendTableFtue(Ftue::Sixdice_cancel_btn_click, Ftue::IB_cancel_btn_click);
}

void TableViewBase::CloseSocketAndReturnToMainMenu()
{
    GameManager* manager = GameManager::Existing();
    // Several dialogs can lead here, so the flag lets the leave run once; OnCreate clears it for
    // the next table. With the lobby already loaded there is no table to leave.
    if (isSocketClosed || manager == nullptr || manager->LoadedSceneName() == GameManager::SceneLobby) {
        return;
    }
    LogTableEvent(Analytics::SixDice_leavetable_popup_yes, Analytics::IB_leavetable_popup_yes);
    SendTableFtue(Ftue::Sixdice_leave_btn_click, Ftue::IB_leave_btn_click);
    UserDetails& user = User();
    // The leave line names the table's game; the screen forgets the id before the leave is sent.
    const std::string tableGameId = user.gameId;
    user.gameId = "NA";
    manager->EnableLoadingPanel(true);
    if (!manager->isOnline) {
        // Offline, the chips held at the table become the user's balance and are stored, since no
        // server keeps them. Online nothing is written back from here.
        user.Chips(user.InChips());
        user.StoreChips();
    }
    // Game data and scene timers go before the socket is told to leave, so no countdown of this
    // table fires during the change of scene.
    ClearGameData();
    TimerPool::Instance().ReleaseSceneTimers();
    // What the table queued (its NETWORK dialog behind Leave Table) has no reason left in the lobby; the
    // session's (an ended session, a dead lobby) goes with the player.
    if (PopupQueueManager* popups = Popups()) {
        popups->LeaveScene(manager->LoadedSceneName());
    }
    const GameType type = manager->CurrentGameType();
    if (auto* request = dynamic_cast<GameServerRequest*>(SocketManager::Instance().GetGameSocket(type))) {
        // The id has to be on the request before LeaveGame runs, as the user's own copy already
        // reads "NA". If the socket is of another type the cast gives null and the leave goes
        // ahead without it.
        request->leaveGameId = tableGameId;
    }
    SocketManager::Instance().LeaveGame(type);
    isSocketClosed = true;
    // Last, after the leave has been handed to the socket, because this moves the game on to the
    // main menu.
    manager->SetGameState(GameManager::GameState::MainMenu);
}

// -------------------------------------------------------------------------------------------------------
// Bets

void TableViewBase::ReadProperties(eng::Properties& properties)
{
    GameUI::ReadProperties(properties);
    // Each reference is read when the properties contain it, so a table without, say, bets or a
    // dealer leaves it empty. The bet methods below check for that and then do nothing.
    if (properties.HasReference("betManager")) {
        properties.Reference("betManager", betManager);
    }
    if (properties.HasReference("betText")) {
        properties.References("betText", betText);
    }
    if (properties.HasReference("chatUI")) {
        properties.Reference("chatUI", chatUI);
    }
    if (properties.HasReference("dealer")) {
        properties.Reference("dealer", dealer);
    }
    if (properties.HasReference("opponentProfilePanel")) {
        properties.Reference("opponentProfilePanel", opponentProfilePanel);
    }
    if (properties.HasReference("rewardTargetParticle")) {
        properties.Reference("rewardTargetParticle", rewardTargetParticle);
    }
}

void TableViewBase::PlaceBet(const std::string& playerName, eng::Vec3 startPosition, int regionIndex,
                             std::int32_t amount)
{
    BetManager* bets = betManager.Get();
    if (bets == nullptr) {
        return;
    }
    bets->PlaceBet(playerName, startPosition, regionIndex, amount);
    // The bet is placed first and the label read afterwards, so it shows the balance with the
    // stake gone. The region's currency decides between the coin and the chip label.
    if (bets->GetBetCurrencyInRegion(regionIndex) == BetManager::BetCurrency::Coins) {
        UpdatePlayerCoins(playerName);
    } else {
        UpdatePlayerChips(std::string_view(playerName));
    }
}

void TableViewBase::MoveBet(int fromRegion, int toRegion, std::int64_t amount, const std::string& playerName)
{
    if (BetManager* bets = betManager.Get()) {
        bets->MoveBet(fromRegion, toRegion, amount, playerName);
        // The source region's label drops at once. The target's is updated in OnBetTransaction,
        // when the moving chips are reported to have arrived.
        UpdateBetRegionInUI(fromRegion);
    }
}

void TableViewBase::CollectBet(const std::string& playerName, eng::Vec3 endPosition, int fromRegion,
                               std::int64_t amount)
{
    if (BetManager* bets = betManager.Get()) {
        bets->CollectBet(playerName, endPosition, fromRegion, amount);
        // The player's own figure follows later, when OnBetTransaction reports the chips at his
        // seat.
        UpdateBetRegionInUI(fromRegion);
    }
}

void TableViewBase::ResetBet(int regionIndex)
{
    // The label and the bet are reset independently: a region without a label still has its bet
    // cleared, and the label goes to 0 even at a table without a bet manager.
    if (regionIndex >= 0 && static_cast<std::size_t>(regionIndex) < betText.size()) {
        if (eng::Text* label = betText[static_cast<std::size_t>(regionIndex)].Get()) {
            label->SetText("0");
        }
    }
    if (BetManager* bets = betManager.Get()) {
        bets->ResetBet(regionIndex);
    }
}

void TableViewBase::OverrideBet(int regionIndex, std::int32_t amount)
{
    if (BetManager* bets = betManager.Get()) {
        bets->OverrideBet(regionIndex, amount);
        UpdateBetRegionInUI(regionIndex);
    }
}

void TableViewBase::UpdateBetRegionInUI(int regionIndex)
{
    const BetManager* bets = betManager.Get();
    // A region may have no label; an index outside the label list is ignored, not treated as an
    // error.
    if (bets == nullptr || regionIndex < 0 || static_cast<std::size_t>(regionIndex) >= betText.size()) {
        return;
    }
    if (eng::Text* label = betText[static_cast<std::size_t>(regionIndex)].Get()) {
        label->SetText(MiscHelper::ToKiloFormat(bets->GetBetAmountInRegion(regionIndex)));
    }
}

void TableViewBase::OnBetTransaction(const Args& args)
{
    const auto* record = args.empty() ? nullptr : std::any_cast<BetManager::BetReachedTargetCallbackData>(&args[0]);
    if (record == nullptr) {
        return;
    }
    // A target of 0 or more is a betting region, so its total is refreshed and no player's balance
    // is touched.
    if (record->toBetRegionIndex >= 0) {
        UpdateBetRegionInUI(record->toBetRegionIndex);
        return;
    }
    // What is left has a negative target. It counts as a payout if it ended at a player, names
    // that player and came from a real region; anything else changes no label.
    if (record->playerName.empty() || record->fromBetRegionIndex < 0 ||
        record->toBetRegionIndex != BetManager::PlayerPosition) {
        return;
    }
    if (record->betCurrency == BetManager::BetCurrency::Coins) {
        UpdatePlayerCoins(record->playerName);
    } else if (record->playerName == User().Name()) {
        // The user's winnings count up over 0.8 seconds, while another player's label jumps to the
        // new figure.
        RollUserChipNumbers(0.8f);
    } else {
        UpdatePlayerChips(std::string_view(record->playerName));
    }
}
