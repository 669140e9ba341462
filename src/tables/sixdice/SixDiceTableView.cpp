/*
 * Runs the Six Dice table screen: it looks up the scene objects, turns taps into stakes and keeps
 * the amounts shown in step with the controller. A chip tap goes through OnToggle and sets
 * selectedAmount and selectedChipIndex; a number tap goes through OnDiceNumbers, which tests that
 * amount against balance and table limit, stores it in the controller's sixDiceBetDetails and
 * sends the request. betAmount is the view's sum of those stakes, so the two must be cleared
 * together, as ClearBet does. InitializeBetManager builds the chip lists from objects OnCreate has
 * looked up and ends by giving ChipMovement their positions.
 */
#include "tables/sixdice/SixDiceTableView.h"

#include "core/ChipPicture.h"
#include "core/GameAnalytics.h"
#include "core/GameBetData.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/FirebaseManager.h"
#include "core/FtueManager.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "core/PlayerPrefData.h"
#include "core/PopupQueueManager.h"
#include "core/PopupWindow.h"
#include "core/SaturatingMath.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "net/WireGrammar.h"
#include "tables/ChipMovement.h"
#include "tables/GameServerRequest.h"
#include "tables/TableBalance.h"
#include "tables/sixdice/SixDiceGameController.h"
#include "tables/sixdice/SixDiceGameData.h"
#include "tables/sixdice/SixDiceTutorial.h"
#include "lobby/TimedBonus.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

ENG_REGISTER_COMPONENT(SixDiceTableView);

namespace {

using GameRequests = ServerRequestBase::GameRequests;

UserDetails& User()
{
    return GameModelFactory::Instance().userDetails;
}

bool Online()
{
    const GameManager* manager = GameManager::Existing();
    // A missing manager counts as online, so the buttons OnCreate takes away offline then stay.
    return manager == nullptr || manager->isOnline;
}

using Analytics = FirebaseManager::EventName;
using Ftue = FtueManager::EventName;

// The numbered events are runs of consecutive values; the view picks one by offset from the first.
static_assert(static_cast<int>(Analytics::SixDice_bet3_place6) - static_cast<int>(Analytics::SixDice_bet1_place1) == 17);
// The assertions compare only the two ends of a run: 17 is three chips times six numbers less one,
// 2 stands for three chips and 5 for six numbers.
static_assert(static_cast<int>(Analytics::SixDice_game_bet3_tap) - static_cast<int>(Analytics::SixDice_game_bet1_tap) == 2);
static_assert(static_cast<int>(Ftue::Sixdice_num_6) - static_cast<int>(Ftue::Sixdice_num_1) == 5);
static_assert(static_cast<int>(Ftue::Sixdice_click_bet_3) - static_cast<int>(Ftue::Sixdice_click_bet_1) == 2);

template <typename Enum>
Enum Nth(Enum first, int offset)
{
    // The offset is not checked here. OnToggle and OnDiceNumbers keep the chip index below 3 and
    // the number within 1 to 6 before they call.
    return static_cast<Enum>(static_cast<int>(first) + offset);
}

// The analytics event and the first-time-user event of a table button, when it has them.
struct ButtonEvents {
    const char* name;
    std::optional<Analytics> analytics;
    std::optional<Ftue> ftue;
};

// The names must equal the button names OnClick receives. A name not listed sends no event and
// raises no error, so renaming a scene button silently ends its reports.
constexpr ButtonEvents TableButtonEvents[] = {
    {"Gift", Analytics::SixDice_gifts_tap, std::nullopt},
    {"Cart", Analytics::SixDice_shop_icon, Ftue::Sixdice_shop_btn_click},
    {"Chat", Analytics::SixDice_chat_icon, Ftue::Sixdice_chat_btn_click},
    {"SettingsButton", Analytics::SixDice_settings_icon, Ftue::Sixdice_settings_btn_click},
    {"Bonus", Analytics::SixDice_bonus_icon, Ftue::Sixdice_bonus_collect_btn_click},
    {"Back", Analytics::SixDice_back_button, Ftue::Sixdice_back_btn_click},
    {"Close", Analytics::SixDice_back_button, Ftue::Sixdice_back_btn_click},
    {"ClearBet", Analytics::SixDice_clear_bet_button, Ftue::Sixdice_clearbet_btn_click},
    {"HotDiceBtn", Analytics::SixDice_hot_numbers_icon, Ftue::Sixdice_hotnum_btn_click},
};

void SendButtonEvents(std::string_view key)
{
    for (const ButtonEvents& button : TableButtonEvents) {
        if (key == button.name) {
            if (button.analytics) {
                GameAnalytics::Log(*button.analytics);
            }
            if (button.ftue) {
                GameAnalytics::SendFtue(*button.ftue);
            }
            return;
        }
    }
}

} // namespace

