/*
 * Plays the server's part for an offline table with one user: requests arrive through SendRequest,
 * and the steps answer with text lines handed to the interpreter. A round goes from the countdown
 * to the start, the deal, a raise or drop, the result and a pause before the next countdown. The
 * cards and the outcome are fixed at the deal and kept in fields, which the raise and result steps
 * read later. Timers link many of the steps, so a request that overtakes a waiting step has to
 * cancel it.
 */
#include "tables/inbetween/InBetweenOffline.h"

#include "core/GameData.h"
#include "core/GameModelFactory.h"
#include "core/SaturatingMath.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "net/SocketManager.h"
#include "tables/inbetween/InBetweenCardCode.h"
#include "tables/inbetween/InBetweenController.h"
#include "tables/inbetween/InBetweenGameData.h"
#include "tables/inbetween/InBetweenRules.h"
#include "tables/inbetween/InBetweenServerResponse.h"

#include <algorithm>
#include <utility>

namespace {

UserDetails& User()
{
    return GameModelFactory::Instance().userDetails;
}

GameData& Data()
{
    return GameModelFactory::Instance().gameData;
}

std::string N(std::int64_t value)
{
    return std::to_string(value);
}

std::int32_t RankOf(const std::string& code)
{
    // 0 lies outside the ranks 1 to 13, so an unreadable code never equals a real card's rank.
    return InBetweenCardCode::Rank(code).value_or(0);
}

char SuitOf(const std::string& code)
{
    return code.empty() ? '\0' : code[0];
}

} // namespace

InBetweenOffline::InBetweenOffline() : OfflineTableServer(GameManager::GameType::Inbetween)
{
    ante = Data().ibOfflineAnte;
    serverResponse = std::make_unique<InBetweenServerResponse>();
    drawPosition = [](int count) { return eng::Random::Range(0, count); };
}

std::vector<std::string> InBetweenOffline::FreshDeck()
{
    std::vector<std::string> cards;
    cards.reserve(DeckSize);
    for (char suit : {'h', 'd', 's', 'c'}) {
        for (int rank = 1; rank <= 13; ++rank) {
            cards.push_back(std::string(1, suit) + std::to_string(rank));
        }
    }
    return cards;
}

bool InBetweenOffline::TableAlive()
{
    // Steps started by a timer can run after the scene has gone. The steps ask here first, and
    // some then use the controller without a null check of their own.
    if (InBetweenController::Instance() == nullptr) {
        eng::Log::Warning("InbetweenOffline step skipped: the In Between table is gone");
        return false;
    }
    return true;
}

void InBetweenOffline::Hand(const std::string& line)
{
    eng::Log::Info("Response : " + line);
    HandToInterpreter(line);
}

void InBetweenOffline::Next(float seconds, std::function<void()> step)
{
    Invoke(seconds, std::move(step));
}

void InBetweenOffline::SendRequest(const Args& args)
{
    GameServerRequest::SendRequest(args);
    switch (CodeOf(args)) {
    case GameRequests::GameInit:
        deck = FreshDeck();
        Next(2.0f, [this] { GameInitStep(); });
        break;
    case GameRequests::Raise:
        if (InBetweenController* controller = InBetweenController::Instance()) {
            // Counted before RaiseStep hands out its reply, so that the reply, a refusal included,
            // finds a raise waiting for it.
            controller->RaiseSent();
        }
        RaiseStep();
        break;
    case GameRequests::RaiseAck: ResultStep(); break;
    case GameRequests::Drop:
    case GameRequests::Push: DropStep(false); break;
    case GameRequests::StopOffline:
        isStopped = true;
        CancelInvoke();
        break;
    case GameRequests::ResumeOffline:
        if (isStopped) {
            // The stop flag is still set during this call; passing true takes the round past the
            // check in NextRoundStep and CountdownStep. A resume without an earlier stop starts
            // nothing, so no second countdown runs beside the first.
            NextRoundStep(true);
        }
        isStopped = false;
        break;
    case GameRequests::LeaveGame:
        // The table is being torn down; nothing more may run against it.
        CancelInvoke();
        SettleLeftRaise();
        break;
    default: break;
    }
}

