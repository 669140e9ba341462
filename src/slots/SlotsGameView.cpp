/*
 * Draws the Slots screen and paces a spin, while SlotsGameController on the same object holds the
 * game state, stake and balance. A tap or a completed hold calls the controller's OnClickSpin;
 * StartSpin turns the reels, SetReelCardsAndSpinTime gives them their cards, and the last reel's
 * callback runs OnSlotsStopped. ShowResult starts a payline drawing that OnFrame advances, and its
 * end goes back to the controller, as do the ends of the win count and the post-result pause.
 * DoSpinOrAutoSpin then schedules another spin or hands the buttons back. Waiting steps use Invoke
 * timers or per-frame counters.
 */
#include "slots/SlotsGameView.h"

#include "core/AudioManager.h"
#include "core/FirebaseManager.h"
#include "core/FtueManager.h"
#include "core/GameAnalytics.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/LobbyModel.h"
#include "core/MiscHelper.h"
#include "core/PlayerPrefData.h"
#include "core/PopupQueueManager.h"
#include "core/RollingNumberCounter.h"
#include "slots/InfiniteVerticalScroll.h"
#include "slots/SlotsGameController.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

ENG_REGISTER_COMPONENT(SlotsGameView);

namespace {

using Fb = FirebaseManager::EventName;
using Ftue = FtueManager::EventName;
using Suit = SlotsGameData::Suit;
using Effect = SlotsGameData::WinEffect;
using State = SlotsGameController::State;

constexpr std::string_view ReelParentPath = "SlotMachine/ReelParent";
constexpr std::string_view SpinButtonPath = "HUD/Footer/Right/SpinButton";
constexpr std::string_view StopAutoSpinPath = "HUD/Footer/Right/StopAutoSpin";
constexpr std::string_view TapToSpinPath = "HUD/Footer/Right/TapToSpin";
constexpr std::string_view ChipsPath = "HUD/ChipsBG/Chips";
constexpr std::string_view BetPath = "HUD/Footer/Left/BetBG/BetAmount";
constexpr std::string_view WinPath = "HUD/Footer/Right/WinBG/WinAmount";
constexpr std::string_view LinePath = "LineParticle";
// Three, four and five of a kind share this one effect object; OnLineDrawn picks the child that
// shows the right number.
constexpr std::string_view ThreeFourFive = "345OfAKind";
constexpr std::string_view OnePairEffect = "OnePair";
constexpr int TrailDots = 48;
constexpr float TrailAlpha = 0.55f;

// The colours of the nine paylines, by pattern; a red line (nothing won) draws in red.
constexpr std::array<std::string_view, SlotsGameData::Lines> PaylineColours = {
    "#FFD447", "#4FC3F7", "#81C784", "#F06292", "#BA68C8", "#FF8A65", "#4DD0E1", "#AED581", "#FFB74D",
};

struct ButtonAction {
    std::string_view name;
    Fb analytics;
    std::optional<Ftue> ftue;
};

AudioManager* Audio()
{
    return AudioManager::Existing();
}

void PlaySound(std::string_view path, bool loop = false, float delay = 0.0f)
{
    if (AudioManager* audio = Audio()) {
        audio->PlaySfxFromResources(path, loop, delay);
    }
}

void StopLoopSound()
{
    if (AudioManager* audio = Audio()) {
        audio->StopLoopSFX();
    }
}

void SetObjectActive(eng::Object* object, bool active)
{
    // Accepting null lets callers pass a lookup result straight in. The state is compared first so
    // that SetActive is called only on a real change.
    if (object != nullptr && object->ActiveSelf() != active) {
        object->SetActive(active);
    }
}

void SetText(eng::Object* object, const std::string& value)
{
    if (eng::Text* text = object ? object->GetComponent<eng::Text>() : nullptr) {
        text->SetText(value);
    }
}

void SetInteractable(eng::Object* object, bool on)
{
    if (eng::Button* button = object ? object->GetComponent<eng::Button>() : nullptr) {
        button->SetInteractable(on);
    }
}

std::string HandEffectName(Suit hand)
{
    // The result is the name of a child under the effects camera, except that
    // ShowCurrentLineResult takes OnePairEffect as the sign that there is nothing to play. The
    // return after the switch gives a value outside the enum that same quiet ending.
    switch (hand) {
    case Suit::OnePair: return std::string(OnePairEffect);
    case Suit::TwoPair: return "TwoPair";
    case Suit::ThreeOfAKind:
    case Suit::FourOfAKind:
    case Suit::FiveOfAKind: return std::string(ThreeFourFive);
    case Suit::FullHouse: return "FullHouse";
    case Suit::Straight: return "Straight";
    case Suit::Flush: return "Flush";
    case Suit::StraightFlush: return "StraightFlush";
    case Suit::RoyalFlush: return "RoyalFlush";
    }
    return std::string(OnePairEffect);
}

int PatternOf(const SlotsGameData::SlotLineResult& line)
{
    // A line result carries its positions but not its payline id, so the id is found by comparing
    // against the nine patterns, which all differ. The result is zero-based to index
    // PaylineColours: payline 4 returns 3. Positions that match no pattern take the first colour.
    for (int id = 1; id <= SlotsGameData::Lines; ++id) {
        if (SlotsGameData::GetPatternIndices(id) == line.slotIndices) {
            return id - 1;
        }
    }
    return 0;
}

} // namespace

// --- lifecycle -------------------------------------------------------------------------------------------

