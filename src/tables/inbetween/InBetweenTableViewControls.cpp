// The In Between raise controls: the chips and coins sliders, Raise, Draw, Drop and MaxBet, their texts,
// the button events, and the developer auto-play of the user's turn.
#include "tables/inbetween/InBetweenTableView.h"

#include "core/FirebaseManager.h"
#include "core/FtueManager.h"
#include "core/GameAnalytics.h"
#include "core/GameBetData.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "core/PopupQueueManager.h"
#include "core/ScreenManager.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "net/Server.h"
#include "tables/GameServerRequest.h"
#include "tables/inbetween/InBetweenBetRange.h"
#include "tables/inbetween/InBetweenCardCode.h"
#include "tables/inbetween/InBetweenController.h"
#include "tables/inbetween/InBetweenGameData.h"

#include <optional>

namespace {

using GameRequests = ServerRequestBase::GameRequests;
using Analytics = FirebaseManager::EventName;
using Ftue = FtueManager::EventName;

// Ties a button's name to the events its press reports. An empty ftue means the press logs
// analytics only.
struct ButtonEvents {
    const char* name;
    Analytics analytics;
    std::optional<Ftue> ftue;
};

// Several buttons may share an event: Buy and Cart both report the shop, Info and GameInfo the
// same info tap, Back and Close the same exit. The names themselves must stay distinct, because
// the lookup stops at the first match.
constexpr ButtonEvents TableButtonEvents[] = {
    {"Raise", Analytics::IB_Raise_button, Ftue::IB_raise_btn_click},
    {"Draw", Analytics::IB_draw_button, Ftue::IB_draw_btn_click},
    {"Drop", Analytics::IB_fold_button, Ftue::IB_fold_btn_click},
    {"MaxBet", Analytics::IB_betmax_button, Ftue::IB_maxbet_btn_click},
    {"Buy", Analytics::IB_shop_button, Ftue::IB_shop_btn_click},
    {"Cart", Analytics::IB_shop_button, std::nullopt},
    {"Gift", Analytics::IB_gifts_tap, std::nullopt},
    {"Chat", Analytics::IB_chat_icon, Ftue::IB_chat_btn_click},
    {"SettingsButton", Analytics::IB_settings_icon, Ftue::IB_settings_btn_click},
    {"Bonus", Analytics::IB_bonus_icon, Ftue::IB_bonus_collect_btn_click},
    {"Info", Analytics::IB_i_button, Ftue::IB_info_btn_click},
    {"GameInfo", Analytics::IB_i_button, Ftue::IB_info_btn_click},
    {"Back", Analytics::IB_back_button, Ftue::IB_back_btn_click},
    {"Close", Analytics::IB_back_button, Ftue::IB_back_btn_click},
};

// Reports a press by searching the table for the exact name. A name without an entry, such as
// "BetSlider", reports nothing, so a new button needs its own row.
void SendButtonEvents(std::string_view key)
{
    for (const ButtonEvents& button : TableButtonEvents) {
        if (key != button.name) {
            continue;
        }
        GameAnalytics::Log(button.analytics);
        if (button.ftue) {
            GameAnalytics::SendFtue(*button.ftue);
        }
        return;
    }
}

UserDetails& User()
{
    return GameModelFactory::Instance().userDetails;
}

GameData& Data()
{
    return GameModelFactory::Instance().gameData;
}

// Gives 0 while there is no game manager or no bet data yet, so callers then work with a minimum
// of zero instead of failing.
std::int32_t LevelAnte()
{
    const GameManager* manager = GameManager::Existing();
    return manager != nullptr && manager->gameBetData ? static_cast<std::int32_t>(manager->gameBetData->ante) : 0;
}

// Follows slider, handle, "ValueText" child and text component, and gives null as soon as one is
// missing. Callers must test the result.
eng::Text* HandleText(eng::Slider* slider)
{
    eng::Object* handle = slider != nullptr ? slider->HandleRect() : nullptr;
    eng::Object* label = handle != nullptr ? handle->FindChild("ValueText") : nullptr;
    return label != nullptr ? label->GetComponent<eng::Text>() : nullptr;
}

void SetInteractable(eng::Object* object, bool on)
{
    if (auto* button = object != nullptr ? object->GetComponent<eng::Button>() : nullptr) {
        button->SetInteractable(on);
    }
}

} // namespace

