/*
 * Drives the Dice Poker screen on the user's side: it finds the scene's objects, turns taps into
 * server requests, keeps the buttons and amounts in step with the turn, and deals the cut cards.
 * The round's numbers (bounds, raise choice, pot) are read from the controller, while userTurn
 * decides whether an answer may still go out. A turn starts in OfferUserTurn, and ShowTurnControls
 * then copies the offer into the controller and redraws the buttons. Bet, Show and Fold send only
 * after userTurn.Take accepts the answer. Scene objects and the controller may be absent, so
 * lookups are checked for null before use.
 */
#include "tables/dicepoker/DicePokerTableView.h"

#include "core/GameData.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "core/ObjectMovementHelper.h"
#include "core/TimerPool.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/TimedBonus.h"
#include "tables/BetManager.h"
#include "tables/GameServerRequest.h"
#include "tables/dicepoker/DicePokerController.h"
#include "tables/dicepoker/DicePokerGameData.h"
#include "tables/inbetween/InBetweenCardCode.h"

#include <optional>

ENG_REGISTER_COMPONENT(DicePokerTableView);

namespace {

using GameRequests = ServerRequestBase::GameRequests;

GameData& Data()
{
    return GameModelFactory::Instance().gameData;
}

} // namespace

// -------------------------------------------------------------------------------------------------------
// Small helpers

DicePokerController* DicePokerTableView::Controller() const
{
    // The controller is kept in the base's field, so it is cast back here. The result is null when
    // there is no controller or it is of another type, and callers must test it.
    return dynamic_cast<DicePokerController*>(controller);
}

DicePokerGameData* DicePokerTableView::Model()
{
    // A borrowed pointer: the game data keeps ownership, so neither callers nor the gameData field
    // may delete it.
    return GameModelFactory::Instance().gameData.dicePokerGameData.get();
}

eng::Object* DicePokerTableView::Element(std::string_view path) const
{
    return GetObject().Find(path);
}

void DicePokerTableView::SetInteractable(std::string_view path, bool interactable)
{
    // A path that finds no object, or an object without a button, is passed over silently. A wrong
    // path therefore shows only as a button that does not change.
    if (eng::Object* object = Element(path)) {
        if (auto* button = object->GetComponent<eng::Button>()) {
            button->SetInteractable(interactable);
        }
    }
}

eng::Vec3 DicePokerTableView::GetPlayerChipPos(std::string_view playerName) const
{
    eng::Object* seat = SeatOf(playerName);
    eng::Object* chip = seat != nullptr ? seat->Find("ChipBG/Chip") : nullptr;
    // Falls back from the chip to the seat and then to the table itself, so the caller gets a
    // usable position even for a name that has no seat.
    return chip != nullptr ? chip->Position() : (seat != nullptr ? seat->Position() : GetObject().Position());
}

// -------------------------------------------------------------------------------------------------------
// Creation and lifetime

void DicePokerTableView::ReadProperties(eng::Properties& properties)
{
    TableViewBase::ReadProperties(properties);
    if (properties.HasReference("youwinPopup")) {
        properties.Reference("youwinPopup", youwinPopup);
    }
    properties.Read("diceSprite", diceSprite);
}

void DicePokerTableView::OnCreate()
{
    // These paths and the references below are filled in before the base's OnCreate, which is
    // called last and so finds them set.
    playerNamePath = "Name";
    PlayerGiftPath = "Gift";
    playerChipsPath = "ChipBG/Chips";
    playerWaitingPath = "Waiting";
    playerImagePath = "ProfilePicContainer/PicMask/ProfilePic";
    playerTimerPath = "TimerBG";
    playerLevelPath = "LevelBG/Level";
    eng::Object& self = GetObject();
    players = eng::Ref<eng::Object>(self.FindChild("Players"));
    startTimerPanel = eng::Ref<eng::Object>(self.FindChild("StartTimerPanel"));
    // Added only when the scene has not placed one, so the object does not end up with two
    // helpers.
    if (self.GetComponent<ObjectMovementHelper>() == nullptr) {
        self.AddComponent<ObjectMovementHelper>();
    }
    controller = self.GetComponent<DicePokerController>();
    cardHolder = eng::Ref<eng::Object>(self.Find("CFS/PlayerCards"));
    // Seat 0 is taken as the user's own seat.
    if (eng::Object* userSeat = SeatAt(0)) {
        userChipsDisplayIcon = eng::Ref<eng::Object>(userSeat->Find("ChipBG/Chip"));
    }
    if (eng::Object* label = self.Find("Pot/PotAmount")) {
        potAmount = eng::Ref<eng::Text>(label->GetComponent<eng::Text>());
    }
    changeDealer = eng::Ref<eng::Object>(self.Find("TableBG/ChangeDealer"));
    dealerMessage = eng::Ref<eng::Object>(self.Find("TableBG/DealerMsg"));
    if (eng::Object* bonus = self.Find("Panel/Bonus")) {
        timedBonus = std::make_unique<TimedBonus>(*bonus);
    }
    // Chat and the dealer and dice choice are online only. The dealer's picture is the dealer button: offline
    // it stays on the table, untinted, and takes no taps.
    if (!IsOnline()) {
        for (std::string_view onlineOnly : {"Buttons/Chat", "Buttons/ChangeDice"}) {
            if (eng::Object* button = Element(onlineOnly)) {
                button->SetActive(false);
            }
        }
        if (eng::Object* dealerButton = changeDealer.Get()) {
            if (auto* button = dealerButton->GetComponent<eng::Button>()) {
                button->SetEnabled(false);
            }
        }
    }

    TableViewBase::OnCreate();
}

