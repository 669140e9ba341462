#include "tables/UserTurn.h"

#include "core/TimerPool.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <utility>

namespace {

using GameRequests = ServerRequestBase::GameRequests;

} // namespace

UserTurn::UserTurn(Table& owner) : table(owner), self(std::make_shared<UserTurn*>(this)) {}

UserTurn::~UserTurn()
{
    *self = nullptr;
}

const char* UserTurn::StageName(Stage value)
{
    switch (value) {
    case Stage::NoTurn: return "no turn";
    case Stage::Offered: return "offered";
    case Stage::Answered: return "answered";
    case Stage::Refused: return "refused";
    case Stage::Ended: return "ended";
    }
    return "?";
}

void UserTurn::Enter(Stage next, std::string_view why)
{
    if (next != stage) {
        eng::Log::Info(std::string("The user's turn: ") + StageName(stage) + " -> " + StageName(next) + " (" +
                       std::string(why) + ")");
    }
    stage = next;
}

void UserTurn::EnterRound(std::int32_t next)
{
    if (next == round) {
        return;
    }
    // What the turn kept belongs to a round that is over.
    round = next;
    roundOffer.reset();
    answerWaiting = false;
    answerTaken = false;
    acknowledged = false;
    owedAcrossDrop = false;
}

void UserTurn::Open(const Offer& next, double seconds, std::int32_t inRound)
{
    EnterRound(inRound);
    offer = next;
    roundOffer = next;
    answerWaiting = false;
    answerTaken = false;
    if (suspended) {
        // Read on the resumed connection before its refresh: the refresh says which round it belongs to.
        offerSinceDrop = next;
    }
    if (stage == Stage::Offered) {
        // The server offered the same turn again: the buttons follow the new offer, the time runs on.
        Enter(Stage::Offered, "offered again");
        table.ShowTurnControls(true, offer);
        return;
    }
    CancelPendingLine();
    acknowledged = false;
    owedAcrossDrop = false;
    fullSeconds = std::max(1.0, seconds);
    StartTimer(fullSeconds);
    Enter(Stage::Offered, "a turn line names the user");
    table.ShowTurnControls(true, offer);
}

void UserTurn::Rejoin(const ServerView& view)
{
    const std::optional<Offer> readBeforeRefresh = std::exchange(offerSinceDrop, std::nullopt);
    suspended = false;
    EnterRound(view.round);
    StopTimer();
    CancelPendingLine();
    if (view.roundDecided) {
        eng::Log::Info("A refresh of a decided round opens no turn");
        End("a refresh of a decided round");
        return;
    }
    if (!view.usersTurn) {
        End("a refresh names another player");
        return;
    }
    if (readBeforeRefresh) {
        roundOffer = readBeforeRefresh;
    }
    const bool owed = std::exchange(owedAcrossDrop, false);
    if (view.answerTaken) {
        answerTaken = true;
        answerWaiting = false;
        if (view.acknowledgement && !acknowledged) {
            // The server shows the answer taken and waits for its acknowledgement, which no connection
            // carried: it goes once, after what was left of its hold (all of it when the refresh is the
            // first to show what the answer dealt).
            Enter(Stage::Answered, "a refresh shows his answer taken and unacknowledged");
            table.ShowTurnControls(false, offer);
            HoldLine(*view.acknowledgement, owed ? owedSecondsLeft : view.acknowledgeAfter);
            return;
        }
    }
    if (answerTaken || answerWaiting) {
        // His answer went out before the drop (or the server has it): its reply decides the turn, nothing
        // of it is his to give again, and the timer runs on for a refusal, dropping nothing itself.
        if (view.secondsLeft > 0.0) {
            fullSeconds = std::max(fullSeconds, view.secondsLeft);
            StartTimer(view.secondsLeft);
        }
        Enter(Stage::Answered, answerTaken ? "a refresh after his answer was taken" : "a refresh while his answer waits");
        table.ShowTurnControls(false, offer);
        return;
    }
    if (view.secondsLeft <= 0.0) {
        End("a refresh names the user with no time left");
        return;
    }
    // The refresh carries no bounds: only a turn line of this round may give them.
    offer = roundOffer.value_or(Offer{0, 0, true, false, false, false});
    fullSeconds = std::max(fullSeconds, view.secondsLeft);
    Enter(Stage::Offered, "a refresh names the user");
    // A turn line that follows the refresh belongs to this turn, so it keeps this time too.
    StartTimer(view.secondsLeft);
    table.ShowTurnControls(true, offer);
}

void UserTurn::Suspend()
{
    StopTimer();
    if (HasPendingLine()) {
        // The server still waits for it: it survives the drop until the refresh says otherwise.
        owedAcrossDrop = true;
        owedSecondsLeft = PendingLineSecondsLeft();
        hasPending = false;
        pendingTimer.CancelTimer();
        eng::Log::Info("A held line waits for the rejoin");
    }
    CancelPendingLine();
    suspended = true;
    if (stage == Stage::NoTurn || stage == Stage::Ended) {
        return;
    }
    Enter(Stage::Ended, "the connection went; the rejoin decides");
    table.ShowTurnControls(false, offer);
}

void UserTurn::CorrectTimeLeft(double secondsLeft)
{
    if (secondsLeft > 0.0 && TimerRuns()) {
        timer.SetTimeLeft(secondsLeft);
    }
}

bool UserTurn::Take(Answer given)
{
    if (!IsOpen()) {
        eng::Log::Info(std::string("A tap in a turn that is ") + StageName(stage) + " asks nothing");
        return false;
    }
    answer = given;
    answerWaiting = true;
    Enter(Stage::Answered, "the user answered");
    table.ShowTurnControls(false, offer);
    return true;
}