// Gift buttons carry a suffix after an underscore, so "Gift_3" is looked up as "Gift"; a gift name
// without an underscore is kept whole. Only the event key is cut: the branches below compare the
// full name.
void InBetweenTableView::OnClick(const std::string& name)
{
    TableViewBase::OnClick(name);
    const std::string_view key =
        name.find("Gift") != std::string::npos ? std::string_view(name).substr(0, name.find('_')) : std::string_view(name);
    InBetweenController* round = Controller();
    // Draw is what sends the raise; the Raise button only opens and closes the chooser. It is
    // handled ahead of the shared event call so that an invalid or refused bet reports no events.
    if (name == "Draw") {
        if (round == nullptr) {
            return;
        }
        // The amounts are stored on the controller because the reply handling places the bet from
        // these same fields.
        round->raiseChips = GetChipBetValueFromSlider();
        round->raiseCoins = GetCoinBetValueFromSlider();
        // A raise of no chips is a bet only with coins on the side bet.
        if (round->raiseChips <= 0 && round->raiseCoins <= 0) {
            if (PopupQueueManager* popups = PopupQueueManager::Instance()) {
                popups->SetPopup("Invalid!", "Please place valid bet!", "Okay", nullptr);
            }
            return;
        }
        // The turn must accept the answer before anything goes out. When Take refuses, neither the
        // events nor the request are sent.
        if (!userTurn.Take(UserTurn::Answer::Raise)) {
            return;
        }
        SendButtonEvents(key);
        GameServerRequest::SendToCurrentGame(GameRequests::Raise);
        return;
    }
    SendButtonEvents(key);
    if (name == "Raise") {
        // The button toggles. Closing redraws the amounts from the sliders; opening first moves
        // the chips slider to the amount already held, so the chooser starts where the player left
        // it.
        if (RaisePanelShown()) {
            ShowRaisePanel(false);
            UpdateBetValueInUI();
        } else {
            RecalculateBetSliderValue();
            ShowRaisePanel(true);
        }
    } else if (name == "Drop") {
        if (userTurn.Take(UserTurn::Answer::Drop)) {
            GameServerRequest::SendToCurrentGame(GameRequests::Drop);
        }
    } else if (name == "MaxBet") {
        // This only moves the slider to its top end. The bet itself still waits for Draw.
        SetChipsSliderValue(1.0f);
    } else if (name == "BetSlider") {
        ShowRaisePanel(false);
        UpdateBetValueInUI();
    } else if (name == "Buy") {
        if (ScreenManager* screens = ScreenManager::Instance()) {
            screens->ShowUIScreen(ScreenManager::UIScreens::Shop);
        }
    }
}

bool InBetweenTableView::RaisePanelShown() const
{
    const eng::Object* panel = raisePanel.Get();
    return panel != nullptr && panel->ActiveSelf();
}

void InBetweenTableView::ShowRaisePanel(bool show)
{
    SetActive(raisePanel.Get(), show);
}

void InBetweenTableView::SetChipsSliderValue(float value)
{
    if (eng::Slider* slider = chipsBetSlider.Get()) {
        slider->SetValue(value);
    }
}

// Turns the slider position into a chip amount between limits set by the pot, the minimum and the
// user's chips. Without a controller or a slider it gives 0, which Draw counts as no chips.
std::int32_t InBetweenTableView::GetChipBetValueFromSlider()
{
    const InBetweenController* round = Controller();
    const eng::Slider* slider = chipsBetSlider.Get();
    if (round == nullptr || slider == nullptr) {
        return 0;
    }
    // With the side bet on offer the minimum falls to 0, so that the user can stake coins alone.
    // Otherwise the level's ante is the least raise.
    std::int64_t minimum = round->isUserJackpotEnabled ? 0 : LevelAnte();
    // Offline play has its own minimum, which replaces the one above whatever the jackpot flag
    // says.
    if (!IsOnline()) {
        minimum = Data().ibOfflineMinBet;
    }
    return InBetweenBetRange::ChipsRaise(slider->Value(), round->potAmount, minimum, User().InChips());
}