void DicePokerTableView::OnShow()
{
    TableViewBase::OnShow();
    // Taken only when none is held, so a second OnShow without an OnHide between them does not
    // draw another timer from the pool.
    if (!delayCallbackTimer) {
        delayCallbackTimer = TimerPool::Instance().GetTimer(TimerPool::TimerType::Pool);
    }
}

void DicePokerTableView::OnHide()
{
    // The turn ends before the base hides the screen, so no open turn outlives the table.
    userTurn.End("the table closed");
    TableViewBase::OnHide();
    TimerPool::Instance().ReleaseTimer(delayCallbackTimer);
    // Emptying the reference after the release is what lets the next OnShow see that it must take
    // a new timer.
    delayCallbackTimer.Reset();
}

void DicePokerTableView::ClearGameData()
{
    GameModelFactory::Instance().gameData.ClearDicePokerData();
}

void DicePokerTableView::OnFirstFrame()
{
    TableViewBase::OnFirstFrame();
    if (eng::Object* deck = Element("CFS/DeckPos")) {
        deckPos = deck->Position();
    }
    if (eng::Text* label = timeLeftToStart.Get()) {
        label->SetText(WaitingText);
    }
    gameData = Model();
    // With no turn open this leaves Bet, plus and minus off and only writes the amount.
    UpdateBetAmountInHUD(true);
    UpdatePotAmountInUI();
}

void DicePokerTableView::InitializeBetManager()
{
    BetManager* bets = betManager.Get();
    if (bets == nullptr) {
        return;
    }
    eng::Object* potChip = Element("Pot/PotChip");
    std::vector<BetManager::BetRegion> regions;
    // There is a single bet region, at the pot chip or, without one, at the table's own position.
    // The one label in betText goes with it.
    regions.emplace_back(potChip != nullptr ? potChip->Position() : GetObject().Position(), BetManager::BetCurrency::Chips);
    betText = {potAmount};
    bets->InitBetManager(Element("ChipHolder"), 1.0f, std::move(regions), eng::Camera::Main());
}

void DicePokerTableView::DisableOnStart()
{
    TableViewBase::DisableOnStart();
    ClearCutCards();
}

void DicePokerTableView::OnBetTransaction(const Args& args)
{
    TableViewBase::OnBetTransaction(args);
    // The figure comes from the controller's potAmount and not from args, so it is drawn after the
    // base has handled the transaction.
    UpdatePotAmountInUI();
}

// -------------------------------------------------------------------------------------------------------
// The play buttons and the raise

void DicePokerTableView::OnClick(const std::string& name)
{
    TableViewBase::OnClick(name);
    DicePokerController* round = Controller();
    if (name == "Roll") {
        // Looking at the dice does not take the turn, so the user can still bet, show or fold
        // afterwards. While the table waits to start nothing is sent, but the button goes off in
        // either case.
        if (state != GameState::WaitingToStart) {
            GameServerRequest::SendToCurrentGame(GameRequests::DiceSeen);
        }
        SetInteractable("Panel/Roll", false);
    } else if (name == "Bet") {
        // What the screen shows is what goes out: the bet lines of the round overwrite raiseChips.
        const std::optional<std::int32_t> amount = round != nullptr ? round->RaiseOnScreen() : std::nullopt;
        // The amount is tested before Take on purpose: when no raise can be made, the short
        // circuit skips Take and the turn stays open for another answer.
        if (!amount || !userTurn.Take(UserTurn::Answer::Raise)) {
            return;
        }
        round->raiseChips = *amount;
        GameServerRequest::SendToCurrentGame(GameRequests::Raise);
    } else if (name == "BetPlus") {
        if (round != nullptr && userTurn.IsOpen()) {
            // False moves the choice to the largest raise, and true, under minus, moves it back to
            // the lowest.
            round->SetRaiseAmount(false);
        }
    } else if (name == "BetMinus") {
        if (round != nullptr && userTurn.IsOpen()) {
            round->SetRaiseAmount(true);
        }
    } else if (name == "Show") {
        // Read once, so the answer given to the turn and the request sent are the same kind.
        // Without a controller it counts as a side show.
        const bool isShow = round != nullptr && round->IsShow();
        if (userTurn.Take(isShow ? UserTurn::Answer::Show : UserTurn::Answer::SideShow)) {
            GameServerRequest::SendToCurrentGame(isShow ? GameRequests::Show : GameRequests::SideShow);
        }
    } else if (name == "Fold") {
        if (userTurn.Take(UserTurn::Answer::Drop)) {
            GameServerRequest::SendToCurrentGame(GameRequests::Drop);
        }
    }
}

