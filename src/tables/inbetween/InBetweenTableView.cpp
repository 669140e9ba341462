/*
 * Runs the layout, seating, card movement and chip placement of one table screen with up to three
 * cards per seat. OnCreate looks up the scene objects and records where each card lies; later
 * deals and discards use those positions as the cards' homes. Players are tied to seats by name:
 * FillPlayerDetails writes the name onto a card holder, CardHolderOf finds it again, and the
 * holder's sibling index then serves as the seat index. Bets go to numbered regions that
 * InitializeBetManager builds in the order of BetRegionIndex, and CollectAnte measures them again
 * before chips fly. Card records in the seat list are cleared along with the visible cards, except
 * when only the display is being wiped.
 */
#include "tables/inbetween/InBetweenTableView.h"

#include <algorithm>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "core/ObjectMovementHelper.h"
#include "core/PlayerPrefData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "lobby/TimedBonus.h"
#include "tables/BetManager.h"
#include "tables/inbetween/CameraController.h"
#include "tables/inbetween/InBetweenBetRange.h"
#include "tables/inbetween/InBetweenCard.h"
#include "tables/inbetween/InBetweenCardCode.h"
#include "tables/inbetween/InBetweenController.h"
#include "tables/inbetween/InBetweenGameData.h"

ENG_REGISTER_COMPONENT(InBetweenTableView);

namespace {

// Shared by the flight and the spin of a card, so both end together; changing one without the
// other would leave a card still turning after it has landed.
constexpr float CardFlightSeconds = 0.3f;

// Every button under `object` calls the screen's OnClick with its own name.
void WireButtons(eng::Object& object, const eng::Ref<InBetweenTableView>& handle)
{
    if (auto* button = object.GetComponent<eng::Button>()) {
        MiscHelper::AddListener(
            *button,
            [handle](const std::string& name) {
                // The handle is resolved at each click, so a button on the separate canvas does
                // nothing once the view is gone.
                if (InBetweenTableView* view = handle.Get()) {
                    view->OnClick(name);
                }
            },
            object.Name());
    }
    for (const auto& child : object.Children()) {
        WireButtons(*child, handle);
    }
}

} // namespace

// -------------------------------------------------------------------------------------------------------
// Small helpers

eng::Object* InBetweenTableView::SeatPart(eng::Object* seat, std::string_view path)
{
    // Passing a null seat through lets callers chain this with SeatOf for a player who has no
    // seat.
    return seat == nullptr ? nullptr : seat->Find(path);
}

// Accepts null, so a piece that a scene doesn't have is skipped and callers need no check of their
// own.
void InBetweenTableView::SetActive(eng::Object* object, bool active)
{
    if (object != nullptr) {
        object->SetActive(active);
    }
}

void InBetweenTableView::SetText(eng::Object* object, const std::string& text)
{
    SetLabel(object, text);
}

void InBetweenTableView::Play(const std::string& sound)
{
    PlayEffect(sound);
}

eng::Object* InBetweenTableView::TableFind(std::string_view path) const
{
    eng::Object* canvas = tableCanvas.Get();
    return canvas == nullptr ? nullptr : canvas->Find(path);
}

// Gives null when no controller of this type is set, which is why callers test the result before
// reading round state.
InBetweenController* InBetweenTableView::Controller() const
{
    return dynamic_cast<InBetweenController*>(controller);
}

CameraController* InBetweenTableView::Camera() const
{
    eng::Object* camera = tableCamera.Get();
    return camera == nullptr ? nullptr : camera->GetComponent<CameraController>();
}

// The step is taken by value, so the coroutine keeps its own copy for the whole wait; a reference
// would dangle once After has returned.
eng::Routine InBetweenTableView::Delayed(float seconds, std::function<void()> step)
{
    co_await eng::WaitSeconds(seconds);
    step();
}

// A step requested while the screen is inactive is dropped, not queued for later, so nothing
// essential may depend on it running.
void InBetweenTableView::After(float seconds, std::function<void()> step)
{
    if (GetObject().ActiveInHierarchy()) {
        StartRoutine(Delayed(seconds, std::move(step)));
    }
}

// -------------------------------------------------------------------------------------------------------
// Creation

