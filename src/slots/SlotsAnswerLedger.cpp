#include "slots/SlotsAnswerLedger.h"

void SlotsAnswerLedger::SpinRequested()
{
    running = true;
    cardsIn = false;
    resultIn = false;
    droppedLateThisSpin = false;
    // The tail of a late answer (its total, its free spin) may still follow the tap.
    if (current == Answer::Kept) {
        current = Answer::None;
    }
}

void SlotsAnswerLedger::SpinGivenUp()
{
    if (!running) {
        return;
    }
    running = false;
    if (!droppedLateThisSpin) {
        if (owed == 0) {
            owedCardsIn = cardsIn;
        }
        ++owed;
    }
    if (current == Answer::Kept) {
        current = Answer::None;
    }
}

void SlotsAnswerLedger::ConnectionLost()
{
    owed = 0;
    owedCardsIn = false;
    running = false;
    current = Answer::None;
}

void SlotsAnswerLedger::SpinEnded()
{
    running = false;
    current = Answer::None;
}

void SlotsAnswerLedger::Reset()
{
    *this = SlotsAnswerLedger();
}

bool SlotsAnswerLedger::OpenLateAnswer()
{
    current = Answer::Dropped;
    droppedLateThisSpin = droppedLateThisSpin || running;
    return false;
}

bool SlotsAnswerLedger::Take(Line line)
{
    switch (line) {
    case Line::Cards:
        if (owed > 0 && owedCardsIn) {
            // New cards while the late answer still owes its result: that result is not coming.
            --owed;
            owedCardsIn = false;
        }
        if (owed > 0) {
            owedCardsIn = true;
            return OpenLateAnswer();
        }
        if (running && !resultIn) {
            current = Answer::Kept;
            cardsIn = true;
            return true;
        }
        current = Answer::Dropped;
        return false;
    case Line::Result:
        lastResultKept = false;
        if (owed > 0) {
            --owed;
            owedCardsIn = false;
            return OpenLateAnswer();
        }
        if (running && !resultIn && current != Answer::Dropped) {
            current = Answer::Kept;
            resultIn = true;
            lastResultKept = true;
            return true;
        }
        current = Answer::Dropped;
        return false;
    case Line::Total:
    case Line::FreeSpin:
        return running && current == Answer::Kept;
    }
    return false;
}