// -------------------------------------------------------------------------------------------------------
// Small helpers

void SixDiceTableView::SetText(eng::Object* object, const std::string& text)
{
    SetLabel(object, text);
}

void SixDiceTableView::SetActive(eng::Object* object, bool active)
{
    if (object != nullptr) {
        object->SetActive(active);
    }
}

void SixDiceTableView::Play(const std::string& sound)
{
    PlayEffect(sound);
}

std::string SixDiceTableView::ChipSprite(std::int64_t value)
{
    return ChipPicture::Of(value);
}

SixDiceTutorial* SixDiceTableView::Tutorial() const
{
    const GameManager* manager = GameManager::Existing();
    // The reference alone is not enough: the tutorial counts only while the manager says it runs,
    // so callers need just one null test.
    return manager != nullptr && manager->isSixDiceTutorial ? sixDiceTutorial.Get() : nullptr;
}

SixDiceGameController* SixDiceTableView::Controller() const
{
    // Null before OnCreate has added the controller, or if the base holds one of another type;
    // callers test for it.
    return dynamic_cast<SixDiceGameController*>(controller);
}

eng::Object* SixDiceTableView::SelectedChip() const
{
    // The index can be -1 after HighlightBetChip. The negative test comes first, because the cast
    // would turn -1 into a huge number.
    if (selectedChipIndex < 0 || static_cast<std::size_t>(selectedChipIndex) >= betChips.size()) {
        return nullptr;
    }
    return betChips[static_cast<std::size_t>(selectedChipIndex)].Get();
}

std::int64_t SixDiceTableView::ChipValue(std::size_t index) const
{
    if (index >= betChips.size() || betChips[index].Get() == nullptr) {
        return 0;
    }
    // A chip's value is its object's name, which InitializeBetManager writes. A name that is no
    // number gives 0, the same as a chip that is not offered.
    return WireGrammar::TryInt64(betChips[index]->Name()).value_or(0);
}

std::int64_t SixDiceTableView::SmallestStake() const
{
    // A stake is laid chip by chip: the smallest chip is the smallest stake, whatever the level's bet1.
    std::int64_t smallest = 0;
    // Zero means none found yet, so the first positive chip is taken as it is: chips of 0, 500 and
    // 2000 give 500. Without any positive chip the level's bet1 stands in.
    for (std::size_t i = 0; i < betChips.size(); ++i) {
        if (const std::int64_t value = ChipValue(i); value > 0) {
            smallest = smallest > 0 ? std::min(smallest, value) : value;
        }
    }
    if (smallest > 0) {
        return smallest;
    }
    const GameManager* manager = GameManager::Existing();
    return manager != nullptr && manager->gameBetData ? manager->gameBetData->bet1 : 0;
}

eng::Vec3 SixDiceTableView::UserChipsPosition() const
{
    const eng::Object* icon = userChipsDisplayIcon.Get();
    // Without the icon the view's own position serves, so chips in flight still have an end point.
    return icon != nullptr ? icon->Position() : GetObject().Position();
}

eng::Vec3 SixDiceTableView::DealerPosition() const
{
    const eng::Object* chips = dealerChipsParent.Get();
    return chips != nullptr ? chips->Position() : GetObject().Position();
}

// -------------------------------------------------------------------------------------------------------
// Creation

void SixDiceTableView::ReadProperties(eng::Properties& properties)
{
    TableViewBase::ReadProperties(properties);
    for (auto [key, field] : {std::pair{"selectedNumber", &selectedNumber}, std::pair{"userBetChipsParent", &userBetChipsParent},
                              std::pair{"dealerChipsParent", &dealerChipsParent},
                              std::pair{"hotNumbersPanel", &hotNumbersPanel}, std::pair{"youwinPopup", &youwinPopup},
                              std::pair{"effectsCamera", &effectsCamera}}) {
        // A key the scene does not set leaves its reference empty; OnCreate then looks for the bet
        // chips and the dealer's chips by path.
        if (properties.HasReference(key)) {
            properties.Reference(key, *field);
        }
    }
    properties.Read("hotDiceNumbersDiceTextures", hotDiceNumbersDiceTextures);
}