void SlotsGameView::OnCreate()
{
    UIScreen::OnCreate();
    // Controller() looks the component up on this object, so it has to be there before
    // UpdateWinAmount at the end of this method and before the first click.
    if (GetObject().GetComponent<SlotsGameController>() == nullptr) {
        GetObject().AddComponent<SlotsGameController>();
    }
    BuildReels();
    LobbyModel& lobby = LobbyModel::Instance();
    // The tap hint appears on the first TapHintShows creations of the screen. The count sits in
    // LobbyModel because a member of this view would start again with each new view.
    const bool hint = lobby.tapToSpinCnt < TapHintShows;
    if (hint) {
        ++lobby.tapToSpinCnt;
    }
    SetActive(TapToSpinPath, hint);
    SetActive(StopAutoSpinPath, false);
    if (eng::Object* spin = Child(SpinButtonPath)) {
        eng::EventTrigger* trigger = spin->GetComponent<eng::EventTrigger>();
        if (trigger == nullptr) {
            trigger = &spin->AddComponent<eng::EventTrigger>();
        }
        // The listeners hold a Ref and check it on each event, so an event that comes after the
        // view is gone does nothing.
        eng::Ref<SlotsGameView> self(this);
        const auto up = [self](const eng::PointerEventData&) {
            if (SlotsGameView* view = self.Get()) {
                view->OnPointerUpSpin();
            }
        };
        trigger->AddListener(eng::EventTrigger::Type::PointerDown, [self](const eng::PointerEventData&) {
            if (SlotsGameView* view = self.Get()) {
                view->OnPointerDownSpin();
            }
        });
        trigger->AddListener(eng::EventTrigger::Type::PointerUp, up);
        // Sliding off the button counts as a release, so a hold can't complete with the pointer
        // elsewhere.
        trigger->AddListener(eng::EventTrigger::Type::PointerExit, up);
    }
    effectsCamera = eng::Ref<eng::Object>(eng::Object::FindWithTag("EffectsCamera"));
    winEffectsCamera = eng::Ref<eng::Object>(eng::Object::FindWithTag("WinEffectsCamera"));
    bgEffectsCamera = eng::Ref<eng::Object>(eng::Object::FindWithTag("BGEffectsCamera"));
    SetObjectActive(WinEffects("TagHolder"), false);
    UpdateWinAmount();
}

void SlotsGameView::BuildReels()
{
    eng::Object* parent = Child(ReelParentPath);
    if (parent == nullptr) {
        eng::Log::Error("Slots: the screen has no \"" + std::string(ReelParentPath) + "\"");
        return;
    }
    std::vector<InfiniteVerticalScroll*> found = parent->GetComponentsInChildren<InfiniteVerticalScroll>(true);
    // The reel that fills the shared start deck builds first, so that every reel finds it filled.
    std::stable_partition(found.begin(), found.end(),
                          [](const InfiniteVerticalScroll* reel) { return reel->instantiateInitialCardDeck; });
    for (InfiniteVerticalScroll* reel : found) {
        reel->Build(sharedStartDeck);
    }
    sharedStartDeck.clear();
    // The partition above changed the order of the found list, so the reels are fetched again to
    // get index 0 to 4 in hierarchy order. Timing, callbacks and card positions all depend on that
    // index.
    std::vector<InfiniteVerticalScroll*> ordered = parent->GetComponentsInChildren<InfiniteVerticalScroll>(true);
    for (std::size_t i = 0; i < reels.size() && i < ordered.size(); ++i) {
        reels[i] = eng::Ref<InfiniteVerticalScroll>(ordered[i]);
    }
    // A wrong count is logged and the screen carries on: missing reels leave empty entries, which
    // Reel() returns as null, and extra ones get no index.
    if (ordered.size() != reels.size()) {
        eng::Log::Error("Slots: " + std::to_string(ordered.size()) + " reels under \"" + std::string(ReelParentPath) +
                        "\", " + std::to_string(reels.size()) + " expected");
    }
}

void SlotsGameView::OnShow()
{
    CustomEventManager::Instance().AddListener(CustomEventManager::CustomEvents::UpdateHudDetails,
                                               CustomEventManager::Listener::Of(this, &SlotsGameView::SetLevelDetails));
}

void SlotsGameView::OnHide()
{
    // The listener is built from the same object and method as in OnShow, so that the two calls
    // name the same registration.
    CustomEventManager::Instance().RemoveListener(CustomEventManager::CustomEvents::UpdateHudDetails,
                                                  CustomEventManager::Listener::Of(this, &SlotsGameView::SetLevelDetails));
    // Stopping the count here also means that its completion callback does not run.
    rollingCounter.running = false;
}

void SlotsGameView::OnDestroyed()
{
    sharedStartDeck.clear();
}

void SlotsGameView::OnFirstFrame()
{
    HideResult();
    isAutoSpin = false;
    EnableSpinButtons(true);
    if (GameManager* manager = GameManager::Existing()) {
        manager->EnableLoadingPanel(false);
    }
    // The second timer is stored in the same member from inside the first, so soundTimer refers to
    // whichever sound is still to come.
    soundTimer = Invoke(1.5, [this] {
        PlaySound(AudioManager::SlotsWelcome);
        soundTimer = Invoke(5.0, [] { PlaySound(AudioManager::SpinTheSlot); });
    });
    SetLevelDetails({});
    ToggleFireworks();
}

void SlotsGameView::ToggleFireworks()
{
    // Each call flips the fireworks and then arms the next flip 5 to 8 seconds later. The timer is
    // set even when the object is not found, so the cycle goes on.
    if (eng::Object* holder = bgEffectsCamera.Get()) {
        if (eng::Object* fireworks = holder->FindChild("Fireworks")) {
            fireworks->SetActive(!fireworks->ActiveSelf());
        }
    }
    fireworksTimer = Invoke(eng::Random::Range(5.0f, 8.0f), [this] { ToggleFireworks(); });
}

