#include "lobby/BonusUI.h"

#include "core/FirebaseManager.h"
#include "core/FtueManager.h"
#include "core/GameAnalytics.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/LobbyModel.h"
#include "core/MiscHelper.h"
#include "core/PopupQueueManager.h"
#include "core/ScreenManager.h"
#include "lobby/RewardPopups.h"
#include "lobby/TimedBonus.h"
#include "net/LobbyServerResponse.h"
#include "net/LobbySession.h"
#include "net/SessionBalance.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

ENG_REGISTER_COMPONENT(BonusUI);

namespace {

using Screens = ScreenManager::UIScreens;
using Fb = FirebaseManager::EventName;
using Ftue = FtueManager::EventName;

constexpr const char* ChipsPath = "PopupBG/Content/BonusLayout/ChipsBG";

UserDetails& User()
{
    return GameModelFactory::Instance().userDetails;
}

bool IsOnline()
{
    const GameManager* manager = GameManager::Existing();
    return manager != nullptr && manager->isOnline;
}

} // namespace

BonusUI* BonusUI::Existing()
{
    const ScreenManager* screens = ScreenManager::Instance();
    eng::Object* object = screens != nullptr ? screens->GetScreenObject(Screens::Bonus) : nullptr;
    return object != nullptr ? object->GetComponent<BonusUI>() : nullptr;
}

void BonusUI::OnCreate()
{
    PopupMenuBase::OnCreate();
    Wire();
}

void BonusUI::Wire()
{
    RewardPopups::Wire();
    LobbyModel::Instance().presenter.showBonus = [](bool sendCollectRequest) {
        if (BonusUI* popup = Existing()) {
            popup->ShowPendingBonus(sendCollectRequest);
        } else {
            eng::Log::Warning("No bonus popup in this scene for the pending bonus");
        }
    };
}

void BonusUI::ShowTimedBonus()
{
    BonusUI* popup = Existing();
    LobbyModel& model = LobbyModel::Instance();
    if (popup == nullptr || model.RewardPopupOnScreen()) {
        // Shown after the popup on screen, or in the lobby when this scene has no popup; acknowledged once.
        QueueTimedBonus(Amount{User().bonusChips, User().bonusCoins});
        eng::Log::Info("The timed bonus waits for the bonus popup");
        // A scene without the popup (a table) tells the player where the bonus went.
        if (PopupQueueManager* popups = PopupQueueManager::Existing(); popups != nullptr && popup == nullptr) {
            popups->SetToast(WaitsInLobbyNoticeSeconds, WaitsInLobbyNotice);
        }
        return;
    }
    popup->isPendingBonus = false;
    popup->shouldSendGrabBonus = true;
    popup->Open();
}

bool BonusUI::IsShowingPendingBonus() const
{
    return GetObject().ActiveInHierarchy() && isPendingBonus && !collected;
}

void BonusUI::QueueTimedBonus(Amount amount)
{
    const std::int64_t chips = std::clamp<std::int64_t>(amount.chips, 0, std::numeric_limits<std::int32_t>::max());
    LobbyModel::BonusData granted(LobbyModel::BonusType::Hourly, static_cast<std::int32_t>(chips), amount.coins);
    granted.timedGrant = true;
    LobbyModel::Instance().AddPendingBonus(granted);
}

void BonusUI::ShowPendingBonus(bool sendCollectRequest)
{
    isPendingBonus = true;
    shouldSendGrabBonus = sendCollectRequest;
    Open();
}

void BonusUI::Open()
{
    if (ScreenManager* screens = ScreenManager::Instance()) {
        screens->ShowUIScreen(Screens::Bonus);
    }
}

void BonusUI::OnShow()
{
    PopupMenuBase::OnShow();
    shown = Amount{User().bonusChips, User().bonusCoins};
    collected = false;
    eng::Object& self = GetObject();
    if (thisScreen == Screens::WelcomeBonus) {
        if (eng::Object* text = self.Find("PopupBG/Content/BonusText")) {
            if (auto* label = text->GetComponent<eng::Text>()) {
                label->SetText("Hello Friend,\nWelcome to Vantrel Casino. Please collect a bonus gift of " +
                               MiscHelper::ToKiloFormat(shown.chips) + " chips.\nEnjoy your game!");
            }
        }
        return;
    }
    ShowAmount();
}

void BonusUI::OnHide()
{
    PopupMenuBase::OnHide();
    if (!collected) {
        GiveBack();
    }
    collected = true;
    LobbyModel::Instance().RewardPopupClosed();
}

void BonusUI::GiveBack()
{
    if (isPendingBonus) {
        isPendingBonus = false;
        LobbyModel::Instance().ReturnCurrentBonus();
    } else if (shown.chips > 0 || shown.coins > 0) {
        eng::Log::Info("The timed bonus popup closed without its collect; the bonus waits for the next popup");
        QueueTimedBonus(shown);
    }
    // Should the screen manager bring this popup back, it holds nothing to credit or ask for.
    shown = Amount{};
    User().bonusChips = 0;
    User().bonusCoins = 0;
    shouldSendGrabBonus = false;
}