void SixDiceTableView::OnCreate()
{
    // These paths and the two references below are filled ahead of TableViewBase::OnCreate, so
    // they are in place for whatever the base does with them there.
    playerNamePath = "Name";
    PlayerGiftPath = "Gift";
    playerChipsPath = "Chips";
    playerWaitingPath = "Waiting";
    playerImagePath = "ProfilePicMask/Pic";
    playerLevelPath = "LevelBG/Star/Level";
    eng::Object& self = GetObject();
    players = eng::Ref<eng::Object>(self.FindChild("Players"));
    startTimerPanel = eng::Ref<eng::Object>(self.FindChild("StartTimerPanel"));

    TableViewBase::OnCreate();
    if (const GameManager* manager = GameManager::Existing(); manager != nullptr && manager->isSixDiceTutorial) {
        // Looked up in tutorial mode only; otherwise the reference stays empty.
        sixDiceTutorial = eng::Ref<SixDiceTutorial>(eng::Object::FindObjectOfType<SixDiceTutorial>(true));
        if (SixDiceTutorial* tutorial = sixDiceTutorial.Get()) {
            tutorial->GetObject().SetActive(true);
        }
    }

    controller = &self.AddComponent<SixDiceGameController>();
    chipMovement = self.GetComponent<ChipMovement>();

    if (eng::Object* numbers = selectedNumber.Get()) {
        // The children's order is the numbers' order: child 0 is number 1, and the file indexes
        // this array by number less one throughout. With fewer than six children the rest stay
        // empty, hence the null tests at each use.
        for (int k = 0; k < 6 && k < numbers->ChildCount(); ++k) {
            betAmountOnNumbers[static_cast<std::size_t>(k)] = eng::Ref<eng::Object>(numbers->GetChild(k));
        }
    }
    if (!userBetChipsParent) {
        userBetChipsParent = eng::Ref<eng::Object>(self.Find("Table/BetChips"));
    }
    if (!dealerChipsParent) {
        dealerChipsParent = eng::Ref<eng::Object>(self.Find("Table/DealerChips"));
    }
    placedBetAmount = eng::Ref<eng::Text>(
        self.Find("Table/BetPlaced/BetAmountPlaced") ? self.Find("Table/BetPlaced/BetAmountPlaced")->GetComponent<eng::Text>() : nullptr);
    if (eng::Object* slider = self.Find("Table/BetTimer")) {
        betTimerSlider = eng::Ref<eng::Slider>(slider->GetComponent<eng::Slider>());
        eng::Slider* s = betTimerSlider.Get();
        eng::Object* handle = s != nullptr ? s->HandleRect() : nullptr;
        // The seconds label is the first child of the slider's handle, so it moves along with it.
        if (handle != nullptr && handle->ChildCount() > 0) {
            timeLeft = eng::Ref<eng::Text>(handle->GetChild(0)->GetComponent<eng::Text>());
        }
    }
    diceHolder = eng::Ref<eng::Object>(self.Find("Table/DiceHolder"));
    if (eng::Object* userSeat = SeatAt(0)) {
        userChipsDisplayIcon = eng::Ref<eng::Object>(userSeat->Find("ChipsBG/ChipIcon"));
    }
    if (eng::Object* panel = hotNumbersPanel.Get()) {
        if (eng::Object* rows = panel->Find("BG/Panel")) {
            for (const auto& row : rows->Children()) {
                hotDices.emplace_back(row.get());
            }
        }
        if (eng::Object* close = panel->Find("HotNumbersClose")) {
            if (auto* button = close->GetComponent<eng::Button>()) {
                // The listener keeps a Ref and asks it at each click, so a click after the view is
                // gone does nothing.
                eng::Ref<SixDiceTableView> handle(this);
                MiscHelper::AddListener(*button, [handle] {
                    if (SixDiceTableView* view = handle.Get()) {
                        view->OnClick("HotNumbersClose");
                    }
                });
            }
        }
    }
    if (eng::Object* effects = effectsCamera.Get()) {
        winNumberTransform =
            eng::Ref<eng::Object>(effects->Find("YouWon/6_Dice_You_Won/CONTAINER/CONTAINER/WinNumberCanvas/WinNumber"));
    }
    numberSprites.clear();
    for (int digit = 0; digit <= 9; ++digit) {
        // The index in the list equals the digit, so a digit picks its picture directly.
        numberSprites.push_back("Art/Digits/" + std::to_string(digit));
    }
    settingsPanel = eng::Ref<eng::Object>(self.FindChild("SettingsInGame"));
    dealerMessage = eng::Ref<eng::Object>(self.Find("Table/DealerMsg"));
    if (eng::Object* bonus = self.FindChild("Bonus")) {
        timedBonus = std::make_unique<TimedBonus>(*bonus);
    }
    if (!Online()) {
        SetActive(self.FindChild("Bonus"), false);
        SetActive(self.Find("Buttons/Chat"), false);
        SetActive(self.Find("Buttons/ChangeDealer"), false);
        SetActive(self.Find("Buttons/ChangeDice"), false);
        // Unlike the buttons above, the cart stays in view offline and merely cannot be pressed.
        if (eng::Object* cart = self.Find("Buttons/Cart")) {
            if (auto* button = cart->GetComponent<eng::Button>()) {
                button->SetInteractable(false);
            }
        }
    }
}