void InBetweenTableView::ReadProperties(eng::Properties& properties)
{
    TableViewBase::ReadProperties(properties);
    // A key missing from the scene leaves its field empty, and OnCreate then falls back to a
    // lookup by object name.
    for (auto [key, field] : {std::pair{"discardedCards", &discardedCards}, std::pair{"tableCanvas", &tableCanvas}}) {
        if (properties.HasReference(key)) {
            properties.Reference(key, *field);
        }
    }
}

// The order of lookups matters: tableCanvas has to be set before the first TableFind, and
// cardsHolder before CardObject is used to record the card positions.
void InBetweenTableView::OnCreate()
{
    // The seat widgets carry the same child names at every table, so the shared panels fit all of them.
    playerNamePath = "Name";
    PlayerGiftPath = "Gift";
    playerChipsPath = "Chips";
    playerWaitingPath = "Waiting";
    playerTimerPath = "TimerBG";
    playerImagePath = "ProfilePicMask/Pic";
    playerLevelPath = "LevelBG/Star/Level";
    playerCoinsPath = "";

    eng::Object& self = GetObject();
    eng::SceneManager* scenes = eng::SceneManager::Current();
    // Yields an empty reference when there is no current scene, so the lookups below need no
    // separate check.
    auto sceneObject = [scenes](std::string_view path) {
        return eng::Ref<eng::Object>(scenes != nullptr ? scenes->Find(path) : nullptr);
    };
    // A canvas given with the scene's properties wins; the name is only the fallback. The discard
    // pile below follows the same rule.
    if (!tableCanvas) {
        tableCanvas = sceneObject("TableWorldCanvas");
    }
    cardsHolder = sceneObject("CardsHolder");
    cardDistributionPoint = sceneObject("CardDistributionPoint");
    if (!discardedCards) {
        discardedCards = sceneObject("DiscardPile");
    }
    cardToDiscard = sceneObject("SpareCard");
    tableCamera = eng::Ref<eng::Object>(eng::Object::FindWithTag("TableCamera"));
    if (eng::Object* popups = sceneObject("WinPopupCanvas").Get()) {
        youwinPopup = eng::Ref<eng::Object>(popups->FindChild("YouWin"));
        othersWinPopup = eng::Ref<eng::Object>(popups->FindChild("OthersWin"));
        jackpotWinPopUp = eng::Ref<eng::Object>(popups->FindChild("JackpotWin"));
    }
    players = eng::Ref<eng::Object>(TableFind("Players"));
    startTimerPanel = eng::Ref<eng::Object>(self.FindChild("StartTimerPanel"));
    dealerMessage = eng::Ref<eng::Object>(TableFind("Table/DealerMsg"));
    tableHeading = {eng::Ref<eng::Object>(TableFind("Table/Title")), eng::Ref<eng::Object>(TableFind("Table/Rule"))};
    raisePanel = eng::Ref<eng::Object>(self.FindChild("BetSlider"));
    if (eng::Object* panel = raisePanel.Get()) {
        if (eng::Object* slider = panel->FindChild("BetSlider")) {
            chipsBetSlider = eng::Ref<eng::Slider>(slider->GetComponent<eng::Slider>());
        }
    }
    if (eng::Object* slider = self.FindChild("JackpotSlider")) {
        coinsBetSlider = eng::Ref<eng::Slider>(slider->GetComponent<eng::Slider>());
    }

    // Where each card lies on the table, before anything moves.
    for (int seat = 0; seat < SeatCount; ++seat) {
        for (int position = 0; position < 3; ++position) {
            if (eng::Object* card = CardObject(seat, position)) {
                // A card that isn't found leaves its entry at the default position. DistributeCard
                // flies cards to these positions and ClearPlayerCards puts them back there, so
                // they must be read before any card has moved.
                cardsInitialPosition[static_cast<std::size_t>(seat)][static_cast<std::size_t>(position)] = card->Position();
            }
        }
    }
    if (eng::Object* bonus = self.FindChild("Bonus")) {
        timedBonus = std::make_unique<TimedBonus>(*bonus);
    }
    // Online tables show the pot, chat, purchase and bonus parts, offline ones the payout table
    // and their own pot. InitializeBetManager chooses the pot label by the same test, so the two
    // choices have to stay in step.
    const bool online = IsOnline();
    SetActive(TableFind("Table/Payouts"), !online);
    SetActive(TableFind("Table/PotAmountBG"), online);
    SetActive(TableFind("Table/OfflinePot"), !online);
    SetActive(self.FindChild("Buy"), online);
    SetActive(self.Find("Footer/Left/Chat"), online);
    SetActive(TableFind("Table/ChangeDealer"), online);
    SetActive(self.FindChild("Bonus"), online);

    // The table canvas is no part of the screen, so its buttons are wired here.
    if (eng::Object* canvas = tableCanvas.Get()) {
        eng::Ref<InBetweenTableView> handle(this);
        WireButtons(*canvas, handle);
    }

    TableViewBase::OnCreate();

    controller = &self.AddComponent<InBetweenController>();
    // Cleared first so that the index equals the digit even if creation runs again: entry 7 is
    // "Art/Digits/7".
    numberSprites.clear();
    for (int digit = 0; digit <= 9; ++digit) {
        numberSprites.push_back("Art/Digits/" + std::to_string(digit));
    }
    cardDealingRoutine = 0;
}