void SlotsGameView::OnFrame()
{
    const float dt = eng::Time::DeltaTime();
    if (cancelSpin) {
        // EnableCancelSpin only raises the flag, and the work is done here in the next frame.
        // Clearing it first keeps a request raised during the handling below for the frame after.
        cancelSpin = false;
        for (auto& reel : reels) {
            if (InfiniteVerticalScroll* r = reel.Get(); r && r->IsBuilt()) {
                // The callbacks go before the strip is cancelled, so that the fourth and fifth
                // reels have none left that would run ShowReelEffect or OnSlotsStopped for a spin
                // that has been given up.
                r->Strip().RemoveCallbacks();
                r->Strip().CancelSpin();
                r->Layout();
            }
        }
        StopLoopSound();
        SlotsGameController* controller = Controller();
        if (controller != nullptr) {
            controller->OnSpinCancelled();
        }
        // A reconnection ends the spin itself and has gone on to the next one already.
        if (controller == nullptr || controller->GetGameState() != State::EndSpin) {
            DoSpinOrAutoSpin();
        }
    }
    StepCounter(rollingCounter, dt);
    StepCounter(winCounter, dt);
    StepLine(dt);
}

// --- lookups ---------------------------------------------------------------------------------------------

eng::Object* SlotsGameView::Child(std::string_view path) const
{
    return GetObject().Find(path);
}

void SlotsGameView::SetActive(std::string_view path, bool active) const
{
    SetObjectActive(Child(path), active);
}

SlotsGameController* SlotsGameView::Controller() const
{
    return GetObject().GetComponent<SlotsGameController>();
}

InfiniteVerticalScroll* SlotsGameView::Reel(int index) const
{
    return index >= 0 && index < SlotsGameData::Reels ? reels[static_cast<std::size_t>(index)].Get() : nullptr;
}

eng::Object* SlotsGameView::SlotPosition(int row, int reel) const
{
    if (row < 0 || row >= SlotsGameData::Rows || reel < 0 || reel >= SlotsGameData::Reels) {
        return nullptr;
    }
    // Filled by OnSlotsStopped from the cards on which the reels came to rest; until the first
    // stop the entries are empty and this returns null.
    return slotPositions[static_cast<std::size_t>(row)][static_cast<std::size_t>(reel)].Get();
}

eng::Object* SlotsGameView::WinEffects(std::string_view name) const
{
    eng::Object* holder = winEffectsCamera.Get();
    return holder && !name.empty() ? holder->FindChild(name) : nullptr;
}

eng::Object* SlotsGameView::HandEffects(std::string_view name) const
{
    eng::Object* holder = effectsCamera.Get();
    return holder && !name.empty() ? holder->FindChild(name) : nullptr;
}

// --- buttons ---------------------------------------------------------------------------------------------

void SlotsGameView::GoBack()
{
    PopupQueueManager* popups = PopupQueueManager::Instance();
    // An open popup gets the back key first, and if it takes the key the leave question is not
    // raised. Leaving itself happens only in the Leave callback.
    if (popups != nullptr && popups->TakeBackKey()) {
        return;
    }
    GameAnalytics::Log(Fb::Slots_back_button);
    GameAnalytics::SendFtue(Ftue::Slots_back_btn_click);
    if (popups == nullptr) {
        return;
    }
    eng::Ref<SlotsGameView> self(this);
    popups->SetPopup(
        "", "Leave Game", "Do you want to leave the game?", "Leave", "Cancel",
        [self] {
            if (SlotsGameView* view = self.Get(); view && view->Controller()) {
                view->Controller()->OnClickLeave();
            }
        },
        [] { GameAnalytics::Log(Fb::Slots_leavegame_popup_cancel); }, 0.0f, false);
}

void SlotsGameView::OnClick(const std::string& name)
{
    SlotsGameController* controller = Controller();
    // The spin button is dealt with before UIScreen::OnClick and returns, so the base class does
    // not see this click.
    if (name == "SpinButton") {
        SetActive(TapToSpinPath, false);
        PlayerPrefData::SetStringValue(PlayerPrefData::GameWinInfo, "NA");
        GameAnalytics::Log(Fb::Slots_spin_button);
        GameAnalytics::SendFtue(Ftue::Slots_spin_btn_click);
        if (controller != nullptr) {
            controller->OnClickSpin();
        }
        return;
    }
    UIScreen::OnClick(name);
    if (controller == nullptr) {
        return;
    }
    ScreenManager* screens = ScreenManager::Instance();
    const GameManager* manager = GameManager::Existing();
    const bool online = manager != nullptr && manager->isOnline;
    if (name == "IncreaseBet" || name == "DecreaseBet") {
        const bool up = name == "IncreaseBet";
        controller->IncrementBet(up);
        UpdateBetAmount();
        GameAnalytics::Log(up ? Fb::Slots_bet_add : Fb::Slots_bet_minus);
        GameAnalytics::SendFtue(up ? Ftue::Slots_bet_increase_btn_click : Ftue::Slots_bet_decreae_btn_click);
    } else if (name == "MaxBet") {
        controller->SetMaxBet();
        GameAnalytics::Log(Fb::Slots_maxbet_tap);
        GameAnalytics::SendFtue(Ftue::Slots_max_bet_btn_click);
    } else if (name == "MinBet") {
        controller->SetMinBet();
        GameAnalytics::Log(Fb::Slots_minbet_tap);
        GameAnalytics::SendFtue(Ftue::Slots_min_bet_btn_click);
    } else if (name == "StopAutoSpin") {
        SetAutoSpin(false);
        GameAnalytics::Log(Fb::Slots_autospin_stop);
    } else if (name == "Setting") {
        GameAnalytics::Log(Fb::Slots_settings_icon);
        GameAnalytics::SendFtue(Ftue::Slots_Settings_btn_click);
        if (screens != nullptr) {
            screens->ShowUIScreen(ScreenManager::UIScreens::Settings);
        }
    } else if (name == "Info") {
        GameAnalytics::Log(Fb::Slots_i_button);
        GameAnalytics::SendFtue(Ftue::Slots_info_btn_click);
        if (screens != nullptr) {
            screens->ShowUIScreen(ScreenManager::UIScreens::GameInfo);
        }
    } else if (name == "ChipsBG") {
        if (online) {
            GameAnalytics::Log(Fb::Slots_screen_shop_tap);
            GameAnalytics::SendFtue(Ftue::Slots_shop_btn_click);
            if (screens != nullptr) {
                screens->ShowUIScreen(ScreenManager::UIScreens::Shop);
            }
        } else {
            GameModelFactory::Instance().userDetails.SetOfflineUserData(true);
        }
    }
}