void SixDiceTableView::OnHide()
{
    TableViewBase::OnHide();
    StopAllRoutines();
}

void SixDiceTableView::ClearGameData()
{
    GameModelFactory::Instance().gameData.ClearSixDiceData(true);
}

void SixDiceTableView::OnFirstFrame()
{
    TableViewBase::OnFirstFrame();
    // Also clears the user's own stakes, through DisablePlayerBets and ClearBet.
    DisableSelectedNumbers();
    SetActive(hotNumbersPanel.Get(), false);
    for (const auto& chip : betChips) {
        if (eng::Object* object = chip.Get()) {
            if (auto* toggle = object->GetComponent<eng::Toggle>()) {
                toggle->SetIsOn(false);
            }
        }
    }
    PlayerPrefData::SetStringValue(PlayerPrefData::GameWinInfo, "NA");
    // Locks chips and numbers, so nothing can be staked until the elements are enabled.
    EnableBetElements(false);
    betAmount = 0;
}

void SixDiceTableView::InitializeBetManager()
{
    // Both lists are rebuilt from the scene, so a second call does not double the chips.
    betChips.clear();
    chipSprites.clear();
    if (eng::Object* parent = userBetChipsParent.Get()) {
        for (const auto& chip : parent->Children()) {
            betChips.emplace_back(chip.get());
        }
    }
    const GameManager* manager = GameManager::Existing();
    const GameBetData* level = manager != nullptr ? manager->gameBetData.get() : nullptr;
    if (level != nullptr) {
        const std::int64_t values[3] = {level->bet1, level->bet2, level->bet3};
        for (std::size_t i = 0; i < 3 && i < betChips.size(); ++i) {
            eng::Object* chip = betChips[i].Get();
            // The name is more than a label: ChipValue reads the stake from it and OnToggle finds
            // the chip by it. Changing it changes what a tap stakes.
            chip->SetName(std::to_string(values[i]));
            // A chip of nothing or less would stake nothing or pay the player for a tap: it is not offered.
            chip->SetActive(values[i] > 0);
            if (values[i] <= 0) {
                eng::Log::Warning("Six Dice level " + std::to_string(level->gdid) + " (ante:" +
                                  std::to_string(level->ante) + ",bet1:" + std::to_string(level->bet1) +
                                  ",bet2:" + std::to_string(level->bet2) + ",bet3:" + std::to_string(level->bet3) +
                                  ") has a chip of " + std::to_string(values[i]) + "; the chip is left out");
            }
            SetText(chip->Find("Normal/Text"), MiscHelper::ToKiloFormat(values[i]));
            if (eng::Object* face = chip->FindChild("Normal")) {
                if (auto* image = face->GetComponent<eng::Image>()) {
                    image->SetSprite(ChipSprite(values[i]));
                }
            }
        }
    }
    for (const auto& chip : betChips) {
        eng::Object* face = chip.Get() != nullptr ? chip->FindChild("Normal") : nullptr;
        auto* image = face != nullptr ? face->GetComponent<eng::Image>() : nullptr;
        // A chip without a picture still adds an empty entry, so chipSprites and betChips keep the
        // same indices; PlaceChipSpots depends on that.
        chipSprites.push_back(image != nullptr ? image->Sprite() : std::string());
    }
    // The first chip the level offers is the one selected.
    selectedChipIndex = 0;
    // For chips of 0, 500 and 2000 the search stops at index 1 and 500 is selected. If no chip is
    // offered it stops at the last one, whose amount is not positive, and OnDiceNumbers then
    // refuses each tap. An empty list leaves index 0 and amount 0.
    while (static_cast<std::size_t>(selectedChipIndex) + 1 < betChips.size() &&
           ChipValue(static_cast<std::size_t>(selectedChipIndex)) <= 0) {
        ++selectedChipIndex;
    }
    selectedAmount = ChipValue(static_cast<std::size_t>(selectedChipIndex));

    dealerChips.clear();
    if (eng::Object* stack = dealerChipsParent.Get()) {
        for (const auto& chip : stack->Children()) {
            dealerChips.emplace_back(chip.get());
        }
    }

    // Comes last because it reads the chips' names and pictures set above.
    PlaceChipSpots();
}