// Besides giving the amount, this rewrites the slider's Max and Mid labels, since the range
// follows the user's coins and the coins limit. The middle label uses whole division: a range of
// 25 shows 12.
std::int32_t InBetweenTableView::GetCoinBetValueFromSlider()
{
    eng::Slider* slider = coinsBetSlider.Get();
    // A side bet is placed only with the coins slider in view.
    if (slider == nullptr || !slider->GetObject().ActiveInHierarchy()) {
        return 0;
    }
    const std::int64_t coins = User().Coins();
    const std::int64_t range = InBetweenBetRange::CoinsRange(coins, Data().coinsLimit);
    eng::Object& object = slider->GetObject();
    SetText(object.Find("Max/Text"), MiscHelper::ToKiloFormat(range));
    SetText(object.Find("Mid/Text"), MiscHelper::ToKiloFormat(range / 2));
    return InBetweenBetRange::CoinsBet(slider->Value(), coins, Data().coinsLimit);
}

// A negative amount means "read it from the slider"; zero or more is shown as given. While the
// coins slider is hidden, currentCoinsBet keeps its last value.
void InBetweenTableView::UpdateBetValueInUI(std::int32_t chips, std::int32_t coins)
{
    currentChipsBet = chips < 0 ? GetChipBetValueFromSlider() : chips;
    const std::string chipsText = MiscHelper::ToKiloFormat(currentChipsBet);
    if (eng::Text* label = HandleText(chipsBetSlider.Get())) {
        label->SetText(chipsText);
    }
    // The raise box follows the chooser while it is open: the player reads one amount, the one sent.
    SetText(GetObject().Find("Footer/Right/BetAmountBG/Text"), chipsText);
    eng::Slider* coinsSlider = coinsBetSlider.Get();
    if (coinsSlider != nullptr && coinsSlider->GetObject().ActiveInHierarchy()) {
        currentCoinsBet = coins < 0 ? GetCoinBetValueFromSlider() : coins;
        if (eng::Text* label = HandleText(coinsSlider)) {
            label->SetText(MiscHelper::ToKiloFormat(currentCoinsBet));
        }
    }
}

// The reverse of reading the slider: it finds the position that stands for currentChipsBet. With a
// minimum of 100, a pot of 1000 and a bet of 550, the slider goes to 450 / 900 = 0.5. Nothing
// moves if the slider already gives that amount.
void InBetweenTableView::RecalculateBetSliderValue()
{
    const InBetweenController* round = Controller();
    eng::Slider* slider = chipsBetSlider.Get();
    if (round == nullptr || slider == nullptr || currentChipsBet == GetChipBetValueFromSlider()) {
        return;
    }
    const std::int32_t minimum = round->isUserJackpotEnabled ? 0 : LevelAnte();
    const auto pot = static_cast<std::int32_t>(InBetweenBetRange::CountedPot(round->potAmount));
    // The pot caps the bet: a held amount of 550 against a pot of 200 becomes 200, and the texts
    // are redrawn before the slider moves.
    if (pot < currentChipsBet) {
        currentChipsBet = pot;
        UpdateBetValueInUI(currentChipsBet);
    }
    // When the pot equals the minimum the span is zero and the division has no meaning, so the
    // slider stays where it is.
    if (pot != minimum) {
        // In 64 bits: a pot from the server may sit at either end of the 32-bit range.
        const std::int64_t span = std::int64_t{pot} - minimum;
        slider->SetValue(static_cast<float>(std::int64_t{currentChipsBet} - minimum) / static_cast<float>(span));
    }
}