void InBetweenOffline::GameInitStep()
{
    if (!TableAlive()) {
        return;
    }
    UserDetails& user = User();
    Hand("gameInitA#tbid:" + user.tableId + ",gid:" + user.gameId + ",gTime:" + TurnSeconds);
    Hand("Seats#pos:1,plN:" + user.Name() + ",ch:" + N(user.InChips()) + ",co:" + N(user.Coins()) + ",ps:w,gd:" +
             user.gender + ",picId:" + SeatPictureValue() + ",lv:" + N(user.currentLevel) + ",lg:" + N(user.currentLeague) +
             ",pt:g$");
    Hand("DeckCount#" + N(DeckSize));
    CountdownStep(false);
}

void InBetweenOffline::CountdownStep(bool resume)
{
    // A stopped table starts no countdown unless this call comes from the resume itself.
    if ((isStopped && !resume) || !TableAlive()) {
        return;
    }
    Hand("Stime#tbID:" + User().tableId + ",leftTime:5");
    Next(static_cast<float>(Data().timeLeftToStart) + 0.5f, [this] { RoundStartStep(); });
}

void InBetweenOffline::RoundStartStep()
{
    if (!TableAlive()) {
        return;
    }
    // The user counts as idle until he raises or drops by his own request.
    isPlayerIdle = true;
    InBetweenController::Instance()->ClearDataForNewTurn();
    UserDetails& user = User();
    // With an ante of 100 the user needs 300 chips. Below that no further step is scheduled, and
    // the rounds end here.
    if (user.InChips() < 3 * static_cast<std::int64_t>(ante)) {
        return;
    }
    // ResultStep empties the pool after a raise, so the next round fills it again. A drop leaves
    // it standing for the next round.
    if (prizePool == 0) {
        prizePool = Data().ibOfflineMaxBet;
    }
    const std::string name = user.Name();
    Hand("Start#gid:" + std::string(GameId) + "-rdNum:" + N(roundNumber) + "~pos:1,plN:" + name + ",ch:" +
         N(user.InChips()) + ",co:" + N(user.Coins()) + ",Gender:" + user.gender + ",picId:" + SeatPictureValue() +
         ",lv:" + N(user.currentLevel) + ",lg:" + N(user.currentLeague) + ",pt:g~actUsr:" + name +
         ",prize:" + N(prizePool));
    roundNumber += 1;
    Hand("FinalAmount#" + name + ":" + N(user.InChips() - ante) + "@" + N(ante));
    Next(1.0f, [this] { DealStep(); });
}

std::string InBetweenOffline::DrawCard()
{
    // Drawn cards leave the deck, so none comes twice before the deck is renewed. An empty deck is
    // replaced on the spot, which means a draw always finds a card.
    if (deck.empty()) {
        deck = FreshDeck();
    }
    const int count = static_cast<int>(deck.size());
    // Clamped so that any number from drawPosition names a card in the deck; without a function
    // the first card is taken.
    const int position = std::clamp(drawPosition ? drawPosition(count) : 0, 0, count - 1);
    std::string card = deck[static_cast<std::size_t>(position)];
    deck.erase(deck.begin() + position);
    return card;
}

void InBetweenOffline::CardDistribution()
{
    card1 = DrawCard();
    card2 = DrawCard();
    const std::int32_t a = RankOf(card1);
    const std::int32_t b = RankOf(card2);
    const char s1 = SuitOf(card1);
    const char s2 = SuitOf(card2);
    // The lower card is shown first. Only the codes are swapped: a with s1 and b with s2 keep the
    // order of the draw and still belong together.
    if (a > b) {
        std::swap(card1, card2);
    }
    const std::int32_t lo = std::min(a, b);
    const std::int32_t hi = std::max(a, b);
    jackpotEnable = InBetweenRules::JackpotEnabled(a, s1, b, s2) ? "Enable" : "Disable";
    isJackpotWon = false;
    coinsWin = 1;
    jackpotValue.clear();
    // The third card is drawn with the first two but stays hidden until RaiseStep sends it, so the
    // deck count sent after the deal already leaves it out.
    card3 = DrawCard();
    const std::int32_t c = RankOf(card3);
    isWin = false;
    doubleCard = false;
    cardDiff = hi - lo;
    // Between a 4 and a 9, a 7 wins, another 4 or 9 is a double card, and a jack (11) simply
    // loses. With a pair nothing lies between, so it cannot win.
    if (c == lo || c == hi) {
        doubleCard = true;
    } else if (lo < c && c < hi) {
        isWin = true;
    }
    if (auto hand = InBetweenRules::JackpotHand(a, s1, b, s2, c, SuitOf(card3))) {
        isJackpotWon = true;
        jackpotValue = hand->name;
        coinsWin = hand->multiplier;
    }
}