void SixDiceTableView::PlaceChipSpots()
{
    if (chipMovement == nullptr) {
        return;
    }
    eng::Object* third = betChips.size() > 2 ? betChips[2].Get() : nullptr;
    eng::Object* number1 = betAmountOnNumbers[0].Get();
    eng::Object* number6 = betAmountOnNumbers[5].Get();
    // The distances are measured from the third chip to numbers 6 and 1 as the scene lays them
    // out. If one of the three is missing, they are left as they were.
    if (third != nullptr && number1 != nullptr && number6 != nullptr) {
        chipMovement->SetDistance((third->Position() - number6->Position()).Length(),
                                  (third->Position() - number1->Position()).Length());
    }
    chipMovement->SetDuration(0.3f, 0.8f);
    std::vector<ChipMovement::BettingChip> kinds;
    for (std::size_t i = 0; i < 3 && i < betChips.size(); ++i) {
        kinds.push_back({chipSprites[i], betChips[i]->Position(), ChipValue(i)});
    }
    std::vector<eng::Vec3> spots;
    for (const auto& number : betAmountOnNumbers) {
        // A missing button still gets a spot, at the zero vector, so a spot's index stays the
        // number less one, as BetOnRegionRandomPos is given it.
        spots.push_back(number.Get() != nullptr ? number->Position() : eng::Vec3{});
    }
    chipMovement->SetBetInfo(GetObject().FindChild("ChipHolder"), DealerPosition(), kinds, spots);
}

void SixDiceTableView::OnFrame()
{
    TableViewBase::OnFrame();
    youWinRollingCounter.Update(eng::Time::DeltaTime());
    const SixDiceGameController* round = Controller();
    // The controller's state counts when there is one; the view's own is only the fallback.
    const GameState current = round != nullptr ? round->GetGameState() : state;
    if ((current == GameState::BettingTime || current == GameState::WaitForTurn) && startTimer) {
        const float left = std::max(0.0f, startTimer.GetCurrentSeconds());
        if (eng::Slider* slider = betTimerSlider.Get()) {
            // With 5 of 20 seconds left the slider stands at 0.25. A window of 0 gives 0 and
            // avoids the division, and setting the value without notice keeps a frame's update
            // from looking like a drag by the user.
            slider->SetValueWithoutNotify(bettingWindowSeconds > 0.0f ? left / bettingWindowSeconds : 0.0f);
        }
        if (eng::Text* label = timeLeft.Get()) {
            // Rounded up, so 4.2 seconds show as "5" and "0" appears only when the time is really
            // over.
            label->SetText(std::to_string(static_cast<long long>(std::ceil(left))));
        }
    }
}

// -------------------------------------------------------------------------------------------------------
// Buttons and chip toggles

void SixDiceTableView::OnClick(const std::string& name)
{
    TableViewBase::OnClick(name);
    // The number buttons are named by their number. Such a tap ends here and sends no button
    // event; OnDiceNumbers sends its own events once the stake is accepted.
    if (auto number = WireGrammar::TryInt(name)) {
        OnDiceNumbers(*number);
        return;
    }
    const SixDiceGameController* round = Controller();
    // A gift button carries its seat after '_'.
    const std::string_view key = name.find("Gift") != std::string::npos ? std::string_view(name).substr(0, name.find('_'))
                                                                         : std::string_view(name);
    if (name == "ClearBet") {
        // Outside the betting window the button does nothing, and reports nothing either.
        if (round != nullptr && round->GetGameState() == GameState::BettingTime) {
            SendButtonEvents(key);
            ClearStakes();
        }
        return;
    }
    SendButtonEvents(key);
    if (name == "HotDiceBtn") {
        ShowHotNumbers();
    } else if (name == "HotNumbersClose") {
        SetActive(hotNumbersPanel.Get(), false);
    }
}