// --- hold to auto-spin -----------------------------------------------------------------------------------

void SlotsGameView::OnPointerDownSpin()
{
    eng::Object* spin = Child(SpinButtonPath);
    eng::Button* button = spin ? spin->GetComponent<eng::Button>() : nullptr;
    // A button that can't be used, for example while the reels turn, must not start a hold that
    // would end in auto-spin.
    if (button == nullptr || !button->IsUsable()) {
        return;
    }
    CancelInvoke(holdTimer);
    // The hold has two stages: after HoldSeconds the effect appears, and after a further
    // HoldEffectSeconds auto-spin starts. Both use holdTimer, so a release in either stage cancels
    // whichever is pending.
    holdTimer = Invoke(HoldSeconds, [this] {
        SetActive(TapToSpinPath, false);
        SetActive(std::string(SpinButtonPath) + "/HoldEffect", true);
        holdTimer = Invoke(HoldEffectSeconds, [this] {
            holdTimer = -1;
            SetAutoSpin(true);
            GameAnalytics::Log(Fb::Slots_autospin_hold);
        });
    });
}

void SlotsGameView::OnPointerUpSpin()
{
    // The release of the very hold that started auto-spin arrives here too, and it must leave the
    // run alone. SetAutoSpin has already hidden the hold effect by then.
    if (isAutoSpin) {
        return;
    }
    SetActive(std::string(SpinButtonPath) + "/HoldEffect", false);
    // Released before the hold completed: whatever state the spin is in (a timed-out spin stays in
    // Spinning), a tap is one spin and never turns auto-spin on.
    CancelInvoke(holdTimer);
    holdTimer = -1;
}

void SlotsGameView::SetAutoSpin(bool on)
{
    SlotsGameController* controller = Controller();
    if (!on) {
        // Turning auto-spin off does not stop a spin in progress. It clears the flag and the count
        // that NextSpinDue reads and swaps the STOP button for the spin button.
        isAutoSpin = false;
        autoSpinCounter = 0;
        SetActive(SpinButtonPath, true);
        SetActive(StopAutoSpinPath, false);
        return;
    }
    // The flag is set even if a spin is still running. In that case no spin is started here;
    // DoSpinOrAutoSpin finds the flag when the running one ends and carries on from there.
    isAutoSpin = true;
    SetActive(std::string(SpinButtonPath) + "/HoldEffect", false);
    // At rest after a given-up spin too: the run shows its STOP and count whatever the spin before it.
    if (controller != nullptr && controller->AtRest()) {
        PlayerPrefData::SetStringValue(PlayerPrefData::GameWinInfo, "NA");
        SetActive(SpinButtonPath, false);
        SetActive(StopAutoSpinPath, true);
        controller->OnClickSpin();
    }
}

// --- texts and buttons -----------------------------------------------------------------------------------

void SlotsGameView::UpdateWinAmount()
{
    if (const SlotsGameController* controller = Controller()) {
        SetText(Child(WinPath), MiscHelper::ToKiloFormat(controller->winAmount));
    }
}

void SlotsGameView::UpdateChips()
{
    if (const SlotsGameController* controller = Controller()) {
        // A count still rolling would overwrite this text in the next frame, so it is stopped
        // first.
        rollingCounter.running = false;
        SetText(Child(ChipsPath), MiscHelper::ToKiloFormat(controller->userChips));
        eng::Log::Info("Slots balance: " + std::to_string(controller->userChips));
    }
}

void SlotsGameView::UpdateChips(std::int64_t from, std::int64_t to, std::function<void()> counted)
{
    eng::Object* chips = Child(ChipsPath);
    eng::Log::Info("Slots balance: " + std::to_string(to));
    // Assigning a whole new Counter replaces a count in progress, and the callback of the replaced
    // one is dropped without being called.
    rollingCounter = Counter{true, from, to, 0.0f, ChipsCountSeconds,
                             eng::Ref<eng::Text>(chips ? chips->GetComponent<eng::Text>() : nullptr), std::move(counted)};
}

void SlotsGameView::StepCounter(Counter& counter, float dt)
{
    if (!counter.running) {
        return;
    }
    counter.elapsed += dt;
    // Progress is capped at 1, so a long frame lands on the target rather than beyond it, and a
    // duration of 0 finishes in the first step without a division.
    const float progress = counter.duration > 0 ? std::min(1.0f, counter.elapsed / counter.duration) : 1.0f;
    if (eng::Text* text = counter.text.Get()) {
        text->SetText(MiscHelper::ToKiloFormat(RollingNumberCounter::ValueAt(counter.from, counter.to, progress)));
    }
    if (progress >= 1.0f) {
        // The counter is stopped and its callback moved into a local before the call. The callback
        // can therefore start a new count in the same counter without having it switched off, or
        // the running function destroyed, underneath it.
        counter.running = false;
        if (auto done = std::move(counter.done)) {
            done();
        }
    }
}

void SlotsGameView::UpdateBetAmount()
{
    if (const SlotsGameController* controller = Controller()) {
        // betAmount is the stake of one line, while the label shows the stake of the whole spin:
        // 100 a line over nine lines is 900.
        SetText(Child(BetPath), MiscHelper::ToKiloFormat(controller->betAmount * SlotsGameData::Lines));
        const eng::Object* spin = Child(SpinButtonPath);
        const eng::Button* button = spin ? spin->GetComponent<eng::Button>() : nullptr;
        // The spin button's state is passed on so that a stake change refreshes the minimum and
        // maximum limits without waking the bet buttons during a spin.
        EnableOrDisableBetButtons(button == nullptr || button->Interactable());
    }
}