void InBetweenTableView::OnHide()
{
    // The turn is ended before the base hides the screen and before the routines stop.
    // StopAllRoutines then drops the steps still waiting in After.
    userTurn.End("the table closed");
    TableViewBase::OnHide();
    StopAllRoutines();
    cardDealingRoutine = 0;
}

void InBetweenTableView::ClearGameData()
{
    GameModelFactory::Instance().gameData.ClearInbetweenData();
}

void InBetweenTableView::OnFirstFrame()
{
    TableViewBase::OnFirstFrame();
    ShowRaisePanel(false);
    if (eng::Slider* slider = coinsBetSlider.Get()) {
        slider->GetObject().SetActive(false);
    }
    for (eng::Slider* slider : {chipsBetSlider.Get(), coinsBetSlider.Get()}) {
        if (slider == nullptr) {
            continue;
        }
        // Both sliders work as fractions from 0 to 1, not as amounts. The range is set before the
        // listener is added, so setting it up doesn't reach OnValueChanged through that listener.
        slider->SetWholeNumbers(false);
        slider->SetMinValue(0.0f);
        slider->SetMaxValue(1.0f);
        eng::Ref<InBetweenTableView> handle(this);
        // Both sliders share this handler and pass only the value, so OnValueChanged isn't told
        // which of them moved.
        slider->onValueChanged.AddListener([handle](float value) {
            if (InBetweenTableView* view = handle.Get()) {
                view->OnValueChanged(value);
            }
        });
    }
    ResetBetSlider();
    if (eng::Text* label = timeLeftToStart.Get()) {
        label->SetText("Waiting for other players");
    }
}

void InBetweenTableView::DisableOnStart()
{
    TableViewBase::DisableOnStart();
    if (eng::Object* parent = players.Get()) {
        for (const auto& seat : parent->Children()) {
            SetActive(seat->FindChild("PlayerBet"), false);
        }
    }
    EnableUserGameButtons(false);
    SetActive(cardToDiscard.Get(), false);
    SetActive(dealerMessage.Get(), false);
    SetActive(TableFind("Table/Payouts/Slider"), false);
}

// Builds the regions and betText side by side, one entry in each per step, so that an index means
// the same place in both. The order must match BetRegionIndex: seats from 0 to 4, then the pot at
// 5, then the coin bet at 6. It may be called repeatedly; CollectAnte does so to refresh the
// positions.
void InBetweenTableView::InitializeBetManager()
{
    BetManager* bets = betManager.Get();
    if (bets == nullptr) {
        bets = GetObject().GetComponent<BetManager>();
        betManager = eng::Ref<BetManager>(bets);
    }
    if (bets == nullptr) {
        return;
    }
    std::vector<BetManager::BetRegion> regions;
    betText.clear();
    for (int seat = 0; seat < SeatCount; ++seat) {
        eng::Object* widget = SeatAt(seat);
        eng::Object* icon = SeatPart(widget, "PlayerBet/Icon");
        // A seat without an icon still gets a region, at a default position, because leaving it
        // out would shift the pot and coin regions down by one.
        regions.emplace_back(icon != nullptr ? icon->Position() : eng::Vec3{}, BetManager::BetCurrency::Chips);
        eng::Object* label = SeatPart(widget, "PlayerBet/PlayerBetText");
        betText.emplace_back(label != nullptr ? label->GetComponent<eng::Text>() : nullptr);
    }
    eng::Object* pot = TableFind(IsOnline() ? "Table/PotAmountBG/PotAmount" : "Table/OfflinePot");
    regions.emplace_back(pot != nullptr ? pot->Position() : eng::Vec3{}, BetManager::BetCurrency::Chips);
    betText.emplace_back(pot != nullptr ? pot->GetComponent<eng::Text>() : nullptr);
    eng::Object* coins = TableFind("Table/PlayerJackpotBG/PlayerBetText");
    regions.emplace_back(coins != nullptr ? coins->Position() : eng::Vec3{}, BetManager::BetCurrency::Coins);
    betText.emplace_back(coins != nullptr ? coins->GetComponent<eng::Text>() : nullptr);

    // The regions keep their amounts when the places are measured again after a layout pass.
    for (std::size_t i = 0; i < regions.size() && i < bets->betRegions.size(); ++i) {
        // Stops at the shorter of the two lists, so a manager that has no regions yet simply
        // contributes no amounts.
        regions[i].Amount(bets->betRegions[i].Amount());
    }
    eng::Object* camera = tableCamera.Get();
    bets->InitBetManager(TableFind("ChipHolder"), 1.3f, std::move(regions),
                         camera != nullptr ? camera->GetComponent<eng::Camera>() : nullptr);
}