void SixDiceTableView::OnToggle(bool value, const std::string& toggleName)
{
    UIScreen::OnToggle(value, toggleName);
    // The list's size marks "not found": a toggle that is no chip is left to the base class and
    // returns below.
    std::size_t index = betChips.size();
    for (std::size_t i = 0; i < betChips.size(); ++i) {
        if (betChips[i].Get() != nullptr && betChips[i]->Name() == toggleName) {
            index = i;
            break;
        }
    }
    if (index == betChips.size()) {
        return;
    }
    SixDiceTutorial* tutorial = Tutorial();
    if (value && tutorial != nullptr && !tutorial->isStepOneCompleted) {
        // The flag goes up before the call, so a toggle raised from inside it is not taken for the
        // first step again.
        tutorial->isStepOneCompleted = true;
        tutorial->SelectBetAmount();
    }
    eng::Object* chip = betChips[index].Get();
    SetActive(chip->FindChild("Highlight"), value);
    auto* animator = chip->GetComponent<eng::Animator>();
    if (!value) {
        if (animator != nullptr) {
            animator->SetBool("IsSelected", false);
        }
        // Switching off leaves selectedAmount and selectedChipIndex alone. ClearBet and
        // EnableBetElements rely on that to bring the same chip back after the toggles were
        // cleared.
        return;
    }
    selectedAmount = WireGrammar::TryInt64(toggleName).value_or(0);
    selectedChipIndex = static_cast<std::int32_t>(index);
    if (animator != nullptr) {
        animator->SetBool("IsSelected", true);
    }
    // Only the first three chips have events of their own; the test also keeps Nth inside its run.
    if (index < 3) {
        const int offset = static_cast<int>(index);
        GameAnalytics::Log(Nth(Analytics::SixDice_game_bet1_tap, offset));
        GameAnalytics::SendFtue(Nth(Ftue::Sixdice_click_bet_1, offset));
    }
}

void SixDiceTableView::HighlightBetChip()
{
    // The search begins one place below the chip that was too dear. From the first chip the index
    // falls to -1: the loop does not run, SelectedChip returns null, and ClearBet falls back to
    // the first chip.
    selectedChipIndex -= 1;
    const std::int64_t chips = TableBalance::Stakable();
    for (std::int32_t i = std::min<std::int32_t>(selectedChipIndex, static_cast<std::int32_t>(betChips.size()) - 1); i >= 0;
         --i) {
        eng::Object* chip = betChips[static_cast<std::size_t>(i)].Get();
        if (chip != nullptr && ChipValue(static_cast<std::size_t>(i)) < chips) {
            if (auto* toggle = chip->GetComponent<eng::Toggle>()) {
                toggle->SetIsOn(true);
            }
        }
    }
}