void SlotsGameView::EnableSpinButtons(bool on)
{
    EnableOrDisableBetButtons(on);
    SetInteractable(Child(SpinButtonPath), on);
}

void SlotsGameView::EnableOrDisableBetButtons(bool on)
{
    const SlotsGameController* controller = Controller();
    // Lowering is blocked at the minimum stake and raising at the maximum. Without a controller
    // the limits are unknown, so all four buttons are off.
    const bool lower = on && controller && !controller->isMinBet;
    const bool raise = on && controller && !controller->isMaxBet;
    SetInteractable(Child("HUD/Footer/Left/MinBet"), lower);
    SetInteractable(Child("HUD/Footer/Left/BetBG/DecreaseBet"), lower);
    SetInteractable(Child("HUD/Footer/Left/MaxBet"), raise);
    SetInteractable(Child("HUD/Footer/Left/BetBG/IncreaseBet"), raise);
}

void SlotsGameView::ShowNotEnoughChipsPopup(bool hasMinimum)
{
    eng::Ref<SlotsGameView> self(this);
    if (PopupQueueManager* popups = PopupQueueManager::Instance()) {
        popups->ShowLowBalance(
            [self, hasMinimum] {
                SlotsGameView* view = self.Get();
                SlotsGameController* controller = view ? view->Controller() : nullptr;
                if (controller == nullptr) {
                    return;
                }
                // If the player can still pay for the minimum, the callback sets the highest stake
                // through the controller; otherwise it leaves the machine.
                if (hasMinimum) {
                    controller->SetMaxBet();
                } else {
                    controller->OnClickLeave();
                }
            },
            hasMinimum);
    }
    // This does not wait for the popup's answer: auto-spin ends at once, and the buttons stay
    // usable only if some stake can still be paid.
    SetAutoSpin(false);
    EnableSpinButtons(hasMinimum);
}

void SlotsGameView::ResetButtons()
{
    SetAutoSpin(false);
    EnableSpinButtons(true);
}

void SlotsGameView::SetButtonsOnPurchaseSuccess()
{
    const SlotsGameController* controller = Controller();
    const State state = controller ? controller->GetGameState() : State::Enter;
    // A purchase can finish in the middle of a spin, when enabled buttons would let a second one
    // begin. A missing controller counts as Enter, so the buttons come on.
    if (state != State::Spinning && state != State::Result && state != State::PostResult) {
        EnableSpinButtons(true);
    }
}

void SlotsGameView::SetLevelDetails(const CustomEventManager::Args&)
{
    const UserDetails& user = GameModelFactory::Instance().userDetails;
    SetText(Child("HUD/LevelBG/LevelBG/Lvlno"), std::to_string(user.currentLevel));
    if (eng::Object* bar = Child("HUD/LevelBG/ProgressBar")) {
        if (eng::Image* fill = bar->GetComponent<eng::Image>()) {
            // The casts come before the division, because whole numbers would give 0 for any
            // unfinished level: 250 of 1000 XP has to give 0.25.
            fill->SetFillAmount(user.currentXp > 0 && user.levelUpXp > 0
                                    ? static_cast<float>(user.currentXp) / static_cast<float>(user.levelUpXp)
                                    : static_cast<float>(user.currentXp));
        }
    }
    SetText(Child("HUD/LevelBG/ProgressBar/ProgressBarNum"), MiscHelper::ToKiloFormat(user.currentXp));
}

// --- the spin --------------------------------------------------------------------------------------------

void SlotsGameView::StartSpin()
{
    // A next spin may already be scheduled when this one starts. Without the cancel, its timer
    // would ask for one more spin.
    CancelInvoke(spinTimer);
    spinTimer = -1;
    EnableSpinButtons(false);
    PlaySound(AudioManager::SpinButtonSound);
    // This sound loops, so it needs a matching StopLoopSound, which OnSlotsStopped and the cancel
    // path in OnFrame both call.
    PlaySound(AudioManager::ReelSpinning, true, 1.1f);
    for (int i = 0; i < SlotsGameData::Reels; ++i) {
        InfiniteVerticalScroll* reel = Reel(i);
        if (reel == nullptr || !reel->IsBuilt()) {
            continue;
        }
        ReelStrip& strip = reel->Strip();
        // Callbacks are added anew for each spin, so the old ones have to go first or the stop of
        // the last reel would be reported more than once.
        strip.RemoveCallbacks();
        // Reel 0 gets no delay and reel i waits i times ReelStagger. ReelBaseDuration is
        // provisional until SetReelCardsAndSpinTime supplies the real time.
        strip.ScrollVertical(ReelStagger * static_cast<float>(i), ReelBaseDuration);
        // The fourth reel's callback is the moment to stress the last one. The draw arms the
        // effect in roughly seven spins out of ten; ShowReelEffect makes the final decision.
        if (i == SlotsGameData::Reels - 2) {
            strip.AddCallback([this] { ShowReelEffect(); });
            if (eng::Random::Range(0, 100) > 30) {
                columnEffectDuration = AnticipationArmedSeconds;
            }
        }
        // The last reel stands for the whole machine: its callback alone tells the view that the
        // spin has come to rest.
        if (i == SlotsGameData::Reels - 1) {
            strip.AddCallback([this] { OnSlotsStopped(); });
        }
    }
    UpdateWinAmount();
    if (eng::Object* sparks = Child(std::string(ReelParentPath) + "/ReelSpark"); sparks && sparks->ChildCount() > 0) {
        // Picks one of the first four sparks at random, or one of those present if there are
        // fewer.
        eng::Object* spark = sparks->GetChild(eng::Random::Range(0, std::min(4, sparks->ChildCount())));
        SetObjectActive(spark, true);
        eng::Ref<eng::Object> revealed(spark);
        CancelInvoke(sparkTimer);
        sparkTimer = Invoke(0.83, [revealed] { SetObjectActive(revealed.Get(), false); });
    }
}

