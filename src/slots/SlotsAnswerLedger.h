#pragma once

// Which spin the lobby's Slots lines belong to. The wire carries no spin id and the lobby answers spins in
// the order they were asked for, so the ledger counts the answers still owed by spins whose wait was given
// up: after a given-up spin the next answer is that spin's late one and is dropped whole (cards, result,
// total, free spin). An answer that comes while no spin waits, or for a spin that already has its result (a
// repeat), is dropped whole too.
//
// An answer opens with its cards (or with its result, when its cards came before the wait was given up);
// the total and the free spin that follow belong to the answer last opened.
class SlotsAnswerLedger {
public:
    enum class Line { Cards, Result, Total, FreeSpin };

    // A spin's request went out (or the offline simulator was asked).
    void SpinRequested();
    // The running spin's wait ended without its result: its answer may still come.
    void SpinGivenUp();
    // The connection was lost: a new one owes nothing of the old.
    void ConnectionLost();
    // The running spin ended; nothing more belongs to it.
    void SpinEnded();
    void Reset();

    // True when the line belongs to the running spin and may be read into the model.
    bool Take(Line line);
    // The last result line belonged to the running spin.
    bool LastResultKept() const { return lastResultKept; }
    // Answers of given-up spins still to come.
    int Owed() const { return owed; }

private:
    enum class Answer { None, Kept, Dropped };

    bool OpenLateAnswer();

    int owed = 0;
    // The oldest owed answer already brought its cards: what is still owed starts with its result.
    bool owedCardsIn = false;
    bool running = false;
    bool cardsIn = false;
    bool resultIn = false;
    // A late answer was dropped while this spin ran: if the spin is given up too, the dropped answer was
    // most likely its own (the late one never came), so it owes nothing more.
    bool droppedLateThisSpin = false;
    bool lastResultKept = false;
    Answer current = Answer::None;
};
