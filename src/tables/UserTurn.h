#pragma once

#include "core/TimerRef.h"
#include "net/ServerRequestBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The user's turn at a table played in turns (Dice Poker, In Between): the one owner of what the turn
// offers, its timer, its play buttons and every line it sends later (the timer's drop, an acknowledgement
// held back). Every line that ends the turn ends all of them at once, so nothing is sent for a turn that
// is over. A table view holds one and tells it each event; the view draws the buttons the turn asks for.
//
// Stages: NoTurn (before the first turn line naming the user), Offered (his to answer), Answered (his
// answer went out, waiting for the server), Refused (the answer was refused: his again for the time left),
// Ended. Main thread only; the turn's timers are pooled timers whose callbacks never outlive it.
class UserTurn {
public:
    enum class Stage { NoTurn, Offered, Answered, Refused, Ended };
    // The user's answers: a raise (Dice Poker's BET, In Between's DRAW), a drop (FOLD, DROP), a show and a
    // side show.
    enum class Answer { Raise, Drop, Show, SideShow };

    // What the turn offers: the raise bounds and the extra answers the server allows.
    struct Offer {
        std::int32_t minBet = 0;
        std::int32_t maxBet = 0;
        bool see = true;
        bool show = false;
        bool operator==(const Offer&) const = default;
    };

    // What the turn moves outside itself: the play buttons on the screen and the lines on the wire.
    class Table {
    public:
        virtual ~Table() = default;
        // The play buttons are live (with what `offer` allows) or all off.
        virtual void ShowTurnControls(bool live, const Offer& offer) = 0;
        virtual void SendTurnRequest(ServerRequestBase::GameRequests request) = 0;
        // The turn's last WarningSeconds have begun.
        virtual void TurnNearlyOver() {}
        // The turn ran out unanswered: its timer's drop went out and the turn is over.
        virtual void TurnTimedOut() {}
    };

    static constexpr double WarningSeconds = 3.0;

    explicit UserTurn(Table& table);
    ~UserTurn();
    UserTurn(const UserTurn&) = delete;
    UserTurn& operator=(const UserTurn&) = delete;

    // A turn line naming the user. A turn offered and unanswered takes the new offer and keeps its time;
    // otherwise (none, answered, refused and given back, ended) a new turn opens for `seconds`.
    void Open(const Offer& offer, double seconds);
    // A refresh naming the user with the time his turn has left: his turn stands offered (with the offer it
    // last had) for that time, whatever stood before, and a turn line that follows keeps that time.
    void Resume(double secondsLeft);
    // A heartbeat reply's time: corrects an open turn's timer, nothing else.
    void CorrectTimeLeft(double secondsLeft);
    // A tap: true when the turn took it (it is open), and the buttons go off until the server's reply.
    bool Take(Answer answer);
    // The server refused the answer (or the opponent rejected a side show): the turn is the user's again
    // for the time it has left; with no time left it ends.
    void GiveBack();
    // The server took the user's answer (also one the screen did not send): the turn is answered, its time
    // no longer counts, and `request` goes out after `seconds` unless the turn ends first, so it always
    // answers the raise of this turn (its round, its card).
    void AcknowledgeLater(ServerRequestBase::GameRequests request, double seconds);
    // Every line that ends the turn (another player's turn, the user's drop or walk-over, a pot update, the
    // round's end, a lost connection): timer, buttons and pending lines stop together.
    void End(std::string_view reason);

    Stage GetStage() const { return stage; }
    bool IsOpen() const { return stage == Stage::Offered || stage == Stage::Refused; }
    // The turn's timer runs (open, or answered with time still left).
    bool TimerRuns() const;
    bool HasPendingLine() const;
    double SecondsLeft() const;
    // The share of the turn's time left, 1 at its start and 0 at its end or when no timer runs.
    float Remaining() const;
    const Offer& CurrentOffer() const { return offer; }
    Answer LastAnswer() const { return answer; }

    static const char* StageName(Stage stage);

private:
    void StartTimer(double seconds);
    void StopTimer();
    void CancelPendingLine();
    void OnTimeUp();
    void Enter(Stage next, std::string_view why);

    Table& table;
    Stage stage = Stage::NoTurn;
    Offer offer;
    Answer answer = Answer::Drop;
    double fullSeconds = 0.0;
    TimerRef timer;
    TimerRef pendingTimer;
    bool hasPending = false;
    ServerRequestBase::GameRequests pendingRequest = ServerRequestBase::GameRequests::RaiseAck;
    // Cleared when the turn goes, so a pooled timer's callback never reaches it.
    std::shared_ptr<UserTurn*> self;
};