void SlotsGameView::SetReelCardsAndSpinTime(int reelIndex, const std::array<std::string, SlotsGameData::Rows>& cards,
                                            float spinTime)
{
    InfiniteVerticalScroll* reel = Reel(reelIndex);
    if (reel == nullptr || !reel->IsBuilt()) {
        return;
    }
    if (!reel->Strip().SetCards(cards)) {
        // A card the reels do not have: stop on the strip's own cards rather than spin for ever.
        eng::Log::Error("Slots: reel " + std::to_string(reelIndex) + " has no card among \"" + cards[0] + "\", \"" +
                        cards[1] + "\", \"" + cards[2] + "\"");
        reel->Strip().SetCards({"jc", "jc", "jc"});
    }
    // The duration is updated after the cards are set, so the strip already knows what to stop on
    // when it learns how long it still has to turn.
    reel->Strip().UpdateSpinDuration(spinTime);
}

void SlotsGameView::ShowReelEffect()
{
    const InfiniteVerticalScroll* last = Reel(SlotsGameData::Reels - 1);
    const float remaining = last && last->IsBuilt() ? last->Strip().RemainingTime() : 0.0f;
    // columnEffectDuration serves as an armed flag here. The time the effect stays visible is what
    // the last reel has left, and if that reel is already at rest nothing is shown.
    if (columnEffectDuration <= 0 || remaining <= 0) {
        return;
    }
    columnEffectDuration = 0;
    eng::Object* effect = Child(std::string(ReelParentPath) + "/ColumnEffect");
    SetObjectActive(effect, true);
    eng::Ref<eng::Object> revealed(effect);
    Invoke(remaining, [revealed] { SetObjectActive(revealed.Get(), false); });
}

void SlotsGameView::OnSlotsStopped()
{
    for (int reel = 0; reel < SlotsGameData::Reels; ++reel) {
        const InfiniteVerticalScroll* r = Reel(reel);
        for (int row = 0; row < SlotsGameData::Rows; ++row) {
            // The card objects are recorded before the controller hears of the stop, because
            // ShowResult reads them through SlotPosition to know what to light up.
            slotPositions[static_cast<std::size_t>(row)][static_cast<std::size_t>(reel)] =
                eng::Ref<eng::Object>(r ? r->CardAtRow(row) : nullptr);
        }
    }
    SetActive(std::string(ReelParentPath) + "/ColumnEffect", false);
    if (SlotsGameController* controller = Controller()) {
        controller->OnSlotsStopped();
    }
    StopLoopSound();
}

void SlotsGameView::EnableCancelSpin()
{
    cancelSpin = true;
}

// --- lines -----------------------------------------------------------------------------------------------

eng::Vec2 SlotsGameView::CardPoint(const SlotsGameData::SlotIndex& index) const
{
    const eng::Object* parent = Child(ReelParentPath);
    const InfiniteVerticalScroll* reel = Reel(index.reelIndex);
    if (parent == nullptr || reel == nullptr) {
        return {};
    }
    const auto& reelRect = reel->GetObject().Rect();
    // Both positions are added to get from reel coordinates to those of the screen, where the line
    // marker sits. "SlotMachine" is not tested for null because the path that found the reel
    // parent passes through it.
    const eng::Vec2 base = Child("SlotMachine")->Rect().anchoredPosition + parent->Rect().anchoredPosition;
    const float top = reelRect.anchoredPosition.y + reelRect.sizeDelta.y * 0.5f;
    // Gives the centre of a card. With a reel 300 high centred on 0 and cards of 100, top is 150,
    // so row 0 lies at 100, row 1 at 0 and row 2 at -100.
    return {base.x + reelRect.anchoredPosition.x,
            base.y + top - (static_cast<float>(index.rowIndex) + 0.5f) * reel->cardHeight};
}

void SlotsGameView::ShowResult(const SlotsGameData::SlotLineResult* result)
{
    if (result == nullptr) {
        return;
    }
    // Starting from a fresh LineDrawing drops the points, the elapsed time and the reached mark of
    // the line before.
    line = LineDrawing{};
    line.running = true;
    line.hand = result->result;
    // OnePair is also what an unrecognised hand name turns into, so such a line is drawn without
    // lighting its cards.
    line.highlights = result->result != Suit::OnePair;
    for (std::size_t i = 0; i < result->slotIndices.size(); ++i) {
        const auto& index = result->slotIndices[i];
        eng::Object* card = SlotPosition(index.rowIndex, index.reelIndex);
        // Positions outside the hand get an empty reference, which OnLineReachedEachPoint skips.
        // The line itself still runs through all five.
        cardsToHighlight[i] = eng::Ref<eng::Object>(result->isHighlighted[i] ? card : nullptr);
        line.points.push_back(CardPoint(index));
    }
    const std::string colour = markerColour == LineMarkerColour::Red
                                   ? std::string("#E53935")
                                   : std::string(PaylineColours[static_cast<std::size_t>(PatternOf(*result))]);
    if (eng::Object* marker = Child(LinePath)) {
        marker->SetActive(true);
        const auto tint = eng::Color::FromHex(colour).value_or(eng::Color{});
        for (eng::Image* image : marker->GetComponentsInChildren<eng::Image>(true)) {
            image->SetColor(tint);
        }
        if (eng::Object* trail = marker->FindChild("Trail")) {
            // The trail runs across the cards' faces: the cards stay readable through it.
            const eng::Color dots{tint.r, tint.g, tint.b, TrailAlpha};
            for (eng::Image* image : trail->GetComponentsInChildren<eng::Image>(true)) {
                image->SetColor(dots);
            }
            // The dots may still be showing from the last line; StepLine reveals them again as the
            // head passes.
            for (int i = 0; i < trail->ChildCount(); ++i) {
                SetObjectActive(trail->GetChild(i), false);
            }
        }
    }
    PlaySound(AudioManager::SlotsLine);
    if (line.highlights) {
        // StepLine reports points from 1 upwards, so the starting card has to be lit here.
        OnLineReachedEachPoint(0);
    }
    // A step of zero time puts the head on the first point at once, so it is not seen for a frame
    // where the last line ended.
    StepLine(0.0f);
}

