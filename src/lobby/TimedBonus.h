#pragma once

#include "core/CustomEventManager.h"
#include "core/TimerRef.h"

#include "engine/core/Ref.h"
#include "engine/core/Trackable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace eng {
class Button;
class Object;
class Text;
} // namespace eng

// One bonus button (the header bar's, the free-chips popup's, a table's) showing the one client-wide
// deliver-bonus countdown: "Offline" while offline, the time left while it runs, "Collect" when it has run
// out; a tap asks the lobby for the bonus and the answer opens the bonus popup.
//
// Contract: the countdown is the timer pool's persistent LobbyDeliverBonus timer, shared by every button;
// whoever (re)starts it last receives its end. The end reaches this object through a weak handle, so a
// button destroyed with its scene misses it harmlessly. A TimedBonus listens to lobby answers only between
// the countdown's end and the next "DeliverBns" (or until its owner calls RemoveListerners). The owner
// calls Update once a frame and rebinds (Rebind) each time it is shown.
class TimedBonus : public eng::Trackable {
public:
    static constexpr std::string_view OfflineLabel = "Offline";
    static constexpr std::string_view CollectLabel = "Collect";
    static constexpr std::string_view DeliverBonusRequest = "deliverBns#";
    // How long a collect request waits for its answer before the button takes a tap again.
    static constexpr float RequestTimeoutSeconds = 10.0f;

    // Takes over the countdown from its time left; the end action (none for most owners) runs after the
    // button turned into "Collect".
    explicit TimedBonus(eng::Object& button, std::function<void()> onBonusTimerEnd = nullptr);
    ~TimedBonus();
    TimedBonus(const TimedBonus&) = delete;
    TimedBonus& operator=(const TimedBonus&) = delete;

    // Restarts the shared countdown from UserDetails remaingTime with this object as the receiver of its end.
    void StartBonusTimer();
    // The owner was shown again: take over the countdown from its time left and make the button's only tap
    // action the collect request.
    void Rebind();
    // The countdown's end: online only, the button becomes "Collect" and listens to lobby answers.
    void EnableCollection();
    // Asks for the bonus once: further taps ask nothing until the answer or the request's time-out.
    void OnClickCollect();
    void ResponseReceivedFromServer(const CustomEventManager::Args& args);
    void ShowBonus();
    void RemoveListerners();
    // Drops the end action and the label prefix.
    void RemoveCallback();
    void SetStringToAppend(std::string text) { textToAppend = std::move(text); }
    void SetEndAction(std::function<void()> action) { OnBonusTimerEnd = std::move(action); }
    void UpdateNewTimer() { StartBonusTimer(); }
    // The label: "Offline", or the prefix and the whole minutes and seconds left ("90:00", not wrapped).
    void Update();

    // The label text for a number of seconds left.
    static std::string TimeLeftText(float secondsLeft);

    eng::Ref<eng::Object> bonusButton;
    TimerRef timer;
    std::function<void()> OnBonusTimerEnd;
    std::string textToAppend;

    bool IsListening() const { return listening; }
    // A collect request was heard by the live session and waits for its answer (at most
    // RequestTimeoutSeconds, and never past the end of that session).
    bool IsRequestWaiting() const;

private:
    void TakeOverTimeLeft();
    void SetLabel(std::string_view text);
    void SetInteractable(bool value);
    eng::Button* Control() const;
    void BindTap();

    eng::Ref<eng::Text> label;
    // The Button last found on bonusButton: the offline label is refreshed every frame, and finding the
    // component each time walked the object's components. Found again when the button object changes.
    mutable eng::Ref<eng::Button> control;
    bool listening = false;
    // Game seconds the collect request still waits for its answer; 0 when none is on its way.
    float requestSecondsLeft = 0.0f;
    // The lobby session that heard the request.
    std::uint64_t requestSession = 0;
};