void InBetweenOffline::DealStep()
{
    if (!TableAlive()) {
        return;
    }
    CardDistribution();
    const UserDetails& user = User();
    Hand("DeckCount#" + N(static_cast<std::int64_t>(deck.size())));
    Hand("UserCards#" + card1 + "," + card2 + ":" + user.Name() + ":" + user.tableId + ":" + jackpotEnable);
    Hand("HighlightPayout#" + N(InBetweenRules::PayoutRow(cardDiff)));
    if (InBetweenRules::IsPush(cardDiff)) {
        // No timer runs after a push: the round waits for the Push or Drop request.
        Hand("Push#" + N(ante));
        return;
    }
    // The user's time to act. A raise or a drop cancels this timer; left alone, it drops the hand
    // as idle.
    Next(static_cast<float>(Data().gameTime) + 1.0f, [this] { DropStep(true); });
}

bool InBetweenOffline::RefuseRaise()
{
    const InBetweenController* controller = InBetweenController::Instance();
    const UserDetails& user = User();
    const std::int64_t chips = controller->raiseChips;
    const std::int64_t coins = controller->raiseCoins;
    // One of the two stakes may be 0 but not both: 0 chips with 5 coins passes if the user has the
    // coins.
    if (chips >= 0 && coins >= 0 && chips + coins > 0 && chips <= user.InChips() && coins <= user.Coins()) {
        return false;
    }
    eng::Log::Warning("InbetweenOffline refused a raise of " + N(chips) + " chips and " + N(coins) + " coins");
    Hand(std::string("raise#") + RefusedRaiseText);
    return true;
}

void InBetweenOffline::RaiseStep()
{
    // A refusal returns before the timers are cancelled, so the user's time keeps running and he
    // can raise again.
    if (!TableAlive() || RefuseRaise()) {
        return;
    }
    // Without this the turn timer could still drop the hand after the raise and end the round a
    // second time.
    CancelInvoke();
    const InBetweenController* controller = InBetweenController::Instance();
    const UserDetails& user = User();
    // The side bet is paid for when it is placed: the coins leave the balance with the raise.
    drawnChips = controller->raiseChips;
    // The stakes are copied because the controller's values are reset for a new turn, while the
    // settlement needs what was raised.
    drawnCoins = controller->raiseCoins;
    Hand("raise#" + user.Name() + ":" + card3 + ":" + N(drawnChips) + ":" + N(user.InChips() - drawnChips) + ":" +
         N(prizePool) + ":" + N(drawnCoins) + ":" + N(user.Coins() - drawnCoins) + ":" +
         N(static_cast<std::int64_t>(deck.size())));
    raiseDrawn = true;
    isPlayerIdle = false;
}

// Works out the result from the round's fields and changes none of them, so a normal result and a
// left table share it. The chips passed in are the starting point: a plain loss takes nothing more
// from them.
InBetweenOffline::Settlement InBetweenOffline::Settle(std::int64_t tableChips, std::int64_t coins) const
{
    Settlement out;
    out.raiseAmount = drawnChips;
    out.atTable = tableChips;
    out.coins = coins;
    if (isWin) {
        out.raiseAmount = InBetweenRules::WinAmount(cardDiff, drawnChips);
        out.atTable = SaturatingMath::Add(out.atTable, out.raiseAmount);
    }
    if (doubleCard) {
        // With 900 chips passed in and a raise of 100, a double card leaves 800 and reports a
        // penalty of 200.
        out.atTable = SaturatingMath::Subtract(out.atTable, static_cast<std::int64_t>(drawnChips));
        out.penalty = SaturatingMath::Multiply(std::int64_t{2}, static_cast<std::int64_t>(drawnChips));
    }
    out.coinsWin = coinsWin;
    if (isJackpotWon) {
        // coinsWin holds the hand's multiplier until here: a multiplier of 10 on a side bet of 5
        // pays 50 coins.
        out.coinsWin = SaturatingMath::Multiply(coinsWin, drawnCoins);
        out.coins = SaturatingMath::Add(out.coins, static_cast<std::int64_t>(out.coinsWin));
        out.jackpotFlag = 1;
    }
    return out;
}