// -------------------------------------------------------------------------------------------------------
// Seating

void InBetweenTableView::SetPlayerPosition(const std::string& key)
{
    // Card holders are found by name, so old names are wiped before the seats are laid out anew.
    // Otherwise a player who changed seats could still match his former holder. FillPlayerDetails
    // writes the new names.
    if (eng::Object* holder = cardsHolder.Get()) {
        for (const auto& child : holder->Children()) {
            child->SetName("");
        }
    }
    TableViewBase::SetPlayerPosition(key);
}

void InBetweenTableView::FillPlayerDetails(int seatIndex, const GameTablePlayerInfo& record)
{
    TableViewBase::FillPlayerDetails(seatIndex, record);
    if (eng::Object* holder = cardsHolder.Get()) {
        // The holder's children are in seat order, and from here on the name is the only link
        // between a player and his cards.
        if (eng::Object* cards = holder->GetChild(seatIndex)) {
            cards->SetName(record.playerName);
        }
    }
}

void InBetweenTableView::OnPlayerLeft(const Args& args)
{
    // Done before the base handles the departure, because ClearPlayerCards finds the holder, the
    // record and the seat widget by the player's name.
    ClearPlayerCards(CustomEventManager::TextArgument(args, 0), true);
    TableViewBase::OnPlayerLeft(args);
    const TablePlayerManager* seats = SeatList();
    InBetweenController* round = Controller();
    // Checked after the base call. When at most one player is left while the round is still
    // waiting to start, the start is called off: the state goes back to None, the round number
    // gives back one, and the timer is cancelled.
    if (round != nullptr && round->GetGameState() == GameState::WaitingToStart && seats != nullptr &&
        seats->GetTablePlayersCount() <= 1) {
        round->SetGameState(GameState::None);
        GameModelFactory::Instance().userDetails.roundNumber -= 1;
        CancelTimer();
    }
}

// -------------------------------------------------------------------------------------------------------
// Cards

eng::Object* InBetweenTableView::CardHolderOf(const std::string& player) const
{
    eng::Object* holder = cardsHolder.Get();
    // An empty name has to be refused, because SetPlayerPosition gives unassigned holders an empty
    // name and the search would return the first of them.
    if (holder == nullptr || player.empty()) {
        return nullptr;
    }
    for (const auto& child : holder->Children()) {
        if (child->Name() == player) {
            return child.get();
        }
    }
    return nullptr;
}

eng::Object* InBetweenTableView::CardObject(int seatIndex, int position) const
{
    // Walks from the holder to the seat, then to its "CardHolder" child, then to the card, and
    // gives null as soon as one step is missing.
    eng::Object* holder = cardsHolder.Get();
    eng::Object* seat = holder != nullptr ? holder->GetChild(seatIndex) : nullptr;
    eng::Object* cards = seat != nullptr ? seat->FindChild("CardHolder") : nullptr;
    return cards != nullptr ? cards->GetChild(position) : nullptr;
}

InBetweenCard* InBetweenTableView::CardOf(const std::string& player, int position) const
{
    eng::Object* holder = CardHolderOf(player);
    if (holder == nullptr) {
        return nullptr;
    }
    // The holder's sibling index is the seat index, so reordering the holders in the scene would
    // hand players the wrong cards.
    eng::Object* card = CardObject(holder->GetSiblingIndex(), position);
    return card != nullptr ? card->GetComponent<InBetweenCard>() : nullptr;
}

