// The answer ledger on the roads a full connection test does not reach cheaply: give-ups in a row, a
// given-up spin whose cards came in time, a connection lost with answers owed, lines while the machine is
// away, a given-up free spin's late grant.

#include "slots/SlotsAnswerLedger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Line = SlotsAnswerLedger::Line;

// One step of a road: 'R' a spin's request ('F' a free spin's), 'G' its wait given up, 'X' the connection
// lost, 'E' the spin's end; 'c', 'r', 't', 'f' the lobby's cards, result, total and free spin; '1' to '4'
// the same four lines while the machine is not on screen (not read). The expected text is one letter for
// each line read: 'k' kept, 'd' dropped, 's' a free spin that stands though its answer is dropped.
std::string Walk(const std::string& road)
{
    SlotsAnswerLedger ledger;
    std::string taken;
    for (char step : road) {
        switch (step) {
        case 'R': ledger.SpinRequested(); break;
        case 'F': ledger.SpinRequested(true); break;
        case '1': ledger.Discard(Line::Cards); break;
        case '2': ledger.Discard(Line::Result); break;
        case '3': ledger.Discard(Line::Total); break;
        case '4': ledger.Discard(Line::FreeSpin); break;
        case 'G': ledger.SpinGivenUp(); break;
        case 'X': ledger.ConnectionLost(); break;
        case 'E': ledger.SpinEnded(); break;
        case 'c': taken += ledger.Take(Line::Cards) ? 'k' : 'd'; break;
        case 'r': taken += ledger.Take(Line::Result) ? 'k' : 'd'; break;
        case 't': taken += ledger.Take(Line::Total) ? 'k' : 'd'; break;
        case 'f': taken += ledger.Take(Line::FreeSpin) ? 'k' : (ledger.LateFreeSpinStands() ? 's' : 'd'); break;
        default: ADD_FAILURE() << step;
        }
    }
    return taken;
}

TEST(SlotsAnswerLedger, EachLineGoesToTheSpinItBelongsTo)
{
    struct Case {
        const char* what;
        const char* road;
        const char* taken;
    };
    const std::vector<Case> cases = {
        {"an answer in time", "Rcrtf", "kkkk"},
        {"a repeat after the result", "Rcrtcrt", "kkkddd"},
        {"lines while no spin waits", "crt", "ddd"},
        {"a late answer before the next tap", "RGcrtfRcrt", "ddddkkk"},
        {"a late answer after the next request", "RGRcrtfcrt", "ddddkkk"},
        {"a late answer straddling the tap", "RGcrRtfcrt", "ddddkkk"},
        {"cards in time, the result late", "RcGrtRcrt", "kddkkk"},
        {"cards in time, the result never: new cards are the next spin's", "RcGRcrt", "kkkk"},
        {"two spins given up owe two answers", "RGRGcrtcrtRcrt", "ddddddkkk"},
        {"two give-ups in a row, each answer late by one spin", "RGRcrtGRcrtRcrt", "ddd" "ddd" "kkk"},
        {"three give-ups in a row", "RGRcrtfGRcrtfGRcrtfRcrt", "dddd" "dddd" "dddd" "kkk"},
        {"a given-up spin whose cards came owes only its result, then a second give-up", "RcGRrGRcrRcrt",
         "k" "d" "dd" "kkk"},
        {"a given-up free spin's late free spin stands", "FGcrtfRcrt", "ddds" "kkk"},
        {"a paid given-up spin's late free spin is dropped", "RGcrtfRcrt", "dddd" "kkk"},
        {"a free spin's late answer after the next request", "FGRcrtfcrt", "ddds" "kkk"},
        {"an answer that comes while the machine is away settles what is owed", "RG1234Rcrt", "kkk"},
        {"away from the machine nothing is kept", "R1234E", ""},
        {"a free spin's late answer away from the machine", "FG12Rcrtf", "kkkk"},
        {"a lost connection owes nothing", "RGXRcrt", "kkk"},
        {"a total after the spin ended", "RcrEt", "kkd"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Walk(c.road), c.taken) << c.what;
    }
}

} // namespace