void InBetweenOffline::ResultStep()
{
    // raiseDrawn lets one result through for each raise, so a repeated acknowledgement pays
    // nothing.
    if (!TableAlive() || !raiseDrawn) {
        return;
    }
    raiseDrawn = false;
    const UserDetails& user = User();
    const Settlement result = Settle(user.InChips(), user.Coins());
    if (isWin) {
        prizePool = static_cast<std::int32_t>(result.raiseAmount);
    }
    coinsWin = result.coinsWin;
    if (drawnCoins == 0) {
        isJackpotWon = false;
    }
    Hand("CU#" + N(isWin ? 1 : 0) + "," + user.Name() + ",RaiseAmount:" + N(result.raiseAmount) +
         ",AtTable:" + N(result.atTable) + ",PrizePool:" + N(prizePool) + ",Rake:0,CS:" + N(result.penalty) +
         ",CC:0,CW:0,CD:0@" + N(result.jackpotFlag) + ",RaiseCoins:" + N(coinsWin) + ",Coins:" + N(result.coins) +
         ",JokpotValue:" + jackpotValue);
    // Emptied after the result line has reported it.
    prizePool = 0;
    RoundEndStep();
}

void InBetweenOffline::SettleLeftRaise()
{
    if (!raiseDrawn) {
        return;
    }
    // Cleared first, so a second leave or a late acknowledgement cannot settle the same raise
    // again.
    raiseDrawn = false;
    // The leave has already moved the table chips into the balance; the third card decides what comes of
    // the raise all the same.
    UserDetails& user = User();
    const Settlement result = Settle(user.Chips(), user.Coins());
    eng::Log::Info("InbetweenOffline settled the raise left on the table: " + N(result.atTable) + " chips, " +
                   N(result.coins) + " coins");
    // No lines go to the interpreter on this path, so the balances are written and stored
    // directly.
    user.InChips(result.atTable);
    user.Chips(result.atTable);
    user.Coins(result.coins);
    user.StoreChips();
    prizePool = 0;
}

void InBetweenOffline::DropStep(bool byTimer)
{
    if (!TableAlive()) {
        return;
    }
    CancelInvoke();
    const UserDetails& user = User();
    // The interpreter acts on "DR" (name ':' chips), so the drop takes the cards off the table at once.
    Hand("DR#" + user.Name() + ":" + N(user.InChips()));
    // The hidden third card may have been a winner. Without the reset, RoundEndStep would give the
    // dropped hand the long pause of a win.
    isWin = false;
    isPlayerIdle = byTimer;
    Hand("BurnCard#" + user.Name());
    Hand("DeckCount#" + N(static_cast<std::int64_t>(deck.size())));
    RoundEndStep();
}

void InBetweenOffline::RoundEndStep()
{
    if (InBetweenGameData* model = Data().inbetweenGameData.get()) {
        // A round ended by the timer adds one; a raise or the user's own drop sets the count back
        // to 0.
        model->idleGameCount = isPlayerIdle ? model->idleGameCount + 1 : 0;
    }
    Next(isWin ? 6.0f : 1.7f, [this] {
        if (!TableAlive()) {
            return;
        }
        Hand("PotZero#");
        Hand("ResultEnd#");
        const InBetweenGameData* model = Data().inbetweenGameData.get();
        // With a limit of 3, idle rounds one to three are followed by another; after the fourth in
        // a row no new round is scheduled.
        if (model == nullptr || model->idleGameCount <= InBetweenGameData::MaxIdleCountOffline) {
            NextRoundStep(false);
        }
    });
}

void InBetweenOffline::NextRoundStep(bool resume)
{
    if ((isStopped && !resume) || !TableAlive()) {
        return;
    }
    eng::Log::Info("InbetweenOffline Result Time called");
    Hand("resultTime#" + std::string(ResultTimeKey) + ":" + N(Data().timeLeftToStart));
    // The deck is renewed between rounds, once it is down to the limit, so that a deal seldom has
    // to replace it halfway through.
    if (deck.size() <= static_cast<std::size_t>(RenewDeckAt)) {
        deck = FreshDeck();
    }
    CountdownStep(resume);
}