// Lays the selected chip on a number. The tests for betting time, balance and table limit come
// before any lasting change, so a refused tap leaves stakes and balance as they were. After them
// the order is fixed: store the stake, send it, then lower the balance.
void SixDiceTableView::OnDiceNumbers(int number)
{
    SixDiceGameController* round = Controller();
    if (round == nullptr || round->GetGameState() != GameState::BettingTime || number < 1 || number > 6 ||
        selectedAmount <= 0) {
        return;
    }
    SixDiceTutorial* tutorial = Tutorial();
    // Applies between the two tutorial steps: a chip has been chosen and this is the first tap on
    // a number.
    if (tutorial != nullptr && tutorial->isStepOneCompleted && !tutorial->isStep2Complete) {
        tutorial->DisableTutorialObject();
    }
    UserDetails& user = User();
    PopupQueueManager* popups = PopupQueueManager::Instance();
    eng::Ref<SixDiceTableView> self(this);
    // Until the round's ante is taken the balance shown still holds it: a stake must leave it there.
    const std::int64_t stakable = TableBalance::Stakable();
    // With a chip of 500 selected, a smallest chip of 100 and 300 chips to stake, the player is
    // told to bet smaller; with 50 chips no chip fits, and the other dialog comes up. A balance
    // equal to the chip is enough.
    if (stakable < selectedAmount) {
        // "Bet smaller" only where a smaller chip fits the balance; with none, the one way on is more chips
        // or the lobby, whether or not a stake already lies on the table.
        if (stakable >= SmallestStake()) {
            HighlightBetChip();
            if (popups != nullptr) {
                popups->ShowLowBalance(nullptr, true);
                popups->SetOwner(PopupQueueManager::BetSmallerText, PopupWindow::Owner::Round);
            }
        } else if (popups != nullptr) {
            popups->ShowLowBalance(
                [self] {
                    if (SixDiceTableView* view = self.Get()) {
                        view->CloseSocketAndReturnToMainMenu();
                    }
                },
                false);
            // With a stake on the table the round plays on and may pay: the dialog is not the only way on,
            // and it goes at the round's end when the balance covers the next round.
            if (betAmount > 0) {
                popups->SetBackRule(PopupQueueManager::CannotContinueText, PopupWindow::BackRule::Closes);
            }
        }
        return;
    }
    const std::int64_t before = betAmount;
    // A sum too large for the type stays at the top; wrapped to a negative number it would slip
    // under the limit tested below.
    betAmount = SaturatingMath::Add(betAmount, selectedAmount);
    const auto maximum = static_cast<std::int64_t>(user.maxTableBetAmt);
    // With a limit of 10000 and 9500 staked, a chip of 1000 is refused and the total goes back to
    // 9500. Reaching the limit exactly is allowed.
    if (maximum < betAmount) {
        if (popups != nullptr) {
            const std::string text = "You can bet " + MiscHelper::ToKiloFormat(maximum) + " amount maximum!";
            popups->SetPopup("Max BET", text, "OK", nullptr);
            popups->SetOwner(text, PopupWindow::Owner::Round);
        }
        betAmount = before;
        return;
    }
    // The first stake on a number creates its entry with 0. This must happen before the request
    // below, because its line is written from this map.
    std::int64_t& onNumber = round->sixDiceBetDetails[number];
    onNumber = SaturatingMath::Add(onNumber, selectedAmount);
    if (eng::Object* button = betAmountOnNumbers[static_cast<std::size_t>(number - 1)].Get()) {
        if (eng::Object* particle = button->FindChild("SixDiceNumberParticleOnTap")) {
            if (auto* effect = particle->GetComponent<eng::ParticleEffect>()) {
                effect->Play();
            }
        }
        SetActive(button->FindChild("Highlight"), true);
    }
    GameServerRequest::SendToCurrentGame(GameRequests::SendSixDiceBet);
    eng::Log::Info("bet amount is :" + std::to_string(selectedAmount) + "  on number :" + std::to_string(number));
    GameAnalytics::SendFtue(Nth(Ftue::Sixdice_num_1, number - 1));
    if (selectedChipIndex >= 0 && selectedChipIndex < 3) {
        if (chipMovement != nullptr) {
            chipMovement->BetOnRegionRandomPos(static_cast<ChipMovement::Chip>(selectedChipIndex), number - 1);
        }
        // Six events per chip: the second chip on number 4 gives 1 * 6 + 3 = 9. The highest offset
        // is 17, the length asserted at the top.
        GameAnalytics::Log(Nth(Analytics::SixDice_bet1_place1, selectedChipIndex * 6 + number - 1));
    }
    if (eng::Text* label = placedBetAmount.Get()) {
        label->SetText(betAmount > 0 ? MiscHelper::ToKiloFormat(betAmount) : "-");
    }
    // The balance falls only once the stake is accepted; the roll after it then runs to the
    // lowered figure.
    TableBalance::Staked(selectedAmount);
    RollUserChipNumbers(0.8f);
}

// Gives the stakes back during betting. The refund must come first, because DisablePlayerBets sets
// betAmount to 0 through ClearBet, and a refund after it would return nothing.
void SixDiceTableView::ClearStakes()
{
    TableBalance::TakenBack(betAmount);
    RollUserChipNumbers(0.8f);
    DisablePlayerBets();
    // Sent after the controller's stakes were reset, so the table and the request agree that
    // nothing is staked.
    GameServerRequest::SendToCurrentGame(GameRequests::ClearBet);
    if (chipMovement != nullptr) {
        // DisablePlayerBets leaves the laid chips alone, so they are still there to be cleared
        // towards the user's chip display.
        chipMovement->ClearBets(UserChipsPosition());
    }
    betAmount = 0;
    if (eng::Text* label = placedBetAmount.Get()) {
        label->SetText("-");
    }
}