void InBetweenTableView::ResetBetSlider()
{
    for (eng::Slider* slider : {chipsBetSlider.Get(), coinsBetSlider.Get()}) {
        if (slider != nullptr) {
            // Set without notifying, so a reset does not run OnValueChanged with its sound; the
            // single redraw after the loop covers both sliders.
            slider->SetValueWithoutNotify(0.0f);
        }
    }
    UpdateBetValueInUI();
}

// Switches the four play buttons and the bet box together. Switching on redraws the amount, so the
// box does not keep a figure from an earlier turn; switching off also closes the chooser, which
// would otherwise stay open with no turn to answer.
void InBetweenTableView::EnableUserGameButtons(bool enable)
{
    eng::Object& self = GetObject();
    for (const char* path : {"Footer/Right/Raise", "Footer/Right/Draw", "Footer/Right/Drop", "Footer/Right/MaxBet"}) {
        SetInteractable(self.Find(path), enable);
    }
    SetActive(self.Find("Footer/Right/BetAmountBG"), enable);
    if (enable) {
        UpdateBetValueInUI();
    } else {
        ShowRaisePanel(false);
    }
}

// The passed value is not needed: the redraw reads the sliders again, so it does not matter which
// of them moved.
void InBetweenTableView::OnValueChanged(float value)
{
    (void)value;
    Play("Audio/bet_jack_plus_minus1");
    UpdateBetValueInUI();
}

// -------------------------------------------------------------------------------------------------------
// Developer auto-play

void InBetweenTableView::CycleAutoPlay()
{
    if (!eng::Settings::GetBool(Server::DeveloperSetting, false)) {
        return;
    }
    // Steps 0, 1, 2, 3 and back to 0, where 0 is off. The remainder also keeps the state a valid
    // index into the four tints below.
    autoPlayState = (autoPlayState + 1) % 4;
    if (eng::Object* marker = GetObject().FindChild("AutoPlayState")) {
        marker->SetActive(autoPlayState != 0);
        if (auto* image = marker->GetComponent<eng::Image>()) {
            static constexpr eng::Color tints[] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 0.2f, 0.2f, 1}, {0.2f, 1, 0.3f, 1}};
            image->SetColor(tints[autoPlayState]);
        }
    }
}

void InBetweenTableView::AutoPlayTurn()
{
    // Checked again here because StartTurn schedules this call 2.5 seconds ahead; by then the turn
    // may have ended or auto-play may have been switched off.
    if (autoPlayState == 0 || state != GameState::Start || !eng::Settings::GetBool(Server::DeveloperSetting, false)) {
        return;
    }
    const InBetweenGameData* model = Data().inbetweenGameData.get();
    const GameTablePlayerInfo* seat = model != nullptr ? model->GetTablePlayerInfo(User().Name()) : nullptr;
    if (seat == nullptr) {
        return;
    }
    // The gap is signed, Right minus Left: ranks 4 and 11 give 7, ranks 11 and 4 give -7. A card
    // without a readable rank counts as 0.
    const std::int32_t d = InBetweenCardCode::Rank(seat->cards[GameTablePlayerInfo::Right]).value_or(0) -
                           InBetweenCardCode::Rank(seat->cards[GameTablePlayerInfo::Left]).value_or(0);
    const char* press = "Draw";
    switch (autoPlayState) {
    case 1:
        SetChipsSliderValue(eng::Random::Range(0.0f, 1.0f));
        press = eng::Random::Range(0, 2) == 0 ? "Drop" : "Draw";
        break;
    case 2:
        SetChipsSliderValue(1.0f);
        press = d > 5 ? "Drop" : "Draw";
        break;
    default:
        // A drop ends the turn, so no raise follows it.
        if (d > 5) {
            // A gap of 6 or 7 bets half the slider and 8 or more the whole of it, with press still
            // at "Draw". At 5 or less the hand is dropped.
            SetChipsSliderValue(d > 7 ? 1.0f : 0.5f);
        } else {
            press = "Drop";
        }
        break;
    }
    // Going through OnClick gives auto-play the same bet check, turn check and events as a real
    // press.
    OnClick(press);
}