void DicePokerTableView::OfferUserTurn()
{
    const DicePokerController* round = Controller();
    if (round == nullptr) {
        return;
    }
    // A Start line opens the turn before the screen hears it: the round it names comes first.
    FollowRound();
    // Filled after FollowRound because a new round clears diceSeen, and an offer built earlier
    // would carry the old round's value. With bounds 100 and 400, unseen dice and IsShow() true,
    // the offer has minBet 100, maxBet 400, see true and sideShow false.
    UserTurn::Offer offer;
    offer.minBet = round->minBet;
    offer.maxBet = round->maxBet;
    offer.see = !round->diceSeen;
    offer.show = round->isShowButtonEnabled;
    offer.sideShow = !round->IsShow();
    userTurn.Open(offer, static_cast<double>(Data().gameTime), GameModelFactory::Instance().userDetails.roundNumber);
    // The seat's timer bar is the user's now; another player's timer stops with his turn.
    CancelTimer();
    ShowUserTurnTimer();
}

void DicePokerTableView::ShowTurnControls(bool live, const UserTurn::Offer& offer)
{
    DicePokerController* round = Controller();
    // When the turn is not live the controller keeps its values and the buttons are merely
    // switched off below.
    if (live && round != nullptr) {
        // The turn's own offer, not the last turn line's, which may have named another player.
        round->SetBetBounds(offer.minBet, offer.maxBet);
        round->isShowButtonEnabled = offer.show;
        round->IsShow(!offer.sideShow);
    }
    // SEE follows the dice of this round, not an offer made before a new round cleared them.
    EnablePlayButtons(live, round != nullptr ? round->diceSeen : !offer.see, offer.show);
    if (live) {
        // Must follow both steps above. It reads the bounds just set, and it corrects
        // EnablePlayButtons, which turns Bet on without asking whether the raise can be made and
        // leaves plus and minus off.
        UpdateBetAmountInHUD(round == nullptr || round->RaiseIsMin());
    }
}

void DicePokerTableView::SendTurnRequest(ServerRequestBase::GameRequests request)
{
    GameServerRequest::SendToCurrentGame(request);
}

void DicePokerTableView::TurnTimedOut()
{
    if (DicePokerController* round = Controller()) {
        round->SetGameState(GameState::WaitingForResponse);
    }
}

void DicePokerTableView::UpdateBetAmountInHUD(bool isMinBet)
{
    const DicePokerController* round = Controller();
    // The amount BET sends, never a bet line's.
    SetLabel(Element("Panel/BetBG/BetAmount"), MiscHelper::ToKiloFormat(round != nullptr ? round->RaiseChoice() : 0));
    // Only the user's open turn has a raise to choose, and BET stands off for a raise he cannot make.
    const bool open = userTurn.IsOpen();
    const bool betLive = open && round != nullptr && round->RaiseOnScreen().has_value();
    // Plus and minus are never on together. With bounds 100 and 400 and the choice at 100, minus
    // is off and plus is on if 400 can be raised; once 400 is chosen, minus is on and plus is off.
    SetInteractable("Panel/BetBG/BetMinus", open && !isMinBet);
    // "+" chooses the largest raise only when the user can make it: a turn that offers no raise he can make
    // leaves "+" off with BET.
    SetInteractable("Panel/BetBG/BetPlus", open && isMinBet && round != nullptr && round->CanRaise(round->maxBet));
    SetInteractable("Panel/Bet", betLive);
}