void SlotsGameView::StepLine(float dt)
{
    if (!line.running || line.points.size() < 2) {
        return;
    }
    line.elapsed += dt;
    const float progress = std::min(1.0f, line.elapsed / LineDrawSeconds);
    // The time is shared by the legs in proportion to their lengths.
    std::vector<float> lengths;
    float total = 0;
    for (std::size_t i = 1; i < line.points.size(); ++i) {
        const eng::Vec2 d = line.points[i] - line.points[i - 1];
        lengths.push_back(std::sqrt(d.x * d.x + d.y * d.y));
        total += lengths.back();
    }
    // Turns a fraction of the whole line into a position. With legs of 100 and 300, 0.5 means 200
    // along: the first leg uses up 100, and the point lies a third of the way into the second. The
    // last leg takes whatever rounding leaves over, and a leg without length gives its end point
    // instead of dividing by zero.
    const auto pointAt = [&](float along) {
        float left = along * total;
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            if (left <= lengths[i] || i + 1 == lengths.size()) {
                const float t = lengths[i] > 0 ? std::min(1.0f, left / lengths[i]) : 1.0f;
                return line.points[i] + (line.points[i + 1] - line.points[i]) * t;
            }
            left -= lengths[i];
        }
        return line.points.back();
    };
    eng::Object* marker = Child(LinePath);
    if (marker != nullptr) {
        if (eng::Object* head = marker->FindChild("Head")) {
            head->Rect().anchoredPosition = pointAt(progress);
        }
        if (eng::Object* trail = marker->FindChild("Trail")) {
            const int dots = std::min(TrailDots, trail->ChildCount());
            for (int i = 0; i < dots; ++i) {
                // Spreads the dots evenly from start to end: of 48 dots, number 0 is at 0 and
                // number 47 at 1. The lower bound of 1 avoids a division by zero when there is a
                // single dot.
                const float along = static_cast<float>(i) / static_cast<float>(std::max(1, dots - 1));
                eng::Object* dot = trail->GetChild(i);
                if (along <= progress) {
                    dot->Rect().anchoredPosition = pointAt(along);
                    SetObjectActive(dot, true);
                }
            }
        }
    }
    // The points the marker has reached so far light up their cards.
    float reachedLength = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        reachedLength += lengths[i];
        const int point = static_cast<int>(i) + 1;
        // line.reached makes a point count once, even though the loop starts over in each frame,
        // and a slow frame may pass several points. The small tolerance lets rounded sums still
        // reach the end, and a line of zero length reaches its points immediately.
        if (point > line.reached && (total <= 0 || progress * total >= reachedLength - 1e-3f)) {
            line.reached = point;
            if (line.highlights) {
                OnLineReachedEachPoint(point);
            }
        }
    }
    if (progress >= 1.0f) {
        // Cleared before OnLineDrawn, so that the next frame does not report the same line again.
        line.running = false;
        OnLineDrawn();
    }
}

void SlotsGameView::OnLineReachedEachPoint(int point)
{
    if (point < 0 || point >= static_cast<int>(cardsToHighlight.size())) {
        return;
    }
    eng::Object* card = cardsToHighlight[static_cast<std::size_t>(point)].Get();
    if (card == nullptr) {
        return;
    }
    // The card named "jc" has a glow of its own. Other cards show HighlightEffect now and a second
    // effect 0.4 seconds later.
    SetObjectActive(card->FindChild(card->Name() == "jc" ? "JokerGlow" : "HighlightEffect"), true);
    if (card->Name() != "jc") {
        eng::Ref<eng::Object> delayed(card->FindChild("HighlightEffectWithDelay"));
        Invoke(0.4, [delayed] { SetObjectActive(delayed.Get(), true); });
    }
}

void SlotsGameView::OnLineDrawn()
{
    if (eng::Object* marker = Child(LinePath)) {
        SetObjectActive(marker->FindChild("Head"), false);
    }
    currentEffectName = HandEffectName(line.hand);
    if (currentEffectName == ThreeFourFive) {
        // Turns the hand into the number of equal cards: ThreeOfAKind is 2, giving 2 - 2 + 3 = 3,
        // and FiveOfAKind is 4, giving 5. The loop shows the child with that number and hides the
        // other two.
        const int revealed = static_cast<int>(line.hand) - static_cast<int>(Suit::ThreeOfAKind) + 3;
        for (int n = 3; n <= 5; ++n) {
            SetObjectActive(HandEffects(ThreeFourFive) ? HandEffects(ThreeFourFive)->Find("345_Of_A_Kind_V05/0" + std::to_string(n))
                                                       : nullptr,
                            n == revealed);
        }
    }
    Invoke(HandEffectDelay, [this] { ShowCurrentLineResult(); });
}

void SlotsGameView::ShowCurrentLineResult()
{
    SlotsGameController* controller = Controller();
    // A line without a hand has no effect to wait for, so the controller is told straight away and
    // can move on.
    if (currentEffectName == OnePairEffect) {
        if (controller != nullptr) {
            controller->OnResultLineDrawComplete();
        }
        return;
    }
    eng::Object* effect = HandEffects(currentEffectName);
    SetObjectActive(effect, true);
    eng::Ref<eng::Object> revealed(effect);
    // The controller hears that the line is complete only when the effect has had its time, which
    // keeps the effects of successive lines from overlapping.
    particleCallbackTimer = Invoke(HandEffectSeconds, [this, revealed] {
        particleCallbackTimer = -1;
        SetObjectActive(revealed.Get(), false);
        if (SlotsGameController* c = Controller()) {
            c->OnResultLineDrawComplete();
        }
    });
}