// Brings a card face down from the shoe to its place at the player's seat. With cutForSeat the
// card belongs to the draw for seats: it can be highlighted on arrival and doesn't lower the deck
// count. An unknown player or a position outside 0 to 2 does nothing.
void InBetweenTableView::DistributeCard(const std::string& player, int position, bool cutForSeat)
{
    InBetweenCard* card = CardOf(player, position);
    if (card == nullptr || position < 0 || position > 2) {
        return;
    }
    Play("Audio/card_picking_sound");
    card->ResetFaceDown();
    // The holder can't be null here, since CardOf has just found the card through it.
    const int seat = CardHolderOf(player)->GetSiblingIndex();
    const eng::Vec3 target = cardsInitialPosition[static_cast<std::size_t>(seat)][static_cast<std::size_t>(position)];
    eng::Object& object = card->GetObject();
    eng::Object* shoe = cardDistributionPoint.Get();
    // Without a shoe the flight starts and ends at the target, so the card simply appears in its
    // place.
    const eng::Vec3 from = shoe != nullptr ? shoe->Position() : target;
    if (objectMovementHelper != nullptr) {
        const bool highlight = cutForSeat && player == GameModelFactory::Instance().gameData.activeUserName;
        // The card is held through a handle because the callback runs after the flight, when the
        // card may no longer exist.
        eng::Ref<InBetweenCard> handle(card);
        objectMovementHelper->Linear(object, from, target, 0.0f, CardFlightSeconds, false,
                                     [handle, highlight](IObjectMovementEndCallbackData*) {
                                         InBetweenCard* arrived = handle.Get();
                                         if (arrived != nullptr && highlight) {
                                             arrived->Highlight();
                                         }
                                     });
        // The angle is reset first, so a full turn of 360 degrees leaves the card upright whatever
        // its angle was before.
        object.SetLocalEulerAngles({0, 0, 0});
        objectMovementHelper->Rotate(object, CardFlightSeconds, {0, 0, 1}, nullptr, 360.0f);
    } else {
        object.SetPosition(target);
        object.SetActive(true);
    }
    if (!cutForSeat) {
        // Stops at zero: a count of 1 becomes 0, and 0 stays 0.
        deckCount = std::max(0, deckCount - 1);
        UpdateDeckCount();
    }
}

void InBetweenTableView::FlipCardOpen(const std::string& player, const std::string& code, int position, bool dealtOpen)
{
    InBetweenCard* card = CardOf(player, position);
    if (card == nullptr) {
        return;
    }
    card->GetObject().SetActive(true);
    if (code == InBetweenCardCode::Closed) {
        // A card the server keeps hidden lies face down, whatever it showed before.
        card->ResetFaceDown();
        card->SetFace(InBetweenCardCode::FacePath(code));
        return;
    }
    // The face is set before the card turns, so the turn reveals the right card.
    card->SetFace(InBetweenCardCode::FacePath(code));
    if (dealtOpen) {
        card->Open();
    } else {
        // The random 0 or 1 only varies the flip; which card shows was settled by SetFace above.
        card->FlipOpen(eng::Random::Range(0, 2) == 0 ? 0.0f : 1.0f);
    }
}

void InBetweenTableView::TakeOffTable(InBetweenCard& card)
{
    // A deal still on its way (held while the connection was down) would show the card again when it
    // moves on.
    if (objectMovementHelper != nullptr) {
        objectMovementHelper->StopMovementsOf(card.GetObject());
    }
    card.Exit();
}

bool InBetweenTableView::DiscardedThisRound(const std::string& player) const
{
    return std::find(discardedThisRound.begin(), discardedThisRound.end(), player) != discardedThisRound.end();
}