LobbySession::Unheard BonusUI::UnheardCollect() const
{
    const Amount credited = shown;
    std::optional<LobbyModel::BonusData> pending;
    if (isPendingBonus) {
        pending = LobbyModel::Instance().currentBonus;
    }
    // Filled when the bonus goes back to the queue, so a late answer finds the copy it gave back.
    auto returnedId = std::make_shared<std::uint64_t>(0);
    LobbySession::Unheard unheard;
    const std::shared_ptr<SessionBalance::Id> line = collectLine;
    unheard.giveBack = [credited, pending, returnedId, line] {
        SessionBalance::GiveBackReward(*line, credited.coins);
        LobbyModel& model = LobbyModel::Instance();
        if (pending) {
            model.AddPendingBonus(*pending);
        } else {
            QueueTimedBonus(credited);
        }
        if (!model.pendingBonus.empty()) {
            *returnedId = model.pendingBonus.back().id;
        }
        CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::UpdateHudDetails);
    };
    unheard.heardLate = [returnedId] {
        if (*returnedId == 0) {
            return;
        }
        // The lobby paid it after all: the copy given back goes, from the queue or from the screen.
        const LobbyModel& model = LobbyModel::Instance();
        if (model.currentBonus && model.currentBonus->id == *returnedId) {
            if (BonusUI* popup = Existing(); popup != nullptr && popup->IsShowingPendingBonus()) {
                popup->Withdraw();
            }
            return;
        }
        LobbyModel::Instance().DropPendingBonus(*returnedId);
    };
    return unheard;
}

void BonusUI::Withdraw()
{
    eng::Log::Info("The bonus on screen was paid already: its popup closes without a collect");
    collected = true;
    shown = Amount{};
    User().bonusChips = 0;
    User().bonusCoins = 0;
    if (isPendingBonus) {
        isPendingBonus = false;
        LobbyModel::Instance().PendingBonusCollected();
    }
    PopupMenuBase::GoBack();
}

void BonusUI::ShowAmount()
{
    eng::Object& self = GetObject();
    if (eng::Object* chipsBackground = self.Find(ChipsPath)) {
        chipsBackground->SetActive(shown.chips > 0);
        if (eng::Object* text = chipsBackground->FindChild("Text")) {
            if (auto* label = text->GetComponent<eng::Text>()) {
                label->SetText(MiscHelper::ToKiloFormat(shown.chips));
            }
        }
    }
    if (eng::Object* coins = self.Find("PopupBG/Content/BonusLayout/CoinsBG")) {
        coins->SetActive(false);
    }
}

bool BonusUI::InLobby() const
{
    const GameManager* manager = GameManager::Existing();
    return manager != nullptr && manager->LoadedSceneName() == GameManager::SceneLobby;
}

void BonusUI::OnClick(const std::string& name)
{
    // A popup on its way out takes no more taps: its collection and its lines went out with the first.
    if (collected || IsClosing()) {
        return;
    }
    PopupMenuBase::OnClick(name);
    if (name == "Collect") {
        if (InLobby()) {
            GameAnalytics::Log(Fb::Lobby_Bonus_popup_collect);
            GameAnalytics::SendFtue(Ftue::Lobby_Bonus_popup_collect);
        }
        GoBack();
    } else if ((name == "Close" || name == "Back") && InLobby()) {
        GameAnalytics::Log(Fb::Lobby_bonus_popup_close);
    }
}

void BonusUI::GoBack()
{
    // One close collects once: further taps and the back key wait for the popup to go.
    if (collected || IsClosing()) {
        return;
    }
    CollectBonus();
    if (!InLobby()) {
        PopupMenuBase::GoBack();
        return;
    }
    Invoke(LobbyCloseDelay, [this] { PopupMenuBase::GoBack(); });
}

void BonusUI::CollectBonus()
{
    collected = true;
    if (!IsOnline()) {
        // Nothing is credited offline: the bonus waits for the next time online.
        GiveBack();
        return;
    }
    // The lobby credits the bonus only when it hears of the collect: a collect it cannot hear (a dropped
    // connection, a session not yet resumed) credits nothing and the bonus waits for the next popup; one
    // whose connection ends before the lobby's answer is taken back the same way.
    collectLine = std::make_shared<SessionBalance::Id>(0);
    if (shouldSendGrabBonus && !LobbySession::SendAwaited(LobbyServerResponse::GrabBonusAck, GrabBonusRequest,
                                                          UnheardCollect())) {
        eng::Log::Info("The bonus was not collected: the lobby session is not live");
        GiveBack();
        return;
    }
    PlayEffect(CollectSound);
    UserDetails& user = User();
    const std::int64_t before = user.Chips();
    // Outstanding in the session's balance until the lobby's answer names a figure that counts it.
    *collectLine = SessionBalance::CollectReward(shown.chips, shown.coins);
    eng::Log::Info("Bonus collected: " + std::to_string(shown.chips) + " chips");
    user.bonusChips = 0;
    user.bonusCoins = 0;
    shown = Amount{};
    eng::Vec3 start{};
    if (eng::Object* chips = GetObject().Find(std::string(ChipsPath) + "/Chips")) {
        start = chips->Position();
    }
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::ShowRewardCollection,
                                          {start, before, user.Chips()});
    if (isPendingBonus) {
        isPendingBonus = false;
        LobbyModel::Instance().PendingBonusCollected();
    }
}
