/*
 * Drives a bonus button through a cycle of countdown, collect, request and answer. StartBonusTimer
 * runs the pooled timer from the shared remaingTime; its end leads to EnableCollection, which
 * opens the button and starts listening for lobby answers. A tap sends the request, and the answer
 * leads through ShowBonus back to StartBonusTimer. Because remaingTime and isBonusTimeFromServer
 * are shared through UserDetails, TakeOverTimeLeft has to run before a restart that should
 * continue the current countdown.
 */
#include "lobby/TimedBonus.h"

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/TimerPool.h"
#include "core/UserDetails.h"
#include "lobby/BonusUI.h"
#include "net/LobbyServerRequest.h"
#include "net/LobbySession.h"
#include "net/ServerResponseBase.h"
#include "net/SocketManager.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <any>
#include <utility>
#include <cmath>
#include <cstdio>

namespace {

using Events = CustomEventManager::CustomEvents;

bool IsOnline()
{
    const GameManager* manager = GameManager::Existing();
    return manager != nullptr && manager->isOnline;
}

float& RemainingTime()
{
    return GameModelFactory::Instance().userDetails.remaingTime;
}

} // namespace

TimedBonus::TimedBonus(eng::Object& button, std::function<void()> onBonusTimerEnd)
    : bonusButton(&button), timer(TimerPool::Instance().GetPersistanceTimer(TimerPool::TimerType::LobbyDeliverBonus))
{
    if (eng::Object* text = button.FindChild("Text")) {
        label = eng::Ref<eng::Text>(text->GetComponent<eng::Text>());
    }
    SetInteractable(false);
    SetLabel(OfflineLabel);
    TakeOverTimeLeft();
    StartBonusTimer();
    BindTap();
    if (onBonusTimerEnd) {
        OnBonusTimerEnd = std::move(onBonusTimerEnd);
    }
}

TimedBonus::~TimedBonus()
{
    // The listener was registered with this object's address, so it is taken out before the object
    // goes away.
    RemoveListerners();
}

// Brings remaingTime up to date before a restart. If the countdown began at 5400 and the timer now
// reads 4800, 4800 is stored; without this step the restart would jump back to 5400.
void TimedBonus::TakeOverTimeLeft()
{
    // A fresh server value outranks the running clock, so it is left as it is.
    if (GameModelFactory::Instance().userDetails.isBonusTimeFromServer) {
        return;
    }
    if (timer.IsStarted() && timer.IsRunning()) {
        RemainingTime() = timer.GetCurrentSeconds();
    }
}

void TimedBonus::StartBonusTimer()
{
    // The server's value is used up by this start. Were the flag left set, the next takeover would
    // skip the clock and restart from the same old value.
    GameModelFactory::Instance().userDetails.isBonusTimeFromServer = false;
    eng::Ref<TimedBonus> self(this);
    timer.StartTimer(RemainingTime(), true, [self] {
        if (TimedBonus* bonus = self.Get()) {
            bonus->EnableCollection();
        }
    });
    SetInteractable(false);
}

void TimedBonus::Rebind()
{
    TakeOverTimeLeft();
    StartBonusTimer();
    if (eng::Button* button = Control()) {
        // Each showing binds the tap again, so the earlier listeners go first; otherwise one tap
        // would run the collect action several times. This also drops listeners that other code
        // put on the button.
        button->onClick.RemoveAllListeners();
    }
    BindTap();
}

void TimedBonus::BindTap()
{
    if (eng::Button* button = Control()) {
        eng::Ref<TimedBonus> self(this);
        button->onClick.AddListener([self] {
            if (TimedBonus* bonus = self.Get()) {
                bonus->OnClickCollect();
            }
        });
    }
}

void TimedBonus::EnableCollection()
{
    if (!IsOnline() || !bonusButton) {
        return;
    }
    // The end can arrive again while still listening; the flag keeps a second registration from
    // handling each answer twice.
    if (!listening) {
        listening = true;
        eng::Log::Info("The timed bonus can be collected");
        CustomEventManager::Instance().AddListener(Events::ResponseReceivedFromLobby,
                                                   CustomEventManager::Listener::Of(this, &TimedBonus::ResponseReceivedFromServer));
    }
    SetLabel(CollectLabel);
    SetInteractable(true);
    // The countdown is spent, so a later Rebind with no new server time starts from zero instead
    // of the old value.
    RemainingTime() = 0.0f;
    if (OnBonusTimerEnd) {
        // The action may drop itself (RemoveCallback): call a copy.
        auto action = OnBonusTimerEnd;
        action();
    }
}