// Takes one player's hand away, either flying it to the discard pile or removing it at once. The
// card record, bet mark and turn timer are cleared in both cases, even if no card holder carries
// the name.
void InBetweenTableView::ClearPlayerCards(const std::string& player, bool discard)
{
    eng::Object* holder = CardHolderOf(player);
    if (holder != nullptr) {
        if (discard) {
            Play("Audio/fold");
            // Listed once per round even if the hand is cleared again; ClearCardsForAllPlayers
            // empties the list when a new deal begins.
            if (!DiscardedThisRound(player)) {
                discardedThisRound.push_back(player);
            }
        }
        const int seat = holder->GetSiblingIndex();
        for (int position = 0; position < 3; ++position) {
            eng::Object* object = CardObject(seat, position);
            auto* card = object != nullptr ? object->GetComponent<InBetweenCard>() : nullptr;
            if (card == nullptr) {
                continue;
            }
            eng::Object* pile = discardedCards.Get();
            // Only a card that is showing flies to the pile. A hidden one, or a table without a
            // pile or movement helper, goes through TakeOffTable, which also stops a deal still
            // under way.
            if (discard && object->ActiveInHierarchy() && objectMovementHelper != nullptr && pile != nullptr) {
                card->FlipClose();
                // Copied into the callback so that the card returns to its place at the seat after
                // reaching the pile; the same object is used for later deals.
                const eng::Vec3 home =
                    cardsInitialPosition[static_cast<std::size_t>(seat)][static_cast<std::size_t>(position)];
                eng::Ref<eng::Object> handle(object);
                objectMovementHelper->Linear(*object, object->Position(), pile->Position(), 0.0f, CardFlightSeconds,
                                             true, [handle, home](IObjectMovementEndCallbackData*) {
                                                 if (eng::Object* done = handle.Get()) {
                                                     done->SetPosition(home);
                                                 }
                                             });
            } else {
                TakeOffTable(*card);
            }
        }
    }
    if (TablePlayerManager* seats = SeatList()) {
        if (GameTablePlayerInfo* record = seats->GetTablePlayerInfo(player)) {
            record->ClearCards();
        }
    }
    if (eng::Object* seat = SeatOf(player)) {
        SetActive(seat->FindChild("PlayerBet"), false);
        SetActive(SeatPart(seat, playerTimerPath), false);
    }
}

void InBetweenTableView::ClearAllPlayerCards()
{
    if (TablePlayerManager* seats = SeatList()) {
        // Names are copied out first, so the loop doesn't walk the seat list while
        // ClearPlayerCards is changing its records.
        std::vector<std::string> names;
        for (const GameTablePlayerInfo& record : seats->gameTablePlayers) {
            names.push_back(record.playerName);
        }
        for (const std::string& name : names) {
            ClearPlayerCards(name, true);
        }
    }
}

// Removes cards by seat index and without a flight, so it also reaches cards whose holder has no
// player name. With uiOnly the seat records and the list of discarded hands are kept; the coin
// slider and the stored win information are reset either way.
void InBetweenTableView::ClearCardsForAllPlayers(bool uiOnly)
{
    for (int seat = 0; seat < SeatCount; ++seat) {
        for (int position = 0; position < 3; ++position) {
            eng::Object* object = CardObject(seat, position);
            if (auto* card = object != nullptr ? object->GetComponent<InBetweenCard>() : nullptr) {
                TakeOffTable(*card);
            }
        }
    }
    if (!uiOnly) {
        // A new deal (or no cards at all): no seat's hand is in the discard pile any more.
        discardedThisRound.clear();
        if (TablePlayerManager* seats = SeatList()) {
            for (GameTablePlayerInfo& record : seats->gameTablePlayers) {
                record.ClearCards();
            }
        }
    }
    if (eng::Slider* slider = coinsBetSlider.Get()) {
        slider->GetObject().SetActive(false);
    }
    PlayerPrefData::SetStringValue(PlayerPrefData::GameWinInfo, "NA");
}

// Shows a card going straight from the shoe to the pile, using one spare object that belongs to no
// seat. The half turn is only for show.
void InBetweenTableView::DiscardCard()
{
    eng::Object* spare = cardToDiscard.Get();
    eng::Object* shoe = cardDistributionPoint.Get();
    eng::Object* pile = discardedCards.Get();
    if (spare != nullptr && shoe != nullptr && pile != nullptr && objectMovementHelper != nullptr) {
        if (auto* card = spare->GetComponent<InBetweenCard>()) {
            card->ResetFaceDown();
        }
        spare->SetLocalEulerAngles({0, 0, 0});
        objectMovementHelper->Linear(*spare, shoe->Position(), pile->Position(), 0.0f, CardFlightSeconds, true);
        objectMovementHelper->Rotate(*spare, CardFlightSeconds, {0, 0, 1}, nullptr, 180.0f);
    }
    // Counted outside the check above, so the deck stays right even when the flight can't be
    // shown.
    deckCount = std::max(0, deckCount - 1);
    UpdateDeckCount();
}

