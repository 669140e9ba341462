/*
 * Sorts incoming answer lines into those of the running spin and those to drop, using only their
 * order. Given-up spins queue in `owed` and are settled oldest first, before the running spin can
 * claim a line. `current` remembers how the last opened answer was judged, and its trailing lines
 * follow that.
 */
#include "slots/SlotsAnswerLedger.h"

void SlotsAnswerLedger::SpinRequested(bool freeSpin)
{
    running = true;
    runningFreeSpin = freeSpin;
    cardsIn = false;
    resultIn = false;
    // The tail of a late answer (its total, its free spin) may still follow the tap.
    if (current == Answer::Kept) {
        current = Answer::None;
    }
}

void SlotsAnswerLedger::SpinGivenUp()
{
    // A second give-up for the same spin must not queue a second owed answer.
    if (!running) {
        return;
    }
    running = false;
    // The flag describes the front of the queue, so it is set only when this spin becomes the
    // front.
    if (owed.empty()) {
        owedCardsIn = cardsIn;
    }
    owed.push_back({runningFreeSpin});
    if (current == Answer::Kept) {
        current = Answer::None;
    }
}

void SlotsAnswerLedger::ConnectionLost()
{
    owed.clear();
    owedCardsIn = false;
    running = false;
    current = Answer::None;
    currentFromFreeSpin = false;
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

void SlotsAnswerLedger::Discard(Line line)
{
    // With `running` off Take cannot keep the line, yet it still settles what is owed.
    const bool wasRunning = running;
    running = false;
    Take(line);
    running = wasRunning;
}

bool SlotsAnswerLedger::OpenLateAnswer(bool fromFreeSpin)
{
    current = Answer::Late;
    currentFromFreeSpin = fromFreeSpin;
    return false;
}

bool SlotsAnswerLedger::Take(Line line)
{
    switch (line) {
    case Line::Cards:
        if (!owed.empty() && owedCardsIn) {
            // New cards while the late answer still owes its result: that result is not coming.
            owed.pop_front();
            owedCardsIn = false;
        }
        if (!owed.empty()) {
            owedCardsIn = true;
            return OpenLateAnswer(owed.front().freeSpin);
        }
        if (running && !resultIn) {
            current = Answer::Kept;
            cardsIn = true;
            return true;
        }
        current = Answer::Stray;
        return false;
    case Line::Result:
        lastResultKept = false;
        if (!owed.empty()) {
            const bool fromFreeSpin = owed.front().freeSpin;
            owed.pop_front();
            owedCardsIn = false;
            return OpenLateAnswer(fromFreeSpin);
        }
        // A result after refused cards belongs to that same answer; with no answer open it is
        // accepted even without cards.
        if (running && !resultIn && current != Answer::Late && current != Answer::Stray) {
            current = Answer::Kept;
            resultIn = true;
            lastResultKept = true;
            return true;
        }
        current = Answer::Stray;
        return false;
    case Line::Total:
    case Line::FreeSpin:
        return running && current == Answer::Kept;
    }
    return false;
}