void SlotsGameView::HideResult()
{
    // Both highlight effects and the joker glow are switched off without asking which kind of card
    // it is, since SetObjectActive ignores a missing child. The references are then released so
    // that old cards are not lit by the next line.
    for (auto& card : cardsToHighlight) {
        if (eng::Object* c = card.Get()) {
            SetObjectActive(c->FindChild("HighlightEffect"), false);
            SetObjectActive(c->FindChild("HighlightEffectWithDelay"), false);
            SetObjectActive(c->FindChild("JokerGlow"), false);
        }
        card.Reset();
    }
    line.running = false;
    SetActive(LinePath, false);
    if (eng::Object* marker = Child(LinePath)) {
        // OnLineDrawn hid the head at the end of the line, and ShowResult activates only the
        // marker around it, so it is turned back on here.
        SetObjectActive(marker->FindChild("Head"), true);
    }
    if (eng::Object* texts = Child("SlotMachine/ResultTextParent")) {
        for (int i = 0; i < texts->ChildCount(); ++i) {
            SetObjectActive(texts->GetChild(i), false);
        }
    }
}

void SlotsGameView::SetLineMarkerColour(LineMarkerColour colour)
{
    // Read when ShowResult tints the marker, so it has to be set before that call; a line already
    // on screen keeps its colour.
    markerColour = colour;
}

// --- win effects and the next spin -----------------------------------------------------------------------

void SlotsGameView::ShowWinEffect(SlotsGameData::WinEffect effect)
{
    if (effect != Effect::None) {
        // Only the banner shown last is hidden at the spin's end: the one before goes now (a big win's
        // banner before the free-spin banner), and the free-spin banner takes the counted win's place.
        SetObjectActive(WinEffects(currentEffectName), false);
        currentEffectName = std::string(SlotsGameData::WinEffectName(effect));
        SetObjectActive(WinEffects(currentEffectName), true);
        if (effect == Effect::FreeSpins) {
            SetObjectActive(WinEffects("TagHolder"), false);
            // The free-spin banner returns here without counting a win or reporting to the
            // controller; OnPostResult times it instead. The other effects, None included, go on
            // to the count below.
            return;
        }
    }
    PlaySound(AudioManager::SlotsBigWin);
    eng::Object* tag = WinEffects("TagHolder");
    SetObjectActive(tag, true);
    eng::Object* score = tag ? tag->Find("TAG_Score/Score") : nullptr;
    SetObjectActive(score, true);
    const SlotsGameController* controller = Controller();
    // Counts from 0 to the win, holds it for WinHoldSeconds, then tells the controller that the
    // celebration is over. The footer's win label is refreshed after that call, so it shows the
    // amount the controller holds by then.
    winCounter = Counter{true, 0, controller ? controller->winAmount : 0, 0.0f, WinCountSeconds,
                         eng::Ref<eng::Text>(score ? score->GetComponent<eng::Text>() : nullptr), [this] {
                             Invoke(WinHoldSeconds, [this] {
                                 if (SlotsGameController* c = Controller()) {
                                     c->OnResultGratificationsComplete();
                                 }
                                 UpdateWinAmount();
                             });
                         }};
}

void SlotsGameView::OnPostResult()
{
    const bool free = FreeSpinPending();
    if (free) {
        ShowWinEffect(Effect::FreeSpins);
    }
    // Without a free spin the delay is 0, but the end still goes through Invoke, so both cases
    // reach OnPostResultEnd by the same route.
    Invoke(free ? FreeSpinBannerSeconds : 0.0f, [this] {
        if (SlotsGameController* controller = Controller()) {
            controller->OnPostResultEnd();
        }
    });
}

bool SlotsGameView::FreeSpinPending()
{
    const auto& model = GameModelFactory::Instance().gameData.slotsGameData;
    return model && model->freeSpin;
}

bool SlotsGameView::NextSpinDue(const SlotsMachineView& view)
{
    // With a limit of 10, a count of 9 allows one more spin and a count of 10 ends the run. A
    // pending free spin is due regardless of the count and of whether auto-spin is on.
    return (view.isAutoSpin && view.autoSpinCounter < GameModelFactory::Instance().gameData.autoSpinCounter) ||
           FreeSpinPending();
}

void SlotsGameView::DoSpinOrAutoSpin()
{
    SetObjectActive(WinEffects(currentEffectName), false);
    SetObjectActive(WinEffects("TagHolder"), false);
    const GameManager* manager = GameManager::Existing();
    // Outside the InGame state no spin is scheduled and the buttons are left as they are; only the
    // banners are cleared.
    if (manager == nullptr || manager->GetGameState() != GameManager::GameState::InGame) {
        return;
    }
    if (!NextSpinDue(*this)) {
        if (isAutoSpin) {
            // This brings the spin button back in place of STOP, after which the next call makes
            // it usable.
            SetAutoSpin(false);
        }
        EnableSpinButtons(true);
        if (GameManager* m = GameManager::Existing()) {
            m->VibrateDevice();
        }
        return;
    }
    // Cancelling first leaves at most one next spin waiting, even if this method runs twice in a
    // row.
    CancelInvoke(spinTimer);
    spinTimer = Invoke(NextSpinSeconds, [this] {
        spinTimer = -1;
        DelayedAutoSpinCallback();
    });
}

void SlotsGameView::DelayedAutoSpinCallback()
{
    SlotsGameController* controller = Controller();
    if (controller == nullptr) {
        return;
    }
    // The reasons for spinning are checked again because auto-spin may have been switched off
    // during the delay. A free spin goes ahead even so.
    if (!isAutoSpin && !FreeSpinPending()) {
        // Auto-spin was stopped meanwhile; the buttons come back only when no spin runs (a tap may have
        // started one already).
        if (controller->AtRest()) {
            EnableSpinButtons(true);
        }
        return;
    }
    SetObjectActive(WinEffects("TagHolder"), false);
    controller->OnClickSpin();
}
