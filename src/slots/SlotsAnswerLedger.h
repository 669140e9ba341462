#pragma once

#include <deque>

// Which spin the lobby's Slots lines belong to. The wire carries no spin id and the lobby answers spins in
// the order they were asked for, so the ledger counts the answers still owed by spins whose wait was given
// up: every given-up spin owes one answer, however many give-ups come in a row, and the next answer after a
// given-up spin is that spin's late one and is dropped whole (cards, result, total). An answer that comes
// while no spin waits, or for a spin that already has its result (a repeat), is dropped whole too.
//
// The ledger lives with the lobby session, not with the slot scene: a spin left while it waits owes its
// answer to whatever spin comes after the return, and only a new session (a new sign-in) owes nothing.
//
// An answer opens with its cards (or with its result, when its cards came before the wait was given up);
// the total and the free spin that follow belong to the answer last opened.
class SlotsAnswerLedger {
public:
    enum class Line { Cards, Result, Total, FreeSpin };

    // A spin's request went out (or the offline simulator was asked); `freeSpin` when it is a free spin.
    void SpinRequested(bool freeSpin = false);
    // The running spin's wait ended without its result (a time-out, a leave): its answer is still to come.
    void SpinGivenUp();
    // A new lobby session: it owes nothing of the old one.
    void ConnectionLost();
    // The running spin ended; nothing more belongs to it.
    void SpinEnded();
    void Reset();

    // True when the line belongs to the running spin and may be read into the model.
    bool Take(Line line);
    // A line that is not read (the machine is not on screen): it still settles what a given-up spin owes.
    void Discard(Line line);
    // The line just refused belongs, by the order of the answers, to a given-up free spin: the lobby has
    // granted the free spin it carries, so that grant stands though the rest of the answer is dropped.
    bool LateFreeSpinStands() const { return current == Answer::Late && currentFromFreeSpin; }
    // The last result line belonged to the running spin.
    bool LastResultKept() const { return lastResultKept; }
    // Answers of given-up spins still to come.
    int Owed() const { return static_cast<int>(owed.size()); }
    // A spin waits for its own answer.
    bool Running() const { return running; }

private:
    enum class Answer { None, Kept, Late, Stray };

    // One given-up spin's answer still to come.
    struct OwedAnswer {
        bool freeSpin = false;
    };

    bool OpenLateAnswer(bool fromFreeSpin);

    std::deque<OwedAnswer> owed;
    // The oldest owed answer already brought its cards: what is still owed starts with its result.
    bool owedCardsIn = false;
    bool running = false;
    bool runningFreeSpin = false;
    bool cardsIn = false;
    bool resultIn = false;
    bool lastResultKept = false;
    Answer current = Answer::None;
    bool currentFromFreeSpin = false;
};