// Sets the coarse state of the buttons: (true, true, false) gives Bet and Fold on, Roll and Show
// off. Plus and minus go off whatever the arguments, and UpdateBetAmountInHUD has to be called
// afterwards to bring them back.
void DicePokerTableView::EnablePlayButtons(bool isEnabled, bool isDiceSeen, bool isShowEnabled)
{
    SetInteractable("Panel/Bet", isEnabled);
    SetInteractable("Panel/Fold", isEnabled);
    SetInteractable("Panel/Roll", isEnabled && !isDiceSeen);
    SetInteractable("Panel/Show", isEnabled && isShowEnabled);
    SetInteractable("Panel/BetBG/BetMinus", false);
    SetInteractable("Panel/BetBG/BetPlus", false);
}

void DicePokerTableView::SetShowButtonText(bool isShow)
{
    // One button serves both requests. OnClick picks the request from the controller's IsShow()
    // and not from this text, so the two have to be changed together.
    SetLabel(Element("Panel/Show/Text"), isShow ? "SHOW" : "SIDE SHOW");
}

void DicePokerTableView::UpdatePotAmountInUI()
{
    const DicePokerController* round = Controller();
    if (eng::Text* label = potAmount.Get()) {
        label->SetText(MiscHelper::ToKiloFormat(round != nullptr ? round->potAmount : 0));
    }
}

void DicePokerTableView::SendSideShowAccept()
{
    // Sends at once, with no check here that the request still stands; TakeSideShowRequest is the
    // method that tells a caller so. The same holds for the rejection.
    GameServerRequest::SendToCurrentGame(GameRequests::SideShowAccept);
}

void DicePokerTableView::SendSideShowReject()
{
    GameServerRequest::SendToCurrentGame(GameRequests::SideShowReject);
}

// -------------------------------------------------------------------------------------------------------
// Seats and cut cards

void DicePokerTableView::SetPlayerPosition(const std::string& key)
{
    // Cut cards carry the name of the player they belong to. Old names are wiped before the base
    // seats the players, or a player who changed seat could be found at his former card;
    // FillPlayerDetails writes the new names.
    if (eng::Object* holder = cardHolder.Get()) {
        for (const auto& card : holder->Children()) {
            card->SetName("");
        }
    }
    TableViewBase::SetPlayerPosition(key);
}

void DicePokerTableView::FillPlayerDetails(int seatIndex, const GameTablePlayerInfo& record)
{
    TableViewBase::FillPlayerDetails(seatIndex, record);
    eng::Object* holder = cardHolder.Get();
    // Card and seat share the same index, so a negative seat or one beyond the last card is left
    // out.
    if (holder != nullptr && seatIndex >= 0 && seatIndex < holder->ChildCount()) {
        holder->GetChild(seatIndex)->SetName(record.playerName);
    }
}

void DicePokerTableView::ClearCutCards()
{
    if (eng::Object* holder = cardHolder.Get()) {
        for (const auto& card : holder->Children()) {
            // Only hides the cards. Their names stay, so DistributeCutCard can still find them by
            // player.
            card->SetActive(false);
        }
    }
}

void DicePokerTableView::DistributeCutCard(const std::string& playerName, const std::string& card)
{
    eng::Object* holder = cardHolder.Get();
    // An empty name is refused because SetPlayerPosition leaves unused cards named "", and the
    // lookup would pick one of those.
    eng::Object* cut = holder != nullptr && !playerName.empty() ? holder->FindChild(playerName) : nullptr;
    if (cut == nullptr) {
        return;
    }
    // The code names a picture resource; only a real card code may.
    if (!InBetweenCardCode::IsValid(card)) {
        eng::Log::Warning("Cut card for " + playerName + " is no card: " + card);
        return;
    }
    PlayEffect(CardSound);
    // Taken again here: the layout's first pass may come after the first frame that took it.
    if (eng::Object* deck = Element("CFS/DeckPos")) {
        deckPos = deck->Position();
    }
    if (auto* image = cut->GetComponent<eng::Image>()) {
        image->SetSprite(InBetweenCardCode::FacePath(card));
    }
    cut->SetActive(false);
    // The resting place is read before the card is moved to the deck; read afterwards, the slide
    // would end where it began.
    const eng::Vec3 target = cut->Position();
    cut->SetPosition(deckPos);
    cut->SetActive(true);
    if (objectMovementHelper != nullptr) {
        // The card makes one full turn about z while it slides: from 0 degrees it goes to 360, so
        // it lands at the angle it started with.
        objectMovementHelper->Linear(*cut, deckPos, target, 0.0f, 0.5f, false, {}, nullptr, eng::Vec3{0, 0, 1},
                                     cut->LocalEulerAngles().z + 360.0f);
    } else {
        cut->SetPosition(target);
    }
}