void TimedBonus::OnClickCollect()
{
    if (IsRequestWaiting()) {
        return;
    }
    // A request the lobby cannot hear is not waited for: the next tap asks again. One whose connection
    // ends before the answer moved nothing: its wait ends with the session, and the button asks again.
    LobbySession::Unheard unheard;
    unheard.giveBack = [] {};
    if (!LobbySession::SendAwaited(ServerResponseBase::DeliverBns, std::string(DeliverBonusRequest), std::move(unheard))) {
        return;
    }
    // Set only after a successful send, and always as a pair: IsRequestWaiting needs both time
    // left and the same session serial.
    requestSecondsLeft = RequestTimeoutSeconds;
    requestSession = LobbySession::Serial();
}

void TimedBonus::ResponseReceivedFromServer(const CustomEventManager::Args& args)
{
    // The first argument names the command. Empty arguments, or a first one that is not a
    // std::string, give null and the event is ignored.
    const std::string* command = args.empty() ? nullptr : std::any_cast<std::string>(&args[0]);
    if (command == nullptr) {
        return;
    }
    if (*command == ServerResponseBase::DeliverBns) {
        ShowBonus();
    } else if (*command == ServerResponseBase::GrabBonusAck) {
        StartBonusTimer();
    }
}

void TimedBonus::ShowBonus()
{
    // Ends the wait whether or not the bonus was granted. The popup needs the success flag, but
    // the countdown restarts in both cases.
    requestSecondsLeft = 0.0f;
    if (GameModelFactory::Instance().userDetails.isDeliverBnsSuccess) {
        BonusUI::ShowTimedBonus();
    }
    RemoveListerners();
    StartBonusTimer();
}

void TimedBonus::RemoveListerners()
{
    if (!listening) {
        return;
    }
    // Cleared so that the next countdown's end can register again; the early return above makes
    // repeated calls harmless.
    listening = false;
    CustomEventManager::Instance().RemoveListener(Events::ResponseReceivedFromLobby,
                                                  CustomEventManager::Listener::Of(this, &TimedBonus::ResponseReceivedFromServer));
}

void TimedBonus::RemoveCallback()
{
    OnBonusTimerEnd = nullptr;
    // With the prefix gone, Update shows the bare time from its next call on.
    textToAppend.clear();
}

void TimedBonus::Update()
{
    // Unanswered, or answered without a bonus (the "null" forms): after the time-out a tap asks again.
    if (IsRequestWaiting()) {
        requestSecondsLeft -= TimerPool::Instance().DeltaTime();
    }
    // Checked after the request's wait has been counted down, so that wait keeps running while
    // offline.
    if (!IsOnline()) {
        SetLabel(OfflineLabel);
        SetInteractable(false);
        return;
    }
    // A stopped clock leaves the label untouched, which is what keeps "Collect" on the button
    // after the countdown has ended.
    if (Timer* clock = timer.Get(); clock != nullptr && clock->isTimerRunning) {
        SetLabel(textToAppend + TimeLeftText(clock->currentSeconds));
    }
}

std::string TimedBonus::TimeLeftText(float secondsLeft)
{
    // Rounds down to whole seconds, and zero or negative input gives 0. For example, 125.7 becomes
    // 125, then 125 / 60 = 2 and 125 % 60 = 5, shown as "02:05". Two digits are a minimum, so 6000
    // seconds shows as "100:00".
    const long long whole = secondsLeft > 0.0f ? static_cast<long long>(std::floor(secondsLeft)) : 0;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", whole / 60, whole % 60);
    return buffer;
}

bool TimedBonus::IsRequestWaiting() const
{
    // The answer comes on the session that heard the request, or never: a drop ends the wait.
    return requestSecondsLeft > 0.0f && requestSession == LobbySession::Serial();
}

void TimedBonus::SetLabel(std::string_view text)
{
    // Update calls this every frame while the text changes about once a second, so an equal text
    // is not set again.
    if (eng::Text* target = label.Get(); target != nullptr && target->GetText() != text) {
        target->SetText(std::string(text));
    }
}

void TimedBonus::SetInteractable(bool value)
{
    if (eng::Button* button = Control()) {
        button->SetInteractable(value);
    }
}

eng::Button* TimedBonus::Control() const
{
    eng::Object* object = bonusButton.Get();
    if (object == nullptr) {
        return nullptr;
    }
    // The cached Button counts only while it still sits on the current bonusButton object;
    // otherwise it is looked up again. The result may be null, so callers check it.
    if (eng::Button* cached = control.Get(); cached != nullptr && &cached->GetObject() == object) {
        return cached;
    }
    eng::Button* found = object->GetComponent<eng::Button>();
    control = found;
    return found;
}