void InBetweenTableView::UpdateDeckCount()
{
    SetText(TableFind("Table/CardShoe/Text"), std::to_string(deckCount));
}

// -------------------------------------------------------------------------------------------------------
// Bets

int InBetweenTableView::RegionOf(const std::string& player) const
{
    // The seat's sibling index doubles as its bet region, which works because the seat regions
    // come first in the list.
    eng::Object* seat = SeatOf(player);
    return seat == nullptr ? -1 : seat->GetSiblingIndex();
}

eng::Vec3 InBetweenTableView::GetPlayerChipPosition(const std::string& player) const
{
    eng::Object* icon = SeatPart(SeatOf(player), "ChipsBG/ChipIcon");
    // Falls back to the screen's own position, so chips still have a starting point when the
    // player has no seat or icon.
    return icon != nullptr ? icon->Position() : GetObject().Position();
}

// Chips go to the player's own region and coins to the one shared coin region. For a player at
// seat 2, 500 chips and 0 coins place a single bet of 500 in region 2. Without a seat the chips
// are skipped, but coins are still placed.
void InBetweenTableView::PlaceBet(std::int32_t chips, std::int32_t coins, const std::string& player)
{
    const int region = RegionOf(player);
    if (chips > 0 && region >= 0) {
        TableViewBase::PlaceBet(player, GetPlayerChipPosition(player), region, chips);
    }
    if (coins > 0) {
        TableViewBase::PlaceBet(player, GetPlayerChipPosition(player), CoinRegion, coins);
    }
}

void InBetweenTableView::EnablePlayerBet(const std::string& player, bool enable)
{
    SetActive(SeatPart(SeatOf(player), "PlayerBet"), enable);
}

// Resets the regions of seated players only; the pot and the coin bet keep their amounts.
void InBetweenTableView::ResetAllPlayersChipBets()
{
    if (TablePlayerManager* seats = SeatList()) {
        for (const GameTablePlayerInfo& record : seats->gameTablePlayers) {
            const int region = RegionOf(record.playerName);
            if (region >= 0) {
                ResetBet(region);
            }
        }
    }
}

void InBetweenTableView::UpdatePotAmountInUI()
{
    if (const InBetweenController* round = Controller()) {
        // The figure comes from the round's own pot, passed through CountedPot, not from adding up
        // the chips placed on this screen.
        const auto pot = static_cast<std::int32_t>(InBetweenBetRange::CountedPot(round->potAmount));
        OverrideBet(PotRegion, pot);
        if (BetManager* bets = betManager.Get(); bets == nullptr) {
            if (PotRegion < static_cast<int>(betText.size())) {
                if (eng::Text* label = betText[PotRegion].Get()) {
                    label->SetText(MiscHelper::ToKiloFormat(static_cast<std::int64_t>(pot)));
                }
            }
        }
    }
    RecalculateBetSliderValue();
}

void InBetweenTableView::PublicCloseSocketAndReturnToMainMenu()
{
    CloseSocketAndReturnToMainMenu();
}

void InBetweenTableView::CollectAnte()
{
    // The places of the regions are measured again: the first frame comes before the first layout pass.
    InitializeBetManager();
    const std::int32_t ante = GameModelFactory::Instance().gameData.ante;
    TablePlayerManager* seats = SeatList();
    // The regions have been measured by this point, so a round without an ante still gets fresh
    // positions.
    if (ante <= 0 || seats == nullptr) {
        return;
    }
    const std::string user = GameModelFactory::Instance().userDetails.Name();
    // Collected before any bet is placed, so the seat list isn't being walked while bets go out.
    // Only players with the status Playing pay.
    std::vector<std::string> playing;
    for (const GameTablePlayerInfo& record : seats->gameTablePlayers) {
        if (record.GetPlayerStatus() == GameTablePlayerInfo::PlayerStatus::Playing) {
            playing.push_back(record.playerName);
        }
    }
    for (const std::string& name : playing) {
        if (name == user) {
            RollUserChipNumbers(0.6f);
        }
        // The ante goes straight to the pot and not to the player's seat region: three playing
        // seats with an ante of 100 make three bets of 100 in region 5. The base class must be
        // named because this class's own PlaceBet hides the base version.
        TableViewBase::PlaceBet(name, GetPlayerChipPosition(name), PotRegion, ante);
    }
}
