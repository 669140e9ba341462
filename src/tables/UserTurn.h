#pragma once

#include "core/TimerRef.h"
#include "net/ServerRequestBase.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The user's turn at a table played in turns (Dice Poker, In Between): the one owner of what the turn
// offers, its timer, its play buttons and every line it sends later (the timer's drop, an acknowledgement
// held back). Every line that ends the turn ends all of them at once, so nothing is sent for a turn that
// is over. A table view holds one and tells it each event; the view draws the buttons the turn asks for.
//
// Stages: NoTurn (before the first turn line naming the user), Offered (his to answer), Answered (his
// answer went out, waiting for the server, or the server took it), Refused (the answer was refused: his
// again for the time left), Ended. Main thread only; the turn's timers are pooled timers whose callbacks
// never outlive it.
//
// The turn also keeps what a rejoin needs and the server's refresh does not say: the offer of the last
// turn line naming the user in this round, and whether his answer is on its way or was taken. A lost
// connection suspends the turn with that kept; the refresh that follows rebuilds the stage from it and
// from the server's view.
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
        // The extra answer is a side show rather than a show.
        bool sideShow = false;
        // The turn offers the jackpot side bet.
        bool jackpot = false;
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

    // What the server's refresh says of the user's turn.
    struct ServerView {
        // The round the refresh belongs to.
        std::int32_t round = 0;
        // It names the user as the player to act.
        bool usersTurn = false;
        // The time his turn has left; 0 when none.
        double secondsLeft = 0.0;
        // It shows an answer of his already taken in this turn (a raise's Middle card).
        bool answerTaken = false;
        // The round's winners (or its walk-over) came before the drop: no turn is left in it.
        bool roundDecided = false;
        // The line the server waits for once it shows his answer taken (In Between's acknowledgement of a
        // raise), and how long the screen holds what the answer dealt before it goes; none at Dice Poker.
        std::optional<ServerRequestBase::GameRequests> acknowledgement{};
        double acknowledgeAfter = 0.0;
    };

    static constexpr double WarningSeconds = 3.0;

    explicit UserTurn(Table& table);
    ~UserTurn();
    UserTurn(const UserTurn&) = delete;
    UserTurn& operator=(const UserTurn&) = delete;

    // A turn line naming the user in `round`. A turn offered and unanswered takes the new offer and keeps
    // its time; otherwise (none, answered, refused and given back, ended) a new turn opens for `seconds`.
    // A turn line read on the resumed connection before the refresh belongs to the round the refresh names
    // when the refresh names the user.
    void Open(const Offer& offer, double seconds, std::int32_t round);
    // The server's refresh after a join or a rejoin. Another player's turn ends the user's. In his own
    // turn: an answer taken (the refresh shows it, or the server took it before the drop) or sent and not
    // yet answered leaves the turn answered, its timer running for the time left and dropping nothing, so
    // that only a refusal gives it back; otherwise, with time left, the turn stands offered for that time with the offer of this round's
    // last turn line naming him, or with no raise bounds and no extra answer when none came. No time left
    // gives no live turn. A turn line that follows keeps the refresh's time. A decided round opens nothing.
    // An acknowledgement the server still waits for (its answer came and the line was held when the
    // connection went, or the refresh is the first to show the answer taken) goes out once on the resumed
    // connection, after what was left of its hold; one already sent is not sent again.
    void Rejoin(const ServerView& view);
    // The connection went: timer, buttons and held line stop, and what the turn holds waits for the rejoin
    // (a held acknowledgement with what was left of its wait).
    void Suspend();
    // A heartbeat reply's time: corrects an open turn's timer, nothing else.
    void CorrectTimeLeft(double secondsLeft);
    // A tap: true when the turn took it (it is open), and the buttons go off until the server's reply.
    bool Take(Answer answer);
    // The server refused the answer (or the opponent rejected a side show): the turn is the user's again
    // for the time it has left; with no time left it is an unanswered turn that ran out, and the timer's
    // drop goes out.
    void GiveBack();
    // The server took the user's answer and its result follows (a show, a side show): the turn is
    // answered, its timer drops nothing, and a rejoin in this turn keeps it answered.
    void TakenByServer();
    // The server took the user's answer (also one the screen did not send): the turn is answered, its time
    // no longer counts, and `request` goes out after `seconds` unless the turn ends first, so it always
    // answers the raise of this turn (its round, its card).
    void AcknowledgeLater(ServerRequestBase::GameRequests request, double seconds);
    // Every line that ends the turn (another player's turn, the user's drop or walk-over, a pot update, the
    // round's end, a seat cancel): timer, buttons and pending lines stop together.
    void End(std::string_view reason);

    Stage GetStage() const { return stage; }
    bool IsOpen() const { return stage == Stage::Offered || stage == Stage::Refused; }
    // The turn's timer runs (open, or answered with time still left).
    bool TimerRuns() const;
    bool HasPendingLine() const;
    // An acknowledgement held when the connection went, waiting for the rejoin's refresh.
    bool OwesLineAcrossDrop() const { return owedAcrossDrop; }
    double SecondsLeft() const;
    // What is left of the wait of the line held back (an acknowledgement); 0 when none is held.
    double PendingLineSecondsLeft() const;
    // The share of the turn's time left, 1 at its start and 0 at its end or when no timer runs.
    float Remaining() const;
    const Offer& CurrentOffer() const { return offer; }
    Answer LastAnswer() const { return answer; }
    // The user's answer went out in this turn and no reply has come yet.
    bool AnswerWaiting() const { return answerWaiting; }

    static const char* StageName(Stage stage);

private:
    void StartTimer(double seconds);
    void StopTimer();
    void CancelPendingLine();
    void OnTimeUp();
    void Enter(Stage next, std::string_view why);
    void EnterRound(std::int32_t round);
    void OnTimeOutUnanswered(std::string_view why);
    void HoldLine(ServerRequestBase::GameRequests request, double seconds);

    Table& table;
    Stage stage = Stage::NoTurn;
    Offer offer;
    Answer answer = Answer::Drop;
    double fullSeconds = 0.0;
    // What a rejoin rebuilds the turn from.
    std::int32_t round = -1;
    std::optional<Offer> roundOffer;
    bool answerWaiting = false;
    bool answerTaken = false;
    TimerRef timer;
    TimerRef pendingTimer;
    bool hasPending = false;
    ServerRequestBase::GameRequests pendingRequest = ServerRequestBase::GameRequests::RaiseAck;
    // The held line's acknowledgement went out in this turn: a rejoin never sends it again.
    bool acknowledged = false;
    // A held line kept across a drop, with what was left of its wait.
    bool owedAcrossDrop = false;
    double owedSecondsLeft = 0.0;
    // Between a drop and the refresh that follows it, and the offer of a turn line read in between.
    bool suspended = false;
    std::optional<Offer> offerSinceDrop;
    // Cleared when the turn goes, so a pooled timer's callback never reaches it.
    std::shared_ptr<UserTurn*> self;
};