// Clears the stakes from the screen and the controller without paying anything back; a refund is
// the caller's business, as in ClearStakes. shouldReset says whether the laid chips go too.
void SixDiceTableView::ClearBet(bool shouldReset)
{
    for (const auto& number : betAmountOnNumbers) {
        if (eng::Object* button = number.Get()) {
            SetText(button->Find("BetAmount/UserBet/Text"), "0");
        }
    }
    // The index can be -1 after HighlightBetChip; the first chip then gives the amount.
    selectedAmount = ChipValue(static_cast<std::size_t>(std::max(0, selectedChipIndex)));
    if (shouldReset && chipMovement != nullptr) {
        chipMovement->ResetBets();
    }
    SixDiceGameController* round = Controller();
    // Only while betting is open is the chip shown as chosen again; at other times the toggles
    // stay as they are.
    if (round != nullptr && round->GetGameState() == GameState::BettingTime) {
        if (eng::Object* chip = SelectedChip()) {
            if (auto* toggle = chip->GetComponent<eng::Toggle>()) {
                toggle->SetIsOn(true);
            }
        }
    }
    // The controller is reset only when this view counted a stake, so betAmount must not be set to
    // 0 beforehand while the controller still holds stakes.
    if (betAmount > 0) {
        if (round != nullptr) {
            round->ResetBetData();
        }
        betAmount = 0;
        if (eng::Text* label = placedBetAmount.Get()) {
            label->SetText("-");
        }
    }
}

void SixDiceTableView::EnableBetElements(bool enable)
{
    for (const auto& chip : betChips) {
        if (eng::Object* object = chip.Get()) {
            if (auto* toggle = object->GetComponent<eng::Toggle>()) {
                // The chips are switched off first and the selected one is set at the end, so
                // enabling leaves just that chip on and disabling leaves none.
                toggle->SetIsOn(false);
                toggle->SetInteractable(enable);
            }
        }
    }
    for (const auto& number : betAmountOnNumbers) {
        if (eng::Object* button = number.Get()) {
            if (auto* control = button->GetComponent<eng::Button>()) {
                control->SetInteractable(enable);
            }
        }
    }
    if (eng::Object* clear = GetObject().Find("Table/ClearBet")) {
        if (auto* control = clear->GetComponent<eng::Button>()) {
            control->SetInteractable(enable);
        }
    }
    if (eng::Slider* slider = betTimerSlider.Get()) {
        // The timer is visible only while stakes can be laid.
        slider->GetObject().SetActive(enable);
    }
    if (eng::Object* chip = SelectedChip()) {
        if (auto* toggle = chip->GetComponent<eng::Toggle>()) {
            toggle->SetIsOn(enable);
        }
    }
}

// Takes the user's marks and stakes off the numbers but leaves the laid chips, since ClearBet is
// called without a reset.
void SixDiceTableView::DisablePlayerBets()
{
    for (const auto& number : betAmountOnNumbers) {
        if (eng::Object* button = number.Get()) {
            SetActive(button->FindChild("Highlight"), false);
        }
    }
    ClearBet(false);
}

void SixDiceTableView::DisableSelectedNumbers()
{
    if (eng::Object* parent = players.Get()) {
        // Starts at seat 1: seat 0 is the user's, whose marks sit on the number buttons and are
        // cleared by DisablePlayerBets below.
        for (int seat = 1; seat < parent->ChildCount(); ++seat) {
            eng::Object* numbers = parent->GetChild(seat)->FindChild("Numbers");
            if (numbers == nullptr) {
                continue;
            }
            for (const auto& marker : numbers->Children()) {
                SetActive(marker->FindChild("Highlight"), false);
            }
        }
    }
    for (const auto& number : betAmountOnNumbers) {
        if (eng::Object* button = number.Get()) {
            SetText(button->Find("BetAmount/OpponentBet/Text"), "0");
        }
    }
    DisablePlayerBets();
}

void SixDiceTableView::VibrateDiceHolder()
{
    if (eng::Object* holder = diceHolder.Get()) {
        if (auto* animator = holder->GetComponent<eng::Animator>()) {
            animator->SetTrigger("Shuffle");
        }
    }
}

void SixDiceTableView::HighlightWonNumber(int index)
{
    // The index is the number less one, so number 4 comes in as 3. A value outside 0 to 5 is
    // ignored.
    if (index < 0 || index >= 6) {
        return;
    }
    if (eng::Object* button = betAmountOnNumbers[static_cast<std::size_t>(index)].Get()) {
        SetActive(button->FindChild("WinEffect"), true);
    }
}