void UserTurn::GiveBack()
{
    if (stage != Stage::Answered) {
        eng::Log::Warning(std::string("A refusal in a turn that is ") + StageName(stage) + " is dropped");
        return;
    }
    // Also a side show the server took and the opponent then rejected.
    answerWaiting = false;
    answerTaken = false;
    if (!TimerRuns()) {
        // Given back with no time left: the turn ran out unanswered, and the server waits for its drop.
        OnTimeOutUnanswered("refused with no time left");
        return;
    }
    Enter(Stage::Refused, "the server refused the answer");
    table.ShowTurnControls(true, offer);
}

void UserTurn::TakenByServer()
{
    if (stage == Stage::NoTurn || stage == Stage::Ended) {
        eng::Log::Warning(std::string("An answer taken in a turn that is ") + StageName(stage) + " changes nothing");
        return;
    }
    answerWaiting = false;
    answerTaken = true;
    // The timer runs on, dropping nothing now: the opponent may still reject a side show within its time.
    if (stage != Stage::Answered) {
        Enter(Stage::Answered, "the server took the user's answer");
        table.ShowTurnControls(false, offer);
    }
}

void UserTurn::AcknowledgeLater(GameRequests request, double seconds)
{
    if (stage == Stage::NoTurn || stage == Stage::Ended) {
        eng::Log::Warning(std::string("No acknowledgement for a turn that is ") + StageName(stage));
        return;
    }
    answerWaiting = false;
    answerTaken = true;
    if (stage != Stage::Answered) {
        // The server took a raise of the user's: whatever the screen held, the turn is answered.
        Enter(Stage::Answered, "the server took the user's raise");
        table.ShowTurnControls(false, offer);
    }
    StopTimer();
    HoldLine(request, seconds);
}

void UserTurn::HoldLine(GameRequests request, double seconds)
{
    CancelPendingLine();
    pendingRequest = request;
    hasPending = true;
    if (!pendingTimer.IsValid()) {
        pendingTimer = TimerPool::Instance().GetTimer(TimerPool::TimerType::ScenePool);
    }
    std::weak_ptr<UserTurn*> weak = self;
    pendingTimer.StartTimer(seconds, true, [weak] {
        const std::shared_ptr<UserTurn*> owner = weak.lock();
        if (owner == nullptr || *owner == nullptr) {
            return;
        }
        UserTurn& turn = **owner;
        if (turn.hasPending) {
            turn.hasPending = false;
            turn.acknowledged = true;
            turn.table.SendTurnRequest(turn.pendingRequest);
        }
    });
}

void UserTurn::End(std::string_view reason)
{
    // The turn is over: a rejoin in a later turn of this round owes it nothing.
    answerWaiting = false;
    answerTaken = false;
    owedAcrossDrop = false;
    StopTimer();
    CancelPendingLine();
    if (stage == Stage::NoTurn || stage == Stage::Ended) {
        return;
    }
    Enter(Stage::Ended, reason);
    table.ShowTurnControls(false, offer);
}

bool UserTurn::TimerRuns() const
{
    return timer.IsValid() && timer.IsRunning();
}

bool UserTurn::HasPendingLine() const
{
    return hasPending && pendingTimer.IsValid() && pendingTimer.IsRunning();
}

double UserTurn::SecondsLeft() const
{
    return TimerRuns() ? static_cast<double>(timer.GetCurrentSeconds()) : 0.0;
}

double UserTurn::PendingLineSecondsLeft() const
{
    return HasPendingLine() ? static_cast<double>(pendingTimer.GetCurrentSeconds()) : 0.0;
}

float UserTurn::Remaining() const
{
    if (!TimerRuns() || fullSeconds <= 0.0) {
        return 0.0f;
    }
    return static_cast<float>(std::clamp(SecondsLeft() / fullSeconds, 0.0, 1.0));
}

void UserTurn::StartTimer(double seconds)
{
    if (!timer.IsValid()) {
        timer = TimerPool::Instance().GetTimer(TimerPool::TimerType::ScenePool);
    }
    std::weak_ptr<UserTurn*> weak = self;
    timer.StartTimer(
        seconds, true,
        [weak] {
            const std::shared_ptr<UserTurn*> owner = weak.lock();
            if (owner != nullptr && *owner != nullptr) {
                (*owner)->OnTimeUp();
            }
        },
        WarningSeconds,
        [weak] {
            const std::shared_ptr<UserTurn*> owner = weak.lock();
            if (owner != nullptr && *owner != nullptr && (*owner)->IsOpen()) {
                (*owner)->table.TurnNearlyOver();
            }
        },
        // The time left is what the server says it is, at once: the bar jumps with a correction.
        false);
}

void UserTurn::StopTimer()
{
    if (timer.IsValid()) {
        timer.CancelTimer();
    }
}

void UserTurn::CancelPendingLine()
{
    if (hasPending) {
        eng::Log::Info("A held line of an ended turn is not sent");
    }
    hasPending = false;
    if (pendingTimer.IsValid()) {
        pendingTimer.CancelTimer();
    }
}

void UserTurn::OnTimeUp()
{
    if (IsOpen()) {
        OnTimeOutUnanswered("the turn's time ran out");
        return;
    }
    // Answered: the server has the answer; its reply decides, and no timer drop answers twice.
    eng::Log::Info("The user's answered turn ran out of time; waiting for the server");
}

void UserTurn::OnTimeOutUnanswered(std::string_view why)
{
    // Unanswered: the table hears the timer's drop, and the turn is over.
    table.SendTurnRequest(GameRequests::TimerEndDrop);
    End(why);
    table.TurnTimedOut();
}
